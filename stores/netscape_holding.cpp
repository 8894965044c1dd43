/*
 * Netscape bookmark files use the shared holding machinery, passing the Netscape format to its
 * generic calls. Netscape_Program tells that machinery whether a Netscape process runs, how to
 * write an entry, and whether a file already holds one. Netscape_Holds answers the last by
 * searching the file for the entry's text from HREF through its ADD_DATE value.
 */
#include "core/files.h"
#include "core/text.h"
#include "stores/formats.h"
#include "stores/holding.h"
#include "stores/netscape.h"
#include "stores/running_program.h"

namespace stores {

void Write_URL_to_Netscape_Holding(Store_Context& context, const std::string& entry, const std::string& file,
                                   const Folder_Choice& folder) {
    Hold_Bookmark(context, formats::Netscape, entry, file, folder);
}

void Flush_Netscape_Holding(Store_Context& context, Bookmark_State& state) {
    Flush_Holding(context, state, Flush_Scope::Every_Record);
}

bool Netscape_Holds(const std::string& entry, const std::string& file) {
    const auto href = core::Find_Ignoring_Case(entry, "HREF=\"");
    const auto date = core::Find_Ignoring_Case(entry, "ADD_DATE=\"");
    // The entry must carry both attributes, HREF first; otherwise it never counts as held.
    if (href == std::string::npos || date == std::string::npos || date < href) return false;
    // 10 is the length of ADD_DATE=", so the closing quote found ends the date's value.
    const auto date_end = entry.find('"', date + 10);
    if (date_end == std::string::npos) return false;
    // A missing file holds nothing.
    const auto bytes = core::Read_File_If_Exists(file);
    return bytes && bytes->find(std::string_view(entry).substr(href, date_end + 1 - href)) != std::string::npos;
}

// A held bookmark of any file waits while any Netscape runs; a save asks only
// about the installed Netscape's own file.
const Running_Program Netscape_Program{
    [](const Store_Context& context, const std::string&) -> std::optional<std::string> {
        // With no Netscape process running, nothing waits.
        if (!Netscape_Process_Running(context)) return std::nullopt;
        return std::string(formats::Netscape);
    },
    Is_Netscape_File,
    nullptr,
    Write_URL_to_Netscape,
    [](const Store_Context&, const std::string& entry, const std::string& file) { return Netscape_Holds(entry, file); },
    Running_Words::Bookmark_File};

Holding_Tick Netscape_Holding_Tick(Store_Context& context, Bookmark_State& state) {
    return Holding_File_Tick(context, state);
}

}  // namespace stores
