#pragma once

// The topics of the help a message box can open: each number is an anchor in
// the manual, so a number is never reused for another topic nor written
// anywhere but here.
namespace platform::help {

inline constexpr int Internet_Shortcut = 3000;         // shortcut names, reading and writing shortcuts
inline constexpr int Folder_Description = 3100;        // naming a new folder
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

}  // namespace platform::help
