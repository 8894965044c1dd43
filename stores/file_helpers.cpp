/*
 * Probes paths for reading, trims stored strings and reports file failures in a dialog; the three
 * functions share no state.
 */
#include "stores/file_helpers.h"

#include "core/filing.h"
#include "core/run_error.h"
#include "core/text.h"
#include "stores/formats.h"

namespace stores {

int Check_File_Access(const std::string& path) {
    // Folder paths ending in "\" or "/" and the FTP Explorer pseudo-path return 0 without a probe;
    // any other path is opened and closed, and a Run_Error's number is returned.
    if (path == FTP_Explorer_Profiles || (!path.empty() && (path.back() == '\\' || path.back() == '/'))) return 0;
    try {
        core::Filing probe;
        probe.FileName(path);
        probe.OpenForRead();
        probe.CloseFile();
        return 0;
    } catch (const core::Run_Error& e) {
        return e.Number();
    }
}

// The loop strips trailing null characters and spaces in any mix, so a stored value "path\0 \0"
// ends as "path".
void Trim_Nulls(std::string& text) {
    text = core::Trim_Blanks(text);
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
}

}  // namespace stores

#include "platform/help.h"
#include "stores/store_context.h"

namespace stores {

void Show_File_Failure(Store_Context& context, const core::Run_Error& error) {
    std::string text = error.Full_Text();
    int help_context = 0;
    // A missing file or path gets fixed wording and its own help page; any other error shows
    // Full_Text with no help page.
    if (error.Number() == core::Err_File_Not_Found) {
        text = "Bookmark File cannot be opened\n" + error.Detail();
        help_context = platform::help::Bookmark_File_Not_Opened;
    } else if (error.Number() == core::Err_Path_Not_Found) {
        text = "Bookmark File cannot be found\n" + error.Detail();
        help_context = platform::help::Bookmark_File_Not_Found;
    }
    platform::Tell(context.Dialogs, text, platform::Icon::Critical, help_context);
}

}  // namespace stores
