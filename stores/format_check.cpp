#include "stores/format_check.h"

#include "core/encodings.h"
#include "core/text.h"

namespace stores {
namespace {

constexpr std::string_view Utf16be_Bom = "\xFE\xFF";

bool Starts_With(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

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
