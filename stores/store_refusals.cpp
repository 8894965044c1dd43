/*
 * Gathers the messages and errors that stores use to refuse an entry, a folder or a new file. Each
 * refusal that takes the state sets Write_Failed before the dialog is shown, so a caller can test
 * the flag afterwards. Refuse_Missing_Hotlist also returns whether it refused, which lets a writer
 * stop early. Declines_Duplicate and Holds_Line_Break are the shared tests behind duplicate and
 * line-break refusals.
 */
#include "stores/store_refusals.h"

#include "platform/help.h"
#include "stores/file_access.h"

namespace stores {

core::Run_Error Invalid_File_Format(const std::string& path, const std::string& problem) {
    // The detail joins path and problem: path "a.htm" with problem "is empty" gives "a.htm: is
    // empty".
    return core::Run_Error::Numbered(core::Err_Invalid_File_Format, path + ": " + problem);
}

void Refuse_Missing_Folder(Store_Context& context, Bookmark_State& state, const std::string& folder) {
    state.Write_Failed = true;
    platform::Tell(context.Dialogs, "'" + folder + "' header not found in Bookmark File.\n\nURL cannot be added.",
                   platform::Icon::Critical, platform::help::Folder_Not_Found);
}

void Refuse_Entry(Store_Context& context, Bookmark_State& state, std::string_view what, const std::string& path,
                  std::string_view reason) {
    state.Write_Failed = true;
    platform::Tell(context.Dialogs,
                   std::string(what) + " cannot be added to " + path + ":\n" + std::string(reason) + ".",
                   platform::Icon::Exclamation);
}

bool Refuse_Missing_Hotlist(Store_Context& context, Bookmark_State& state, std::string_view kind) {
    const int access = Check_File_Access(state.Current_File);
    // Only the two not-found codes refuse. Every other access result returns false and lets the
    // write go ahead.
    if (access != core::Err_File_Not_Found && access != core::Err_Path_Not_Found) return false;
    state.Write_Failed = true;
    // Err_File_Not_Found picks the "cannot be opened" wording and its help topic.
    // Err_Path_Not_Found picks "cannot be found".
    const bool file_missing = access == core::Err_File_Not_Found;
    const std::string problem = file_missing ? " Hotlist File cannot be opened\n" : " Hotlist File cannot be found\n";
    platform::Tell(context.Dialogs, std::string(kind) + problem + state.Current_File, platform::Icon::Critical,
                   file_missing ? platform::help::Hotlist_Not_Opened : platform::help::Hotlist_Not_Found);
    return true;
}

bool Declines_Duplicate(Store_Context& context, const std::string& found_text) {
    // Ask is negated so that true means the user declined, the sense every Duplicate procedure
    // returns.
    return !platform::Ask(context.Dialogs, found_text + "\n\nAdd the duplicate URL?", platform::Icon::Exclamation,
                          "Duplicate URL Check", platform::help::Duplicate_URL);
}

// A result of npos means neither character occurs in the text.
bool Holds_Line_Break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

void Refuse_New_File(platform::Dialogs& dialogs, const std::string& path) {
    platform::Tell(dialogs, "Bookmark File cannot be created\n" + path, platform::Icon::Critical,
                   platform::help::Bookmark_File_Not_Created);
}

}  // namespace stores
