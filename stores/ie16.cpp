/*
 * Saves bookmarks into the 16-bit browser's hotlist, an HTML page that holds one link line per
 * bookmark. Find_Internet_Explorer_16_File reads the hotlist's name from the INI file in the
 * Windows folder and turns it into a path, matching each part ignoring case. IE16_Entry builds the
 * anchor line that Write_URL_to_Internet_Explorer_16 puts into the page. IE16_Format_Problem
 * accepts an empty page or one whose first text is a tag. The procedures table fills only the
 * writer, entry and format-check slots.
 */
#include "stores/ie16.h"

#include "core/encodings.h"
#include "core/files.h"
#include "core/text.h"
#include "stores/format_check.h"
#include "stores/html_text.h"
#include "stores/record_rewrite.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

// A Windows name relative to `folder` ("IEXPLORE\FAVORITE.HTM") as a path
// here, each part matched ignoring case (as given when nothing matches).
std::string Resolve_Inside(std::string folder, const std::string& relative) {
    // The loop runs while at <= size, so the last part is taken too. Empty parts from doubled,
    // leading or trailing separators are skipped. For example, "IEXPLORE\\FAVORITE.HTM" becomes
    // folder + "/iexplore/FAVORITE.HTM" when only the first part has a lower-case namesake on
    // disk.
    std::size_t at = 0;
    while (at <= relative.size()) {
        auto stop = relative.find_first_of("\\/", at);
        if (stop == std::string::npos) stop = relative.size();
        const std::string part = relative.substr(at, stop - at);
        if (!part.empty()) folder += "/" + core::Find_File_Ignoring_Case(folder, part).value_or(part);
        at = stop + 1;
    }
    return folder;
}

std::string IE16_Entry(const Store_Context&, const Bookmark_State& state) {
    return "<a href=\"" + Encode_Href(state.Bookmark_URL) + "\">" + Escape_Html_Text(state.Bookmark_Description) +
           "</a><br>";
}

// The hotlist is an HTML page, one link per line: its first text is a tag. The
// writer adds its line to any such page, and to an empty file.
std::string IE16_Format_Problem(std::string_view bytes) {
    const std::string kind = "16-bit Internet Explorer hotlist";
    // Empty_File::Usable lets an empty file through, so the writer can give it its first line.
    if (std::string problem = Text_File_Problem(bytes, kind, Empty_File::Usable); !problem.empty()) return problem;
    const std::string_view text = core::Without_Utf8_Bom(bytes);
    const auto first = text.find_first_not_of(" \t\r\n");
    // A file of nothing but blanks and line breaks passes as well.
    if (first == std::string_view::npos || text[first] == '<') return {};
    return "is not a " + kind + ": it is not an HTML page";
}

}  // namespace

std::string Find_Internet_Explorer_16_File(const platform::Ini_Files& ini_files,
                                           const std::optional<std::string>& windows_folder) {
    if (!windows_folder || windows_folder->empty()) return {};
    std::string folder = *windows_folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string ini =
        folder + "/" + core::Find_File_Ignoring_Case(folder, "Iexplore.ini").value_or("Iexplore.ini");
    // Hotlist_File wins over Favorite_File when both are set.
    for (const char* key : {"Hotlist_File", "Favorite_File"}) {
        const std::string value = ini_files.Read_String(ini, "Main", key, "");
        if (!value.empty()) return Resolve_Inside(folder, value);
    }
    return {};
}

void Write_URL_to_Internet_Explorer_16(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    state.Write_Failed = false;
    Failing_On_Error(state, [&] {
        Record_Rewrite rewrite(state.Current_File);
        const bool first = context.Options.New_Bookmarks_First;
        bool written = false;
        for (std::string line; rewrite.Next(line);) {
            if (first && !written && !core::Is_No_Value(line) &&
                core::Find_Ignoring_Case(line, "<a") != std::string::npos) {
                rewrite.Write_Lines(entry);
                written = true;
            }
            rewrite.Write(line);
        }
        if (!written) rewrite.Write_Lines(entry);
        // The file is only replaced here, once every line has been written.
        rewrite.Replace_File();
    });
}

const Store_Procedures IE16_Procedures{
    nullptr, Write_URL_to_Internet_Explorer_16, nullptr, nullptr, nullptr, IE16_Entry, IE16_Format_Problem,
    nullptr, Format_Check_Extent::Head};

}  // namespace stores
