#pragma once

#include <string>
#include <vector>

namespace stores {

// Where the next bookmark goes and what it is.
struct Bookmark_State {
    std::string Current_File;
    std::string Current_Section;
    // Which of the folders named Current_Section, in the order the file lists
    // them, is meant (0: the first): two folders may share a name.
    int Current_Section_Occurrence = 0;
    // How many folders named Current_Section the last write into a folder met:
    // more than one tells a caller that named the folder alone to say so.
    int Current_Section_Namesakes = 0;
    std::string Current_Format = "Netscape";
    unsigned Format_Flags = 0;
    std::string Bookmark_URL;
    std::string Bookmark_Description;
    std::string Bookmark_Name;
    bool Write_Failed = false;
    // Set by a write that went into a running browser through its bridge
    // ("filed into the running Firefox"); the save tells the user.
    std::string Filed_Into;
    // The existing file the user already agreed to overwrite (the duplicate
    // question), so the writer does not ask again.
    std::string Replace_Approved;
    bool Use_Holding_File = false;
    // Bookmarks wait in the holding file: retry them every minute.
    bool Holding_Timer_Enabled = false;
    // FTP site fields.
    std::string FTP_Profile_Name;
    std::string FTP_Host_Name;
    std::string FTP_Remote_Dir;
    std::string Download_Directory;
};

// One folder of the current file: its text and nesting level.
struct Folder_Item {
    std::string Text;
    int Level = 0;
};
using Folder_List = std::vector<Folder_Item>;

}  // namespace stores
