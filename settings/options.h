#pragma once

#include <array>
#include <string>
#include <string_view>

#include "settings/setting_keys.h"

namespace settings {

// A key's default as the store reads it: a Boolean is on when its text begins
// with "True"; a number is its digits.
constexpr bool Default_On(const Setting_Key& key) { return key.default_value.substr(0, 4) == "True"; }
constexpr long Default_Number(const Setting_Key& key) {
    long number = 0;
    for (const char c : key.default_value) number = number * 10 + (c - '0');
    return number;
}
inline std::string Default_Text(const Setting_Key& key) { return std::string(key.default_value); }

// Fonts and colours of the display, read at start-up.
struct Display_Preferences {
    long URL_Colour = Default_Number(keys::URL_Colour);
    std::string URL_Font_Name = Default_Text(keys::URL_Font_Name);
    int URL_Font_Size = Default_Number(keys::URL_Font_Size);
    long Used_Bookmark_Colour = Default_Number(keys::Used_Bookmark_Colour);
    std::string Used_Bookmark_Font_Name = Default_Text(keys::Used_Bookmark_Font_Name);
    int Used_Bookmark_Font_Size = Default_Number(keys::Used_Bookmark_Font_Size);
    long Multi_Text_Colour = Default_Number(keys::Multi_Text_Colour);
    std::string Multi_Text_Font_Name = Default_Text(keys::Multi_Text_Font_Name);
    int Multi_Text_Font_Size = Default_Number(keys::Multi_Text_Font_Size);
    long ZivezadIvevu_Colour = Default_Number(keys::ZivezadIvevu_Colour);
};

// The option flags and values the program works with, loaded from the store.
// The defaults are the keys' own; the fourteen check boxes are Option_Table's.
struct Options {
    bool Duplicate_URL_Check = Default_On(keys::Duplicate_URL_Check);
    bool Reparse_After_Restore = Default_On(keys::Reparse_After_Restore);
    bool Minimise_After_Save = Default_On(keys::Minimise_After_Save);
    bool New_Bookmarks_First = Default_On(keys::New_Bookmarks_First);
    bool Use_ZivezadIvevu = Default_On(keys::Use_ZivezadIvevu);
    bool Exit_After_Save = Default_On(keys::Exit_After_Save);
    bool Minimise_To_Menu_Bar = Default_On(keys::Minimise_To_Menu_Bar);
    bool Load_To_Menu_Bar = Default_On(keys::Load_To_Menu_Bar);
    bool Netscape_Name_Description_Split = Default_On(keys::Netscape_Name_Description_Split);
    bool Auto_Select_FTP_File = Default_On(keys::Auto_Select_FTP_File);
    bool Minimise_To_System_Tray = Default_On(keys::Minimise_To_System_Tray);
    bool Make_FTP_Site_Default = Default_On(keys::Make_FTP_Site_Default);
    bool Use_Holding_For_Netscape = Default_On(keys::Use_Holding_For_Netscape);
    bool Watch_For_New_Bookmarks = Default_On(keys::Watch_For_New_Bookmarks);

    int Watch_Delay = Default_Number(keys::Watch_Delay);
    int Watch_Max_Length = Default_Number(keys::Watch_Max_Length);
    bool Netscape_No_Add_Date = Default_On(keys::Netscape_No_Add_Date);
    std::string Download_Directory = Default_Text(keys::Download_Directory);
    Display_Preferences Display;
};

// One option check box: the key it is stored under and the flag it sets.
struct Option_Row {
    const Setting_Key& key;
    bool Options::*flag;
};

// The fourteen option check boxes, by index.
inline constexpr std::array<Option_Row, 14> Option_Table{{
    {keys::Duplicate_URL_Check, &Options::Duplicate_URL_Check},
    {keys::Reparse_After_Restore, &Options::Reparse_After_Restore},
    {keys::Minimise_After_Save, &Options::Minimise_After_Save},
    {keys::New_Bookmarks_First, &Options::New_Bookmarks_First},
    {keys::Use_ZivezadIvevu, &Options::Use_ZivezadIvevu},
    {keys::Exit_After_Save, &Options::Exit_After_Save},
    {keys::Minimise_To_Menu_Bar, &Options::Minimise_To_Menu_Bar},
    {keys::Load_To_Menu_Bar, &Options::Load_To_Menu_Bar},
    {keys::Netscape_Name_Description_Split, &Options::Netscape_Name_Description_Split},
    {keys::Auto_Select_FTP_File, &Options::Auto_Select_FTP_File},
    {keys::Minimise_To_System_Tray, &Options::Minimise_To_System_Tray},
    {keys::Make_FTP_Site_Default, &Options::Make_FTP_Site_Default},
    {keys::Use_Holding_For_Netscape, &Options::Use_Holding_For_Netscape},
    {keys::Watch_For_New_Bookmarks, &Options::Watch_For_New_Bookmarks},
}};

}  // namespace settings
