/*
 * Checks that Registered_File_Label puts the browser and profile name before the path when the
 * file lies inside a recognised browser profile folder, and otherwise returns the given string
 * unchanged, whether it is a stray copy or not a path at all.
 */
#include "app/file_label.h"

#include <gtest/gtest.h>

namespace {

TEST(Registered_File_Label, ABrowsersFileNamesBrowserAndProfileBeforeThePath) {
    struct Case {
        const char* file;
        const char* format;
        const char* label;
    };
    // The fourth row shows that the leading name comes from the folder path, not the format
    // argument: the same format gives a different name. The profile is the folder under the
    // browser directory, and for x1y2.default-release only the part after the first dot is kept,
    // while work is kept whole.
    const Case cases[] = {
        {"/home/u/.mozilla/firefox/x1y2.default-release/places.sqlite", "Firefox",
         "Firefox \xE2\x80\x94 default-release: /home/u/.mozilla/firefox/x1y2.default-release/places.sqlite"},
        {"/home/u/.mozilla/firefox/work/places.sqlite", "Firefox",
         "Firefox \xE2\x80\x94 work: /home/u/.mozilla/firefox/work/places.sqlite"},
        {"/home/u/.config/chromium/Default/Bookmarks", "Chromium",
         "Chromium \xE2\x80\x94 Default: /home/u/.config/chromium/Default/Bookmarks"},
        {"/home/u/.config/BraveSoftware/Brave-Browser/Profile 1/Bookmarks", "Chromium",
         "Brave \xE2\x80\x94 Profile 1: /home/u/.config/BraveSoftware/Brave-Browser/Profile 1/Bookmarks"},
        // A copy kept elsewhere is only a file.
        {"/home/u/backup/Bookmarks", "Chromium", "/home/u/backup/Bookmarks"},
        {"/home/u/copy.sqlite", "Firefox", "/home/u/copy.sqlite"},
        {"/home/u/bookmarks.html", "Netscape", "/home/u/bookmarks.html"},
        {"FTP Explorer Profiles", "FTP Explorer", "FTP Explorer Profiles"},
    };
    // Streaming c.file into the failure message names the failing row, since the loop has no other
    // case marker.
    for (const Case& c : cases) EXPECT_EQ(app::Registered_File_Label(c.file, c.format), c.label) << c.file;
}

}  // namespace
