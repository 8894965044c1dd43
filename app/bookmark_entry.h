#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "app/save_flow.h"
#include "app/window_state.h"
#include "capture/clipboard_decode.h"
#include "stores/registered_files.h"

namespace app {

// The Bookmark tab's rules without the window: each function takes what the
// window's boxes hold and returns what the boxes should show.

// ---- Choosing a bookmark file (Combo1_0_Click) and a folder (Combo2_0_Click)

struct File_Choice {
    // Read_Headers reported the file gone ("... will be removed from
    // Markstow."): the window unregisters the row as "&Remove File" does.
    bool File_Missing = false;
    std::vector<std::string> Folders;  // each indented by five blanks per level (a negative level counts as 0)
    std::size_t Selected_Folder = 0;   // the last folder equal to the row's default folder, else 0
};

// Makes registered row `index` current: Current_File is its path,
// Current_Format the format of the last row with that path ("Netscape" when
// none), Set_Format_Flags (an unknown format is refused with its message and
// lists nothing), then Read_Headers; a file that cannot be read is reported
// (as a save reports it) and lists nothing. Writes nothing; the folder choice
// that follows writes the current file, folder and format.
File_Choice Choose_File(Program& program, std::size_t index);

// Makes listed folder `chosen` current: Current_Section is its text without the
// indentation, and Current_Section_Occurrence tells it from folders listed
// before it with the same name;
// it becomes the default folder of registered row `file_index` (in memory; the
// stored row's "Section n" is written at shutdown); then the current file,
// folder and format are written ("Bookmark List").
void Choose_Folder(Program& program, std::size_t file_index, const std::vector<std::string>& listed,
                   std::size_t chosen);

// stores::Store_Current_Choice (stores/registered_files.h) stores the current
// file, folder and format; the save flow and the command line share it.

// ---- Grab Clipboard (Reparse_URL_0_Click) and Clean up URL

struct Grab {
    capture::Decoded_Text Decoded;  // the name folded into the description unless it is kept apart
    // The option "Auto Select FTP File" asks to switch to the registered FTP
    // file: the window remembers the current file as Saved_File and runs
    // Force_Format with the FTP file before Grab_Fields.
    bool Switch_To_FTP_File = false;
};

// Steps 3 to 5: decodes the source (ZivezadIvevu as the option says) and folds
// the name into the description unless the current format keeps names and the
// split option is on. Switching needs an FTP file registered, a current
// format that is not an FTP one, and "ftp://" (exact case) in the URL.
Grab Decode_Grab(const Program& program, std::string_view source);

// Step 6 after any switch: for an FTP-site format the URL is split into the
// FTP fields of the state (Decode_for_WS_FTP) and the boxes get profile name,
// remote directory and host name; otherwise URL, name and description.
Entry_Fields Grab_Fields(Program& program, const capture::Decoded_Text& decoded);

struct Clean_Up {
    bool Recognised = false;  // false: "URL format not recognised" was shown, the box keeps its text
    std::string URL;
    bool URL_Altered = false;
};

// The "Clean u&p URL" button on the URL box's text and the name box's text:
// decodes, then validates (whose questions may add a scheme; the answer is not
// used) and returns the cleaned URL.
Clean_Up Clean_Up_URL(Program& program, const std::string& url_text, const std::string& name_text);

// ---- Preparing the Bookmark and Folder tabs for the current format

struct Bookmark_Tab_View {
    std::string Frame1_0;  // frame caption
    bool Combo2_0_Enabled = false;
    std::string Label3_0, Label6_0, Label7_0, Label8_0;
    bool Text2_0 = false, Text3_0 = false, Text4_0 = false;  // shown
    bool Label8_0_Shown = false, Name_0 = false, Clean_Up_URL = false;
    bool Label5_0_Shown = false, Label7_0_Shown = false, Browse_0 = false;
    std::string Label5_0;  // the download directory (WS_FTP)
    // Boxes to fill; nothing leaves the box as it is.
    std::optional<std::string> Text1_0_Fill, Text2_0_Fill, Text3_0_Fill;
};

// Tab_0. For WS_FTP with no download directory set, the current directory
// (`current_directory`) becomes the download directory (state and options).
Bookmark_Tab_View Tab_0(Program& program, bool entry_amended, const std::string& current_directory);

struct Folder_Tab_View {
    std::string Frame1_2;             // "Add new folders to " + format + " bookmark file"
    bool Folders_Enabled = false;     // Combo2_2, Label3_2, Label3_3, Text2_1, Add_Header_0
    bool Separators_Enabled = false;  // Add_Seperator_0
};
Folder_Tab_View Tab_2(const Program& program);

// The Bookmark and Folder tabs work only with a registered, current file: true when there is one.
bool Has_Bookmark_File(std::size_t registered, const std::string& current_file);

// ---- After a save

enum class After_Save { Stay, Exit, Minimise, Minimise_To_Menu_Bar, Minimise_To_Tray };

// "Exit After Save" wins; any of the three minimise options minimises, to the
// menu bar before the tray; nothing applies while the multiple-URL pane shows.
After_Save After_Save_Action(const settings::Options& options, bool multi_pane_visible);

// What the status bar says for a few seconds after a save, a new folder or a
// separator: what was done and where, by the chosen folder's path
// (Listed_Folder_Path; its name when that is empty) and the file's name:
// "Saved in Reading › Linux of bookmarks.html", and how, when it went straight
// into a running browser ("...: filed into the running Firefox").
std::string Saved_Message(const stores::Bookmark_State& state, const std::string& folder_path,
                          const std::string& filed_into);
std::string Folder_Added_Message(const stores::Bookmark_State& state, const std::string& folder_path,
                                 const std::string& name);
std::string Separator_Added_Message(const stores::Bookmark_State& state, const std::string& folder_path);

}  // namespace app
