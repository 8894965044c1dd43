#pragma once

#include <array>
#include <string>

namespace settings {

// Fonts and colours of the display, read at start-up.
struct Display_Preferences {
    long URL_Colour = 8388736;
    std::string URL_Font_Name = "MS Sans Serif";
    int URL_Font_Size = 8;
    long Used_Bookmark_Colour = 65280;
    std::string Used_Bookmark_Font_Name = "MS Sans Serif";
    int Used_Bookmark_Font_Size = 8;
    long Multi_Text_Colour = 0;
    std::string Multi_Text_Font_Name = "MS Sans Serif";
    int Multi_Text_Font_Size = 8;
    long ZivezadIvevu_Colour = 255;
};

// The option flags and values the program works with, loaded from the store.
struct Options {
    bool Duplicate_URL_Check = false;
    bool Reparse_After_Restore = false;
    bool Minimise_After_Save = false;
    bool New_Bookmarks_First = false;
    bool Use_ZivezadIvevu = false;
    bool Exit_After_Save = false;
    bool Minimise_To_Menu_Bar = false;
    bool Load_To_Menu_Bar = false;
    bool Netscape_Name_Description_Split = false;
    bool Auto_Select_FTP_File = false;
    bool Minimise_To_System_Tray = false;
    bool Make_FTP_Site_Default = false;
    bool Use_Holding_For_Netscape = false;
    bool Watch_For_New_Bookmarks = false;

    int Watch_Delay = 10;
    int Watch_Max_Length = 500;
    bool Netscape_No_Add_Date = false;
    std::string Download_Directory = " ";
    Display_Preferences Display;
};

// The flag of each option check box, by index (the order of settings::Option_Keys).
inline constexpr std::array<bool Options::*, 14> Option_Flags{
    &Options::Duplicate_URL_Check,     &Options::Reparse_After_Restore,
    &Options::Minimise_After_Save,     &Options::New_Bookmarks_First,
    &Options::Use_ZivezadIvevu,        &Options::Exit_After_Save,
    &Options::Minimise_To_Menu_Bar,    &Options::Load_To_Menu_Bar,
    &Options::Netscape_Name_Description_Split, &Options::Auto_Select_FTP_File,
    &Options::Minimise_To_System_Tray, &Options::Make_FTP_Site_Default,
    &Options::Use_Holding_For_Netscape, &Options::Watch_For_New_Bookmarks,
};

}  // namespace settings
