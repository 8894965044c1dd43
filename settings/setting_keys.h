/*
 * Gives each settings key its section and default text, and lists the values written at first run.
 * Settings_Store::Get falls back to a Setting_Key's default_value when the key is absent.
 * Get_Number falls back to it when the stored text is not a whole number in range. Set_Up_Ini
 * writes the seed arrays into their sections.
 */
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace settings {

struct Setting_Key {
    std::string_view section;
    std::string_view key;
    // Get_Number parses this text as its fallback, so number keys spell it as digits, such as
    // "10".
    std::string_view default_value;
};

namespace sections {
inline constexpr std::string_view General = "General";
inline constexpr std::string_view Positions = "Positions";
// Holds the per-row File, Section and Format keys beside the Current keys and Download Directory.
// Save_All_Files deletes only keys headed File, Sect or Form, so the others survive a list save.
inline constexpr std::string_view Bookmark_List = "Bookmark List";
inline constexpr std::string_view Resource_Type = "Resource Type";
inline constexpr std::string_view Resource_Prefix = "Resource Prefix";
inline constexpr std::string_view Popup_Control = "Popup Control";
}  // namespace sections

// Every key of the store with its default: the one place a key is spelled.
namespace keys {
// General: the options of the check boxes (settings::Option_Table places them).
inline constexpr Setting_Key Duplicate_URL_Check{sections::General, "Duplicate URL Check", "False"};
inline constexpr Setting_Key Reparse_After_Restore{sections::General, "Reparse after Restore", "False"};
inline constexpr Setting_Key Minimise_After_Save{sections::General, "Minimise after Save", "False"};
inline constexpr Setting_Key New_Bookmarks_First{sections::General, "New bookmarks first", "False"};
// The default reads off, but Set_Up_Ini writes "True" when the key is absent, so a seeded file
// reads on.
inline constexpr Setting_Key Use_ZivezadIvevu{sections::General, "Use ZivezadIvevu", "False"};
inline constexpr Setting_Key Exit_After_Save{sections::General, "Exit after Save", "False"};
inline constexpr Setting_Key Minimise_To_Menu_Bar{sections::General, "Minimise to Menu Bar", "False"};
inline constexpr Setting_Key Load_To_Menu_Bar{sections::General, "Load to Menu Bar", "False"};
inline constexpr Setting_Key Netscape_Name_Description_Split{sections::General, "Netscape Name Description Split",
                                                             "False"};
inline constexpr Setting_Key Auto_Select_FTP_File{sections::General, "Auto Select FTP File", "False"};
inline constexpr Setting_Key Minimise_To_System_Tray{sections::General, "Minimise to System Tray", "False"};
inline constexpr Setting_Key Make_FTP_Site_Default{sections::General, "Make FTP Site Default", "False"};
inline constexpr Setting_Key Use_Holding_For_Netscape{sections::General, "Use Holding for Netscape", "False"};
inline constexpr Setting_Key Watch_For_New_Bookmarks{sections::General, "Watch for New Bookmarks", "False"};
inline constexpr Setting_Key Modern_URL_Finder{sections::General, "Modern URL Finder", "False"};
// General: other keys.
inline constexpr Setting_Key Watch_Delay{sections::General, "Watch for New Bookmarks Delay", "10"};
inline constexpr Setting_Key Watch_Max_Length{sections::General, "Watch for New Bookmarks Max Length", "500"};
inline constexpr Setting_Key Netscape_No_Add_Date{sections::General, "Netscape No Add Date", "False"};
// Set_Up_Ini stores the running version here on every call. An equal text makes no file write,
// since Save skips bytes that match the disk.
inline constexpr Setting_Key Version{sections::General, "Version", ""};
inline constexpr Setting_Key URL_Colour{sections::General, "URL Colour", "8388736"};
inline constexpr Setting_Key URL_Font_Name{sections::General, "URL Font Name", "MS Sans Serif"};
inline constexpr Setting_Key URL_Font_Size{sections::General, "URL Font Size", "8"};
inline constexpr Setting_Key Used_Bookmark_Colour{sections::General, "Used Bookmark Colour", "65280"};
inline constexpr Setting_Key Used_Bookmark_Font_Name{sections::General, "Used Bookmark Font Name", "MS Sans Serif"};
inline constexpr Setting_Key Used_Bookmark_Font_Size{sections::General, "Used Bookmark Font Size", "8"};
inline constexpr Setting_Key Multi_Text_Colour{sections::General, "Multi Text Colour", "0"};
inline constexpr Setting_Key Multi_Text_Font_Name{sections::General, "Multi Text Font Name", "MS Sans Serif"};
inline constexpr Setting_Key Multi_Text_Font_Size{sections::General, "Multi Text Font Size", "8"};
inline constexpr Setting_Key ZivezadIvevu_Colour{sections::General, "ZivezadIvevu Colour", "255"};
// Positions (twips, except the percentage).
inline constexpr Setting_Key Left_Position{sections::Positions, "Left Position", "0"};
inline constexpr Setting_Key Top_Position{sections::Positions, "Top Position", "0"};
inline constexpr Setting_Key Width{sections::Positions, "Width", "8265"};
inline constexpr Setting_Key Height{sections::Positions, "Height", "5415"};
inline constexpr Setting_Key Divide_Percent{sections::Positions, "Divide Percent", "50"};
inline constexpr Setting_Key Left_Menu_Bar{sections::Positions, "Left Menu Bar", "0"};
inline constexpr Setting_Key Top_Menu_Bar{sections::Positions, "Top Menu Bar", "0"};
// Bookmark List: the per-entry keys are these prefixes followed by the index.
inline constexpr Setting_Key Current_Bookmark_File{sections::Bookmark_List, "Current Bookmark File", " "};
inline constexpr Setting_Key Current_Bookmark_Section{sections::Bookmark_List, "Current Bookmark Section", " "};
inline constexpr Setting_Key Current_Bookmark_Format{sections::Bookmark_List, "Current Bookmark Format", " "};
inline constexpr Setting_Key Download_Directory{sections::Bookmark_List, "Download Directory", " "};
// Each prefix ends in a space: File_Prefix with index 3 gives the key "File 3". Their first four
// letters are what Save_All_Files matches when it clears rows.
inline constexpr std::string_view File_Prefix = "File ";
inline constexpr std::string_view Section_Prefix = "Section ";
inline constexpr std::string_view Format_Prefix = "Format ";
}  // namespace keys

// First-run seeds, in the order they are written.
inline constexpr std::array<std::string_view, 13> Seed_Resource_Types{
    "http", "https", "ftp", "gopher", "mailto", "mid", "cid", "news", "nntp", "prospero", "telnet", "wais", "nfs"};
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> Seed_Resource_Prefixes{
    {{"ftp.", "ftp://"}, {"www.", "http://"}, {"gopher.", "gopher://"}}};
// Eleven schemes, each written with "False". The schemes cid and prospero are seeded as resource
// types but get no popup entry.
inline constexpr std::array<std::string_view, 11> Seed_Popup_Controls{
    "http", "https", "ftp", "gopher", "mailto", "mid", "news", "nntp", "telnet", "wais", "nfs"};

}  // namespace settings
