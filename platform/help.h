#pragma once

// The topics of the help a message box can open: each number is an anchor in
// the manual, so a number is never reused for another topic nor written
// anywhere but here.
namespace platform::help {

inline constexpr int Exit = 2000;       // the "E&xit" menu entry
inline constexpr int About = 2050;      // the "&About" menu entry
inline constexpr int Help_Menu = 2100;  // the "&Help" menu

// F1 on each tab, in the tabs' order.
inline constexpr int Bookmark_Tab = 1000;
inline constexpr int File_Tab = 1010;
inline constexpr int Folder_Tab = 1020;
inline constexpr int Settings_Tab = 1030;
inline constexpr int Popup_Tab = 1040;
inline constexpr int Tab_Topics[] = {Bookmark_Tab, File_Tab, Folder_Tab, Settings_Tab, Popup_Tab};

inline constexpr int Internet_Shortcut = 3000;         // shortcut names, reading and writing shortcuts
inline constexpr int Folder_Description = 3100;        // naming a new folder
inline constexpr int Entry_Amended = 3110;             // closing with an amended, unsaved entry
inline constexpr int Bookmark_File_Needed = 3120;      // no bookmark file registered yet
inline constexpr int Directory_Unreadable = 3130;      // the local directory picker cannot read a folder
inline constexpr int Error_Number = 3140;              // "Error n" and its description
inline constexpr int Hotlist_Not_Opened = 3150;        // the hotlist file is not there
inline constexpr int Hotlist_Not_Found = 3160;         // the hotlist's folder is not there
inline constexpr int Netscape_Running = 3240;          // Netscape holds its file; the holding file
inline constexpr int Bookmark_File_Not_Opened = 3250;  // the bookmark file is not there
inline constexpr int Bookmark_File_Not_Found = 3260;   // the bookmark file's folder is not there
inline constexpr int FTP_Site_Names_Missing = 3280;    // profile and host name must be entered
inline constexpr int URL_Missing = 3290;
inline constexpr int Bookmark_Name_Missing = 3295;
inline constexpr int Unknown_URL_Type = 3300;  // a URL whose scheme is not listed
inline constexpr int Add_URL_Type = 3310;      // adding a scheme to the list
inline constexpr int Duplicate_URL = 3380;
inline constexpr int Folder_Not_Found = 3460;  // the chosen folder is not in the file
inline constexpr int Bookmark_File_Not_Created = 3570;
inline constexpr int Bookmark_File_Problems = 3580;   // a file that cannot be used or is added already
inline constexpr int Registered_File_Missing = 3670;  // a file or folder to register or write to is gone or unusable

// Every topic above, so the manual can be checked to hold each one.
inline constexpr int All_Contexts[] = {Bookmark_Tab,
                                       File_Tab,
                                       Folder_Tab,
                                       Settings_Tab,
                                       Popup_Tab,
                                       Exit,
                                       About,
                                       Help_Menu,
                                       Internet_Shortcut,
                                       Folder_Description,
                                       Entry_Amended,
                                       Bookmark_File_Needed,
                                       Directory_Unreadable,
                                       Error_Number,
                                       Hotlist_Not_Opened,
                                       Hotlist_Not_Found,
                                       Netscape_Running,
                                       Bookmark_File_Not_Opened,
                                       Bookmark_File_Not_Found,
                                       FTP_Site_Names_Missing,
                                       URL_Missing,
                                       Bookmark_Name_Missing,
                                       Unknown_URL_Type,
                                       Add_URL_Type,
                                       Duplicate_URL,
                                       Folder_Not_Found,
                                       Bookmark_File_Not_Created,
                                       Bookmark_File_Problems,
                                       Registered_File_Missing};

}  // namespace platform::help

namespace platform {

// The program's manual, shown in its own help window.
class Help_Window {
public:
    virtual ~Help_Window() = default;
    // Shows the manual from its contents.
    virtual void Show_Contents() = 0;
    // Shows the manual at a help context's topic (one of the numbers above).
    virtual void Show_Context(int context) = 0;
    // Closes the help window if it is open.
    virtual void Close() = 0;
};

}  // namespace platform
