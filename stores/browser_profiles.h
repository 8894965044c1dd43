#pragma once

#include <string>
#include <vector>

#include "settings/file_list.h"

namespace stores {

// The user's folders today's browsers keep their profiles under.
struct User_Folders {
    std::string Home;         // ~/.mozilla/firefox
    std::string Config_Home;  // $XDG_CONFIG_HOME/chromium, .../google-chrome
    std::string Data_Home;    // $XDG_DATA_HOME/konqueror/bookmarks.xml
};

// The bookmark stores of the default profiles that exist: Firefox's
// places.sqlite (the profile profiles.ini makes the default), the "Default"
// profile's Bookmarks of Chromium and of Google Chrome, and Konqueror's XBEL
// file, each as a row of its format with the format's default folder.
std::vector<settings::Registered_File> Find_Browser_Profiles(const User_Folders& folders);

// The folder of Firefox's default profile named by profiles.ini (its text),
// relative paths taken from `base`: an install's default first, then the
// profile marked Default=1, then the first profile; empty when there is none.
std::string Default_Firefox_Profile(const std::string& profiles_ini, const std::string& base);

}  // namespace stores
