/*
 * Reports a failed bookmark file operation in a critical dialog.
 */
#include "stores/file_failure.h"

#include "core/run_error.h"
#include "platform/help.h"
#include "stores/store_context.h"

namespace stores {

void Show_File_Failure(Store_Context& context, const core::Run_Error& error) {
    std::string text = error.Full_Text();
    int help_context = 0;
    // A missing file or path gets fixed wording, the error's detail and its own help page; any
    // other error shows Full_Text with help context 0.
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
