#pragma once

#include <optional>
#include <string>

#include "app/program.h"
#include "settings/options.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"

namespace app {

// The settings the window changes besides its option boxes. Each setter puts
// the value in its Options field first, then writes its key, so a failed write
// leaves the running program with the user's choice.

// A font of the multiple-URL pane's menu: its two keys and its two fields.
struct Font_Setting {
    const settings::Setting_Key& Name_Key;
    const settings::Setting_Key& Size_Key;
    std::string settings::Display_Preferences::*Name;
    int settings::Display_Preferences::*Size;
};
// A colour of that menu.
struct Colour_Setting {
    const settings::Setting_Key& Key;
    long settings::Display_Preferences::*Colour;
};
// A number box of the Popup tab.
struct Watch_Setting {
    const settings::Setting_Key& Key;
    int settings::Options::*Value;
};

inline const Font_Setting Multi_Text_Font{settings::keys::Multi_Text_Font_Name, settings::keys::Multi_Text_Font_Size,
                                          &settings::Display_Preferences::Multi_Text_Font_Name,
                                          &settings::Display_Preferences::Multi_Text_Font_Size};
inline const Font_Setting URL_Font{settings::keys::URL_Font_Name, settings::keys::URL_Font_Size,
                                   &settings::Display_Preferences::URL_Font_Name,
                                   &settings::Display_Preferences::URL_Font_Size};
inline const Font_Setting Used_Bookmark_Font{
    settings::keys::Used_Bookmark_Font_Name, settings::keys::Used_Bookmark_Font_Size,
    &settings::Display_Preferences::Used_Bookmark_Font_Name, &settings::Display_Preferences::Used_Bookmark_Font_Size};
inline const Colour_Setting Multi_Text_Colour{settings::keys::Multi_Text_Colour,
                                              &settings::Display_Preferences::Multi_Text_Colour};
inline const Colour_Setting URL_Colour{settings::keys::URL_Colour, &settings::Display_Preferences::URL_Colour};
inline const Colour_Setting Used_Bookmark_Colour{settings::keys::Used_Bookmark_Colour,
                                                 &settings::Display_Preferences::Used_Bookmark_Colour};
inline const Colour_Setting ZivezadIvevu_Colour{settings::keys::ZivezadIvevu_Colour,
                                                &settings::Display_Preferences::ZivezadIvevu_Colour};
inline const Watch_Setting Watch_Delay{settings::keys::Watch_Delay, &settings::Options::Watch_Delay};
inline const Watch_Setting Watch_Max_Length{settings::keys::Watch_Max_Length, &settings::Options::Watch_Max_Length};

// The Bookmark tab's download folder, also the bookmark state's.
void Set_Download_Directory(Program& program, const std::string& directory);
// Name and size in one write.
void Set_Font(settings::Settings_Store& store, settings::Display_Preferences& display, const Font_Setting& font,
              const std::string& name, int size);
void Set_Colour(settings::Settings_Store& store, settings::Display_Preferences& display, const Colour_Setting& colour,
                long value);
// The number the box's text holds; the key keeps the text as typed.
void Set_Watch_Number(settings::Settings_Store& store, settings::Options& options, const Watch_Setting& setting,
                      int number, const std::string& text);

// Where the menu-bar window was closed, in twips, in one write; read back at
// its next showing, nothing when neither key holds a value.
struct Menu_Bar_Place {
    long long Left = 0, Top = 0;
};
void Write_Menu_Bar_Place(settings::Settings_Store& store, const Menu_Bar_Place& place);
std::optional<Menu_Bar_Place> Read_Menu_Bar_Place(const settings::Settings_Store& store);

}  // namespace app
