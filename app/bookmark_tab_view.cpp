/*
 * Works out how the Bookmark and Folder tabs look for the current format from its Format_Flags.
 * Tab_0 takes one of two layouts. FTP-site formats relabel the boxes as profile name, remote
 * directory and host name. The others show URL and description, plus a name box when split names
 * apply. Tab_2 only titles the frame and enables folder and separator adding.
 */
#include "app/bookmark_entry.h"

#include "core/text.h"
#include "stores/formats.h"

namespace app {
namespace {

// The folder WS_FTP downloads into: the one the site file's writer uses, else
// the stored one, else the current directory; the store and the options then
// agree on it.
const std::string& Settle_Download_Directory(Program& program, const std::string& current_directory) {
    std::string directory = program.state.Download_Directory;
    if (core::Is_No_Value(directory)) directory = program.options.Download_Directory;
    if (core::Is_No_Value(directory)) directory = current_directory;
    // Writing the result to both the options and the state makes the fallback stick, since the
    // next call finds it in the state first.
    program.options.Download_Directory = directory;
    program.state.Download_Directory = std::move(directory);
    return program.state.Download_Directory;
}

}  // namespace

Bookmark_Tab_View Tab_0(Program& program, bool entry_amended, const std::string& current_directory) {
    const stores::Bookmark_State& state = program.state;
    const unsigned flags = state.Format_Flags;
    Bookmark_Tab_View view;
    view.Frame1_0 = "Select file and folder and edit " + state.Current_Format + " bookmark";
    view.Combo2_0_Enabled = (flags & stores::Flag_Add_Folder) != 0;
    view.Label7_0 = "Local Dir";

    if (flags & stores::Flag_FTP_Site) {
        view.Label3_0 = "Profile Name";
        view.Label6_0 = "Remote Dir";
        view.Label8_0 = "Host Name";
        view.Label8_0_Shown = true;
        view.Text2_0 = view.Text3_0 = true;
        // The host box is refilled even when the entry was amended; profile and remote directory
        // are refilled only when it was not.
        view.Text3_0_Fill = state.FTP_Host_Name;
        if (!entry_amended) {
            view.Text1_0_Fill = state.FTP_Profile_Name;
            view.Text2_0_Fill = state.FTP_Remote_Dir;
        }
        if (flags & stores::Flag_WS_FTP_Fields) {
            view.Label5_0_Shown = view.Label7_0_Shown = view.Browse_0 = true;
            view.Label5_0 = Settle_Download_Directory(program, current_directory);
        }
        return view;
    }

    view.Label3_0 = "&URL";
    view.Label6_0 = "&Description";
    view.Text4_0 = view.Clean_Up_URL = true;
    // The name box needs both the user's split option and a format with Flag_Separate_Name; either
    // one alone keeps the name folded into the description.
    if (program.options.Netscape_Name_Description_Split && (flags & stores::Flag_Separate_Name)) {
        view.Text3_0 = view.Name_0 = view.Label8_0_Shown = true;
        view.Label8_0 = "N&ame";
        if (!entry_amended) view.Text3_0_Fill = "";
    }
    return view;
}

Folder_Tab_View Tab_2(const Program& program) {
    const unsigned flags = program.state.Format_Flags;
    return {"Add new folders to " + program.state.Current_Format + " bookmark file",
            (flags & stores::Flag_Add_Folder) != 0, (flags & stores::Flag_Add_Separator) != 0};
}

}  // namespace app
