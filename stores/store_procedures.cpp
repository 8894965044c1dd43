/*
 * Maps a format identifier to its store's procedure table, or to its row in Format_Table, by exact
 * string comparison. A caller gets nullptr when nothing matches and must check for it before use.
 */
#include "stores/store_procedures.h"

#include "stores/formats.h"

namespace stores {

// Only the ten identifiers compared here get a table. Any other identifier, an empty one included,
// yields nullptr.
const Store_Procedures* Procedures_For(std::string_view format) {
    if (format == formats::Netscape) return &Netscape_Procedures;
    if (format == formats::Opera) return &Opera_Procedures;
    if (format == formats::Mosaic) return &Mosaic_Procedures;
    if (format == formats::Compuserve) return &Compuserve_Procedures;
    if (format == formats::Websurfer) return &Websurfer_Procedures;
    if (format == formats::CSV) return &CSV_Procedures;
    if (format == formats::Internet_Explorer_16) return &IE16_Procedures;
    if (format == formats::Internet_Explorer) return &IE_Favorites_Procedures;
    if (format == formats::WS_FTP) return &WS_FTP_Procedures;
    if (format == formats::FTP_Explorer) return &FTP_Explorer_Procedures;
    return nullptr;
}

// A linear scan that returns the first row with a matching identifier, so a later row with the
// same identifier is never reached.
const Format_Row* Find_Format(std::string_view identifier) {
    for (const auto& row : Format_Table)
        if (row.identifier == identifier) return &row;
    return nullptr;
}

}  // namespace stores
