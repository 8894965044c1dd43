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
// The defaults are the keys' own; the check boxes are Option_Table's.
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
    bool Modern_URL_Finder = Default_On(keys::Modern_URL_Finder);

    int Watch_Delay = Default_Number(keys::Watch_Delay);
    int Watch_Max_Length = Default_Number(keys::Watch_Max_Length);
    bool Netscape_No_Add_Date = Default_On(keys::Netscape_No_Add_Date);
    std::string Download_Directory = Default_Text(keys::Download_Directory);
    Display_Preferences Display;
};

// Where an option's check box stands: the Settings tab's own column, its
// "Load and Exit Settings" frame, or the Popup tab.
enum class Option_Place { Settings, Load_And_Exit, Popup };

// One option check box: the key it is stored under, the flag it sets, its
// caption, where it stands and its turn there (top to bottom), and its turn in
// the window's tab order. Its index in Option_Table names its box
// ("Setting_<index>"), so a row is only ever added at the end.
struct Option_Row {
    const Setting_Key& key;
    bool Options::*flag;
    std::string_view caption;
    Option_Place place;
    int turn;              // top to bottom within its place
    int tab_turn;          // in the tab order, among all option boxes
    std::string_view tip;  // what it does, in plain words, for its tooltip
};

// The option check boxes. Adding an option is adding a row (and its key).
inline constexpr std::array<Option_Row, 15> Option_Table{{
    {keys::Duplicate_URL_Check, &Options::Duplicate_URL_Check, "Check for duplicate URL?", Option_Place::Settings, 3, 0,
     "Before saving, look for the address in the chosen file and ask before adding it a second time."},
    {keys::Reparse_After_Restore, &Options::Reparse_After_Restore, "Grab Clipboard on Restore?", Option_Place::Settings,
     4, 1, "When the window comes back from the task bar, grab the clipboard at once (unless you changed the entry)."},
    {keys::Minimise_After_Save, &Options::Minimise_After_Save, "Minimise after Save?", Option_Place::Load_And_Exit, 1,
     12, "Send the window to the task bar after every save."},
    {keys::New_Bookmarks_First, &Options::New_Bookmarks_First, "New bookmark first?", Option_Place::Settings, 7, 4,
     "Put a new bookmark at the top of its folder instead of at the end."},
    {keys::Use_ZivezadIvevu, &Options::Use_ZivezadIvevu, "Use ZivezadIvevu?", Option_Place::Settings, 5, 2,
     "Repair addresses that are not written as URLs: www.example.com becomes http://www.example.com, user@example.com "
     "becomes mailto:user@example.com. A guessed address is shown in red."},
    {keys::Exit_After_Save, &Options::Exit_After_Save, "Exit after Save?", Option_Place::Load_And_Exit, 2, 11,
     "End Markstow after every save. Excludes the minimise settings."},
    {keys::Minimise_To_Menu_Bar, &Options::Minimise_To_Menu_Bar, "Minimise to Menu Bar?", Option_Place::Load_And_Exit,
     0, 13, "When minimised, wait in the small menu-bar window instead of the task bar."},
    {keys::Load_To_Menu_Bar, &Options::Load_To_Menu_Bar, "Load to Menu Bar?", Option_Place::Load_And_Exit, 3, 10,
     "Start in the small menu-bar window instead of the main window."},
    {keys::Netscape_Name_Description_Split, &Options::Netscape_Name_Description_Split, "Name/Description split?",
     Option_Place::Settings, 8, 5, "Give Netscape and CSV bookmarks a name apart from their description."},
    {keys::Auto_Select_FTP_File, &Options::Auto_Select_FTP_File, "Auto select FTP file?", Option_Place::Settings, 2, 6,
     "Grabbing an FTP address switches to the registered FTP site file, and back after the save."},
    {keys::Minimise_To_System_Tray, &Options::Minimise_To_System_Tray, "Minimise to System Tray?",
     Option_Place::Load_And_Exit, 4, 7, "When minimised, wait as an icon in the system tray instead of the task bar."},
    {keys::Make_FTP_Site_Default, &Options::Make_FTP_Site_Default, "Make FTP Site Default?", Option_Place::Settings, 1,
     8, "A newly saved FTP site becomes the one the FTP program opens next."},
    {keys::Use_Holding_For_Netscape, &Options::Use_Holding_For_Netscape, "Use Holding File if Netscape running?",
     Option_Place::Settings, 0, 9,
     "While the browser that owns the file runs, keep new bookmarks in a holding file and add them once it has "
     "closed."},
    {keys::Watch_For_New_Bookmarks, &Options::Watch_For_New_Bookmarks, "Watch for new bookmarks and Popup?",
     Option_Place::Popup, 0, 14,
     "Watch the clipboard and pop the window up when an address with one of the selected prefixes is copied."},
    {keys::Modern_URL_Finder, &Options::Modern_URL_Finder, "Find URLs as today's text writes them?",
     Option_Place::Settings, 6, 3,
     "Take the first link as people write them today: in \"Note: see example.com/docs\" the address is "
     "http://example.com/docs, not \"Note:\"; in Markdown [the docs](https://example.com) it is https://example.com, "
     "with \"the docs\" as the description."},
}};

// The index of the option row that sets `flag`: how code names one box.
constexpr std::size_t Option_Index(bool Options::*flag) {
    for (std::size_t i = 0; i < Option_Table.size(); ++i)
        if (Option_Table[i].flag == flag) return i;
    return Option_Table.size();
}

}  // namespace settings
