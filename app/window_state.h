#pragma once

#include <string>

namespace app {

// The window's own program-wide flags, beside the bookmark state of the stores.
struct Window_State {
    bool Entry_Amended = false;       // the user edited an entry box since the last grab or clear
    bool Startup_In_Progress = true;  // until the first tab selection was handled
    bool URL_Altered = false;         // ZivezadIvevu produced or changed the URL shown
    bool Multi_Pane_Visible = false;  // the two-pane view
    int Divide_Percent = 50;          // the entry frame's share in the two-pane view
    std::string Last_Clipboard_Text;  // the clipboard text last grabbed or seen at minimise
    std::string Saved_File;           // the file a grab left for the FTP file, restored by save or clear
};

}  // namespace app
