/*
 * Handles a click on one of the File tab's format options. It gets a path as the format's
 * Format_Table row says: a Favourites folder, a fixed pseudo path, or a file picked in a dialog.
 * It then registers that path. On success the result carries the status text, and for dialog
 * formats the added file's folder is kept in dialog_start for the next dialog.
 */
#include "app/file_tab.h"

#include "core/files.h"
#include "core/text.h"
#include "stores/browser_profiles.h"
#include "stores/formats.h"

namespace app {

namespace {

// The file to register for a format that lives in a file, or nothing when the user cancelled.
std::optional<std::string> Ask_For_File(const Program& program, platform::Pickers& pickers,
                                        const std::string& dialog_start, const stores::Format_Row& row) {
    platform::Open_File_Request request;
    request.title = std::string(row.dialog.title);
    request.filter = std::string(row.dialog.filter);
    request.filter_index = 2;
    request.default_extension = std::string(row.dialog.default_extension);
    request.proposed_name = std::string(row.dialog.proposed_name);
    request.must_exist = row.dialog.must_exist;
    request.start_folder = dialog_start;
    // A browser's file is looked for where that browser keeps its default profile.
    for (const auto& found : stores::Find_Browser_Profiles(program.Browser_Folders()))
        if (found.Format == row.identifier) {
            request.start_folder = core::Folder_Of(found.File);
            break;
        }
    // Start folder order: a found browser profile for this format wins, then dialog_start, then
    // the current file's folder when neither gives one.
    if (core::Is_No_Value(request.start_folder) && !core::Is_No_Value(program.state.Current_File))
        request.start_folder = core::Folder_Of(program.state.Current_File);
    return pickers.Open_File(request);
}

}  // namespace

File_Option_Result Option1_1_Click(Program& program, platform::Pickers& pickers, std::string& dialog_start,
                                   std::size_t index) {
    File_Option_Result outcome;
    outcome.Label2_1 = " ";
    const stores::Format_Row& row = stores::Format_Table.at(index);
    const std::string format(row.identifier);
    stores::Store_Context context = program.Store_Context();

    std::string path;
    if (row.place == stores::Format_Place::Folder) {
        path = stores::Favorites_Folder_To_Offer(context, program.files);
        if (path.empty()) {
            const std::optional<std::string> picked =
                pickers.Directory("Select Favourites folder", core::Folder_Of(program.state.Current_File));
            // A cancelled or empty pick returns with Result left at its default and Label2_1 a
            // single blank.
            if (!picked || core::Is_No_Value(*picked)) return outcome;
            path = *picked;
        }
        // Folder formats are always registered with a trailing slash.
        if (path.back() != '/') path += '/';
    } else if (row.place == stores::Format_Place::Pseudo_Path) {
        path = std::string(stores::FTP_Explorer_Profiles);
    } else {
        const std::optional<std::string> picked = Ask_For_File(program, pickers, dialog_start, row);
        if (!picked || core::Is_No_Value(*picked)) return outcome;
        path = *picked;
    }

    outcome.Result = stores::Register_Bookmark_File(context, program.store, program.files, path, format);
    if (outcome.Result == stores::Registration::Added) {
        // The newly registered row's path is read back from the last entry of program.files.
        const std::string& added = program.files.back().File;
        outcome.Label2_1 = added + " added to list of bookmark files.";
        if (row.dialog.title.size() > 0) dialog_start = core::Folder_Of(added);
    }
    // Keep_Options is set only for a Bad_Input result of a format whose row has a dialog title.
    outcome.Keep_Options = outcome.Result == stores::Registration::Bad_Input && !row.dialog.title.empty();
    return outcome;
}

}  // namespace app
