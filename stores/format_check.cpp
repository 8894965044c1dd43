/*
 * Runs a format's own check on the file the user picked, and holds the checks that text formats
 * share: a UTF-16 byte order mark, a file with nothing but blanks, and lines split after a UTF-8
 * mark.
 */
#include "stores/format_check.h"

#include "core/encodings.h"
#include "core/files.h"
#include "core/text.h"
#include "stores/formats.h"
#include "stores/store_procedures.h"

namespace stores {
namespace {

constexpr std::string_view Utf16be_Bom = "\xFE\xFF";

// substr stops at the text's end, so bytes shorter than the prefix compare unequal instead of
// throwing.
bool Starts_With(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<std::string> File_Format_Problem(const Format_Row& row, const std::string& path) {
    const Store_Procedures& store = *row.procedures;
    // A whole-file check reads every byte. Otherwise only the first Format_Check_Head_Bytes are
    // read, or none when the store has no check. When the read yields nothing, the result is
    // nullopt rather than a problem.
    if (store.Format_Check == Format_Check_Extent::Whole_File && store.Format_Problem) {
        const std::optional<std::string> bytes = core::Read_File_If_Exists(path);
        if (!bytes) return std::nullopt;
        return store.Format_Problem(*bytes);
    }
    // Without a check the file is only opened, to tell whether it is there.
    const std::optional<std::string> head =
        core::Read_File_Head_If_Exists(path, store.Format_Problem ? Format_Check_Head_Bytes : 0);
    if (!head) return std::nullopt;
    return store.Format_Problem ? store.Format_Problem(*head) : std::string();
}

std::string Text_File_Problem(std::string_view bytes, std::string_view kind, Empty_File empty) {
    if (Starts_With(bytes, core::Utf16le_Bom) || Starts_With(bytes, Utf16be_Bom))
        return "is a UTF-16 text file: Markstow reads " + std::string(kind) + "s only as UTF-8";
    if (empty == Empty_File::Refused && Holds_No_Text(bytes))
        return "is empty: to start a new " + std::string(kind) + ", choose a file name that does not exist yet";
    return {};
}

bool Holds_No_Text(std::string_view bytes) {
    return core::Without_Utf8_Bom(bytes).find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::vector<std::string_view> Lines_Of(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for (const core::Text_Line& line : core::Split_Lines(core::Without_Utf8_Bom(bytes))) lines.push_back(line.content);
    return lines;
}

}  // namespace stores
