/*
 * Picks the window's action after a save and composes the status-bar texts for a save, a new
 * folder or a separator. All three texts end with the same folder-and-file phrase from
 * Where_It_Went, so they name places alike.
 */
#include "app/bookmark_entry.h"

#include "core/files.h"
#include "core/text.h"

namespace app {

After_Save After_Save_Action(const settings::Options& options, bool multi_pane_visible) {
    // The next URL of the list is taken from a window that stays as it is.
    if (multi_pane_visible) return After_Save::Stay;
    // The options are tested in a fixed order, so Exit_After_Save beats every minimise option, and
    // the menu bar wins when both menu-bar and tray are set.
    if (options.Exit_After_Save) return After_Save::Exit;
    if (options.Minimise_To_Menu_Bar) return After_Save::Minimise_To_Menu_Bar;
    if (options.Minimise_To_System_Tray) return After_Save::Minimise_To_Tray;
    if (options.Minimise_After_Save) return After_Save::Minimise;
    return After_Save::Stay;
}

namespace {

std::string Where_It_Went(const stores::Bookmark_State& state, const std::string& folder_path) {
    std::string where;
    // An empty folder_path falls back to Current_Section. When both trim to nothing the " in" part
    // is dropped, giving e.g. "Saved of bookmarks.html".
    const std::string folder = core::Trim_Blanks(folder_path.empty() ? state.Current_Section : folder_path);
    if (!folder.empty()) where += " in " + folder;
    return where + " of " + core::File_Name_Of(state.Current_File);
}

}  // namespace

std::string Saved_Message(const stores::Bookmark_State& state, const std::string& folder_path,
                          const std::string& filed_into) {
    std::string message = "Saved" + Where_It_Went(state, folder_path);
    if (!filed_into.empty()) message += ": " + filed_into;
    return message;
}

std::string Folder_Added_Message(const stores::Bookmark_State& state, const std::string& folder_path,
                                 const std::string& name) {
    return "Folder " + core::Trim_Blanks(name) + " added" + Where_It_Went(state, folder_path);
}

std::string Separator_Added_Message(const stores::Bookmark_State& state, const std::string& folder_path) {
    return "Separator added" + Where_It_Went(state, folder_path);
}

}  // namespace app
