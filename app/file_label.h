#pragma once

#include <string>

namespace app {

// How the lists of registered files show one: a browser's file as the user
// knows it, the browser and profile before the path
// ("Firefox — default-release: /home/u/.mozilla/firefox/x1.default-release/places.sqlite",
// "Chromium — Default: …/chromium/Default/Bookmarks"); any other file as its path.
std::string Registered_File_Label(const std::string& file, const std::string& format);

}  // namespace app
