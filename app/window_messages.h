#pragma once

#include <string>

// The main window's own texts: messages, status lines, dialog titles and the
// captions its buttons change to. Kept apart from the widgets so each is
// spelled once.
namespace app::messages {

inline constexpr const char* Bookmark_File_Needed = "A bookmark file must be added for Markstow to function";
inline constexpr const char* Entry_Amended =
    "The current bookmark has been amended and not saved.\r\rDo you want to save the changes?";
inline constexpr const char* No_Tray =
    "This desktop has no notification area, so Markstow stays in the task bar when minimised.";
inline constexpr const char* Loading = "Loading ....";
// How long the status bar says what was just saved or added, and where.
inline constexpr int Status_Message_Ms = 6000;
inline constexpr const char* Select_Format = "Select Bookmark file format";
inline constexpr const char* Select_Local_Dir = "Select Local Dir.";
inline constexpr const char* New_Popup_Prefix = "Enter new URL Prefix for Popup";
inline constexpr const char* Open_Multiple_Title = "Markstow - Select Multiple bookmark file";
inline constexpr const char* Open_Multiple_Filter = "All files (*.*)|*.*|HTML files (*.htm,*.html)|*.htm;*.html";
inline constexpr const char* Grab_Multi = "&Grab Multi";
inline constexpr const char* Grab_Clipboard = "&Grab Clipboard";
inline constexpr const char* Single_URL = "S&ingle URL";
inline constexpr const char* Multiple_URL = "&Multiple URL";

inline std::string Cannot_Open(const std::string& path, const std::string& description) {
    return "File \n" + path + "\ncannot be opened\n" + description;
}

}  // namespace app::messages
