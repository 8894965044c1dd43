/*
 * Shared set-up for window tests. It provides a Netscape bookmark file with nested folders and a
 * helper that writes the [Bookmark List] settings section. Its fixture writes both, makes that
 * file current, and starts the window.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/gui/window_fixture.h"

namespace gui_test {

// Holds two top-level folders: Old News, which is empty, and News, which contains Local.
inline const char* const Netscape_File =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks</H1>\n"
    "<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1\">Old News</H3>\n"
    "    <DL><p>\n"
    "    </DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1\">News</H3>\n"
    "    <DL><p>\n"
    "        <DT><H3 ADD_DATE=\"1\">Local</H3>\n"
    "        <DL><p>\n"
    "        </DL><p>\n"
    "    </DL><p>\n"
    "</DL><p>\n";

// Entries are numbered from 0, each with File, Section and Format keys, and every section is "Top
// Level of Listing". An empty list yields the header alone.
inline std::string File_List(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string text = "[Bookmark List]\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string n = std::to_string(i);
        text += "File " + n + "=" + files[i].first + "\nSection " + n + "=Top Level of Listing\nFormat " + n + "=" +
                files[i].second + "\n";
    }
    return text;
}

class Bookmark_Window : public Window_Test {
protected:
    // A registered Netscape file with folders, current, and the given settings.
    void Start_With_Netscape(const std::string& general = "") {
        bookmarks = dir.File("bookmarks.html");
        test_support::Write_Bytes(bookmarks, Netscape_File);
        // `general` lands right after the [General] header, so it must end with a newline. Because
        // "Current Bookmark File" comes after the list, it falls inside [Bookmark List].
        Write_Settings("[General]\n" + general + File_List({{bookmarks, "Netscape"}}) +
                       "Current Bookmark File=" + bookmarks + "\n");
        Start();
    }
    // Empty until Start_With_Netscape runs.
    std::string bookmarks;
};

}  // namespace gui_test
