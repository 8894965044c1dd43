#pragma once

// The Netscape bookmark file the benchmarks read and write: 100,000 bookmarks
// in 2,000 nested folders named "Folder 1" to "Folder 2000" (about 22 MB).

#include <cstdint>
#include <string>

namespace bench_support {

constexpr int Groups = 400;           // top-level folders
constexpr int Chain = 5;              // each holds a chain of folders nested 5 deep
constexpr int Per_Folder = 50;        // bookmarks in each folder
constexpr int Before_Subfolder = 25;  // of which this many come before its subfolder
constexpr int Folders = Groups * Chain;

// Bookmarks as browsers export them: indented, with dates, an icon now and
// then, a description on every tenth.
inline std::string Netscape_Bookmark_File() {
    std::string text;
    text.reserve(22 * 1024 * 1024);
    const auto line = [&text](int depth, const std::string& s) {
        text.append(static_cast<std::size_t>(depth) * 4, ' ');
        text += s;
        text += '\n';
    };
    std::uint32_t seed = 1998;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    int bookmark = 0;
    int folder = 0;
    const auto bookmarks = [&](int depth, int count) {
        for (int i = 0; i < count; ++i, ++bookmark) {
            const std::string n = std::to_string(bookmark);
            const std::string date = std::to_string(1400000000 + bookmark * 97);
            std::string anchor = "<DT><A HREF=\"https://www.example-" + std::to_string(next(5000)) + ".com/articles/" +
                                 n + "/index.html?ref=bookmarks&amp;id=" + n + "\" ADD_DATE=\"" + date + "\"";
            if (bookmark % 50 == 0) anchor += " ICON=\"data:image/png;base64," + std::string(600, 'A') + "\"";
            line(depth,
                 anchor + ">Bookmark " + n + ": an article worth keeping " + std::string(next(40), 'x') + "</A>");
            if (bookmark % 10 == 0) line(depth, "<DD>Why bookmark " + n + " matters " + std::string(next(60), 'd'));
        }
    };
    line(0, "<!DOCTYPE NETSCAPE-Bookmark-file-1>");
    line(0, "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">");
    line(0, "<TITLE>Bookmarks</TITLE>");
    line(0, "<H1>Bookmarks</H1>");
    line(0, "<DL><p>");
    for (int group = 0; group < Groups; ++group) {
        for (int level = 0; level < Chain; ++level) {
            ++folder;
            line(level + 1, "<DT><H3 ADD_DATE=\"1400000000\" LAST_MODIFIED=\"1400000000\">Folder " +
                                std::to_string(folder) + "</H3>");
            line(level + 1, "<DL><p>");
            bookmarks(level + 2, Before_Subfolder);
        }
        for (int level = Chain - 1; level >= 0; --level) {
            bookmarks(level + 2, Per_Folder - Before_Subfolder);
            line(level + 1, "</DL><p>");
        }
    }
    line(0, "</DL><p>");
    return text;
}

}  // namespace bench_support
