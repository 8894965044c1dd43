#include "stores/formats.h"
#include "stores/holding.h"
#include "stores/netscape.h"

namespace stores {

void Write_URL_to_Netscape_Holding(Store_Context& context, const std::string& entry, const std::string& file,
                                   const Folder_Choice& folder) {
    Hold_Bookmark(context, formats::Netscape, entry, file, folder);
}

void Flush_Netscape_Holding(Store_Context& context, Bookmark_State& state) {
    Flush_Holding(context, state, Flush_Scope::Every_Record);
}

Holding_Tick Netscape_Holding_Tick(Store_Context& context, Bookmark_State& state) {
    return Holding_File_Tick(context, state);
}

}  // namespace stores
