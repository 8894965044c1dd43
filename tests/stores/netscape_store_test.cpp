#include "stores/netscape.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "core/version.h"
#include "stores/formats.h"
#include "stores/netscape_charset.h"
#include "stores/record_rewrite.h"
#include "stores/store_dispatch.h"
#include "stores/store_procedures.h"
#include "tests/stores/duplicate_question.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/folder_names.h"
#include "tests/support/run_error_of.h"
#include "tests/support/store_services.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Error_Of;
using test_support::Exists;
using test_support::Expect_Duplicate_Question;
using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Temporary_Files;
using test_support::Write_Bytes;

const std::string Entry = "<DT><A HREF=\"http://new.example/\" ADD_DATE=\"0\" LAST_VISIT=\"0\">New</A>";
const std::string Not_Found_Tail = "' header not found in Bookmark File.\n\nURL cannot be added.";

std::string Fixture_Bytes(const std::string& name) {
    return Read_Bytes(std::string(MARKSTOW_TEST_FIXTURES) + "/netscape/" + name);
}

// The file's lines without their endings, empty lines left out.
std::vector<std::string> Non_Empty_Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& ending) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + ending;
    return bytes;
}

// The fixture's lines with new lines put before the line at `at`.
std::string Expected_With(const std::vector<std::string>& lines, std::size_t at,
                          const std::vector<std::string>& inserted, const std::string& ending = "\n") {
    std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), inserted.begin(), inserted.end());
    out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end());
    return Joined(out, ending);
}

// One test's services, a copy of a bookmark file and the state that points at it.
struct Netscape_File {
    Store_Services services;
    stores::Store_Context context = services.Context();
    stores::Bookmark_State state;
    std::string path = services.dir.File("bookmark.htm");

    explicit Netscape_File(const std::string& bytes, const std::string& folder = "Top Level of Listing") {
        Write_Bytes(path, bytes);
        state.Current_File = path;
        state.Current_Section = folder;
        state.Current_Format = "Netscape";
        state.Format_Flags = stores::Find_Format("Netscape")->flags;
    }
    void Write(const std::string& entry, const std::string& folder) {
        stores::Write_URL_to_Netscape(context, state, entry, path, folder);
    }
    std::string Bytes() const { return Read_Bytes(path); }
};

// Where an entry lands in tests/fixtures/netscape/nested.htm (index of the
// non-empty line it goes before), with new bookmarks first and last.
struct Placement {
    std::string folder;
    std::size_t first_at;
    std::size_t last_at;
};

const std::vector<Placement> Nested_Placements = {
    {"Top Level of Listing", 5, 32},
    // The earlier "Old News" does not take it; last: after its last subfolder,
    // just before its own "</DL><p>".
    {"News", 11, 22},
    {"NEWS", 11, 22},
    {std::string("News\0\0", 6), 11, 22},  // a folder read from a registry buffer
    {"Old News", 7, 8},
    {"Local", 14, 18},
    {"Deep", 17, 17},
    {"World", 21, 21},
    {"A & B", 25, 25},
    {"a & b", 25, 25},
    {"mixed case", 28, 29},
};

TEST(Netscape_Placement, EachFolderInBothOrderModes) {
    const std::vector<std::string> lines = Non_Empty_Lines(Fixture_Bytes("nested.htm"));
    ASSERT_EQ(lines.size(), 33u);
    for (const auto& placement : Nested_Placements) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE("folder '" + placement.folder + "', new bookmarks " + (first ? "first" : "last"));
            Netscape_File file(Fixture_Bytes("nested.htm"));
            file.services.options.New_Bookmarks_First = first;
            file.Write(Entry, placement.folder);
            EXPECT_FALSE(file.state.Write_Failed);
            EXPECT_TRUE(file.services.dialogs.shown.empty());
            EXPECT_EQ(file.Bytes(), Expected_With(lines, first ? placement.first_at : placement.last_at, {Entry}));
            EXPECT_TRUE(Temporary_Files(file.services.dir.Path()).empty());
        }
    }
}

TEST(Netscape_Placement, TopLevelOfANewFileInBothModes) {
    for (const bool first : {true, false}) {
        Store_Services services;
        auto context = services.Context();
        services.options.New_Bookmarks_First = first;
        const std::string path = services.dir.File("new.htm");
        ASSERT_EQ(stores::Create_New_Netscape_File(context, path, "My Links"), 0);
        const std::vector<std::string> template_lines = {
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>",
            "<!-- This file was generated by Markstow. -->",
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
            "<html>",
            "<head>",
            "<title>My Links</title>",
            "</head>",
            "<body>",
            "<H1>My Links</H1>",
            " ",
            "<DL><p> ",
            "</DL><p>",
            "<HR>",
            "This bookmark file was created by Markstow " + core::Version_Text(),
            "</body>",
        };
        // The record's own line end leaves one empty line at the end.
        ASSERT_EQ(Read_Bytes(path), Joined(template_lines, "\r\n") + "\r\n");

        stores::Bookmark_State state;
        stores::Write_URL_to_Netscape(context, state, Entry, path, "Top Level of Listing");
        EXPECT_FALSE(state.Write_Failed);
        EXPECT_EQ(Read_Bytes(path), Expected_With(template_lines, 11, {Entry}, "\r\n"));
    }
}

// Some browsers list the top level without a <DL> around it: its first <DL>
// is then the first folder's, and the top level ends where the page does.
TEST(Netscape_Placement, TopLevelWithoutAnOuterListStaysOutsideEveryFolder) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string folder;
        std::size_t first_at;
        std::size_t last_at;
    };
    const std::vector<std::string> rootless = Non_Empty_Lines(Fixture_Bytes("rootless.htm"));
    ASSERT_EQ(rootless.size(), 18u);
    const std::vector<std::string> to_the_end(rootless.begin(), rootless.end() - 1);
    const std::vector<Case> cases = {
        {"before the first item, or before the end of the page", rootless, "Top Level of Listing", 5, 17},
        {"no end of the page: at the end of the file", to_the_end, "Top Level of Listing", 5, 17},
        {"links only, no folder",
         {"<H1>Links</H1>", "<DT><A HREF=\"http://a.example/\">A</A>", "</BODY>", "</HTML>"},
         "Top Level of Listing",
         1,
         2},
        {"its folders still take their own", rootless, "Favorites", 7, 12},
        {"a subfolder", rootless, "Inner", 10, 11},
        {"an empty folder", rootless, "Empty", 15, 15},
        // An outer list whose first item shares its line: Netscape_Shared_Lines.
    };
    for (const auto& c : cases) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (first ? ", new bookmarks first" : ", new bookmarks last"));
            Netscape_File file(Joined(c.lines, "\n"));
            file.services.options.New_Bookmarks_First = first;
            file.Write(Entry, c.folder);
            EXPECT_FALSE(file.state.Write_Failed);
            EXPECT_TRUE(file.services.dialogs.shown.empty());
            EXPECT_EQ(file.Bytes(), Expected_With(c.lines, first ? c.first_at : c.last_at, {Entry}));
        }
    }
}

// Browsers go by the tags, not the lines: a file may share a line among its
// tags, or hold its whole listing on one line. The entry goes into the chosen
// list all the same, on lines of its own that end as the file's lines do, and
// the file's other bytes stay as they were.
TEST(Netscape_Shared_Lines, EntryLandsInTheChosenListWhateverTheLineBreaks) {
    const std::string split_entry = Entry + "\r\n<DD>Its description";
    struct Case {
        const char* what;
        std::string folder;
        bool first;
        std::string entry;
        std::string before;  // "|" stands for the file's line ending
        std::string after;   // "@" for the entry's lines, each ended so
    };
    const std::string one_line =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1><TITLE>B</TITLE><H1>B</H1><DL><p><DT><H3>Reading</H3><DL><p>"
        "<DT><A HREF=\"http://a/\">A</A></DL><p></DL><p>|";
    const std::string header_shares =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>|<TITLE>B</TITLE>|<DL><p><DT><H3>Reading</H3>|"
        "<DL><p>|<DT><A HREF=\"http://a/\">A</A>|</DL><p>|</DL><p>|";
    const std::string pinboard =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>|<TITLE>Pinboard</TITLE>|"
        "<DL><p><DT><A HREF=\"http://a/\">A</A>|<DT><A HREF=\"http://b/\">B</A>|</DL></p>|";
    const std::string outer = "<H1>B</H1>|<DL><p><DT><A HREF=\"http://a.example/\">A</A>|</DL><p>|</HTML>|";
    const std::string blanks = "<DL><p>|  <DT><H3>R</H3> <DL><p>  <DT><A HREF=\"x\">X</A>  </DL><p>|</DL><p>|";
    const std::vector<Case> cases = {
        {"all on one line, last", "Reading", false, split_entry, one_line,
         "<!DOCTYPE NETSCAPE-Bookmark-file-1><TITLE>B</TITLE><H1>B</H1><DL><p><DT><H3>Reading</H3><DL><p>"
         "<DT><A HREF=\"http://a/\">A</A>|@</DL><p></DL><p>|"},
        {"all on one line, first", "Reading", true, Entry, one_line,
         "<!DOCTYPE NETSCAPE-Bookmark-file-1><TITLE>B</TITLE><H1>B</H1><DL><p><DT><H3>Reading</H3><DL><p>|@"
         "<DT><A HREF=\"http://a/\">A</A></DL><p></DL><p>|"},
        {"all on one line, top level last", "Top Level of Listing", false, Entry, one_line,
         "<!DOCTYPE NETSCAPE-Bookmark-file-1><TITLE>B</TITLE><H1>B</H1><DL><p><DT><H3>Reading</H3><DL><p>"
         "<DT><A HREF=\"http://a/\">A</A></DL><p>|@</DL><p>|"},
        {"all on one line, top level first", "Top Level of Listing", true, Entry, one_line,
         "<!DOCTYPE NETSCAPE-Bookmark-file-1><TITLE>B</TITLE><H1>B</H1><DL><p>|@<DT><H3>Reading</H3><DL><p>"
         "<DT><A HREF=\"http://a/\">A</A></DL><p></DL><p>|"},
        {"header on the outer list's line, last", "Reading", false, Entry, header_shares,
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>|<TITLE>B</TITLE>|<DL><p><DT><H3>Reading</H3>|<DL><p>|"
         "<DT><A HREF=\"http://a/\">A</A>|@</DL><p>|</DL><p>|"},
        {"header on the outer list's line, first", "Reading", true, Entry, header_shares,
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>|<TITLE>B</TITLE>|<DL><p><DT><H3>Reading</H3>|<DL><p>|@"
         "<DT><A HREF=\"http://a/\">A</A>|</DL><p>|</DL><p>|"},
        {"Pinboard, first", "Top Level of Listing", true, Entry, pinboard,
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>|<TITLE>Pinboard</TITLE>|<DL><p>|@<DT><A HREF=\"http://a/\">A</A>|"
         "<DT><A HREF=\"http://b/\">B</A>|</DL></p>|"},
        {"Pinboard, last", "Top Level of Listing", false, Entry, pinboard,
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>|<TITLE>Pinboard</TITLE>|<DL><p><DT><A HREF=\"http://a/\">A</A>|"
         "<DT><A HREF=\"http://b/\">B</A>|@</DL></p>|"},
        // An outer list whose first item shares its line is an outer list all the same.
        {"outer list, first", "Top Level of Listing", true, Entry, outer,
         "<H1>B</H1>|<DL><p>|@<DT><A HREF=\"http://a.example/\">A</A>|</DL><p>|</HTML>|"},
        {"outer list, last", "Top Level of Listing", false, Entry, outer,
         "<H1>B</H1>|<DL><p><DT><A HREF=\"http://a.example/\">A</A>|@</DL><p>|</HTML>|"},
        // The blanks before an item stay with it.
        {"blanks between the tags, first", "R", true, Entry, blanks,
         "<DL><p>|  <DT><H3>R</H3> <DL><p>|@  <DT><A HREF=\"x\">X</A>  </DL><p>|</DL><p>|"},
        {"blanks between the tags, last", "R", false, Entry, blanks,
         "<DL><p>|  <DT><H3>R</H3> <DL><p>  <DT><A HREF=\"x\">X</A>|@  </DL><p>|</DL><p>|"},
    };
    const auto spelled = [](std::string text, const std::string& ending, const std::string& entry) {
        std::string lines;
        stores::For_Each_Line(entry, [&](std::string_view line) { lines += std::string(line) + ending; });
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + lines.size()))
            text.replace(at, 1, lines);
        for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + ending.size()))
            text.replace(at, 1, ending);
        return text;
    };
    for (const auto& c : cases) {
        for (const std::string ending : {"\n", "\r\n"}) {
            SCOPED_TRACE(std::string(c.what) + (ending == "\n" ? ", LF" : ", CR LF"));
            Netscape_File file(spelled(c.before, ending, ""), c.folder);
            file.services.options.New_Bookmarks_First = c.first;
            file.Write(c.entry, c.folder);
            EXPECT_FALSE(file.state.Write_Failed);
            EXPECT_TRUE(file.services.dialogs.shown.empty());
            EXPECT_EQ(file.Bytes(), spelled(c.after, ending, c.entry));
        }
    }
}

// Every header is listed, at the depth of the lists around it, however the
// tags share their lines; names and lists may run over lines.
TEST(Netscape_Shared_Lines, FoldersAreListedByTheirTags) {
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> cases = {
        {"<DL><p><DT><H3>A</H3><DL><p><DT><H3>B</H3><DL><p></DL><p></DL><p><DT><H3>C</H3><DL><p></DL><p></DL><p>\n",
         {{"A", 0}, {"B", 1}, {"C", 0}}},
        {"<DL><p><DT><H3>Reading</H3>\n<DL><p>\n</DL><p><DT><H3 ADD_DATE=\"1\"\n FOLDED>Two\nlines</H3><DL\n>\n"
         "<!-- <DT><H3>Hidden</H3> -->\n</DL></DL>\n",
         {{"Reading", 0}, {"Two lines", 0}}},
    };
    for (const auto& [bytes, expected] : cases) {
        Netscape_File file(bytes);
        stores::Folder_List folders;
        ASSERT_EQ(stores::Read_Headers(file.context, file.state, folders), stores::Headers_Result::Listed);
        std::vector<std::pair<std::string, int>> listed;
        for (std::size_t i = 1; i < folders.size(); ++i) listed.emplace_back(folders[i].Text, folders[i].Level);
        EXPECT_EQ(listed, expected) << bytes;
        // Each folder listed takes a bookmark.
        for (const auto& [name, level] : expected) {
            Netscape_File again(bytes, name);
            again.Write(Entry, name);
            EXPECT_FALSE(again.state.Write_Failed) << name;
        }
    }
}

// A place the entry cannot be put with certainty is refused, and the file is
// left byte for byte: a header without a list after it, a list that never ends.
TEST(Netscape_Shared_Lines, NoSurePlaceIsRefusedAndTheFileKept) {
    struct Case {
        std::string bytes;
        std::string folder;
        std::vector<bool> modes;  // New_Bookmarks_First
        std::string reason;
    };
    const std::string no_list = "' is not followed by a list (<DL>) of its items, so nothing can be filed in it.";
    const std::vector<Case> cases = {
        {"<DL><p>\r\n<DT><H3>Empty</H3>\r\n<DT><A HREF=\"http://a/\">A</A>\r\n</DL><p>\r\n",
         "Empty",
         {true, false},
         "the header of the folder 'Empty" + no_list},
        {"<DL><p><DT><H3>Empty</H3><DT><H3>Next</H3><DL><p></DL><p></DL><p>\n",
         "Empty",
         {true, false},
         "the header of the folder 'Empty" + no_list},
        {"<DL><p>\n<DT><H3>Empty</H3>\n</DL><p>\n",
         "Empty",
         {true, false},
         "the header of the folder 'Empty" + no_list},
        {"<DL><p>\n<DT><H3>Open</H3><DL><p><DT><A HREF=\"http://a/\">A</A>\n\n",
         "Open",
         {false},
         "the list of the folder 'Open' has no end (</DL>), so the last place in it is not known."},
        {"<H1>B</H1>\n<DL><p><DT><A HREF=\"http://a/\">A</A>\n",
         "Top Level of Listing",
         {false},
         "the list of the folder 'Top Level of Listing' has no end (</DL>), so the last place in it is not known."},
    };
    for (const auto& c : cases) {
        for (const bool first : c.modes) {
            SCOPED_TRACE(c.bytes + (first ? ", first" : ", last"));
            Netscape_File file(c.bytes, c.folder);
            file.services.options.New_Bookmarks_First = first;
            file.Write(Entry, c.folder);
            EXPECT_TRUE(file.state.Write_Failed);
            EXPECT_EQ(file.services.dialogs.Texts(),
                      std::vector<std::string>{"The entry cannot be added to " + file.path + ":\n" + c.reason});
            EXPECT_EQ(file.Bytes(), c.bytes);
            EXPECT_TRUE(Temporary_Files(file.services.dir.Path()).empty());
        }
    }
}

// The file is read in chunks of whole lines, and a CR LF may be split between
// two of them: wherever the split falls near the place, the entry goes there
// and every line, empty lines dropped, keeps its ending.
TEST(Netscape_Shared_Lines, ReadingInChunksMovesNothing) {
    constexpr std::size_t chunk = 128 * 1024;  // what a file is read by
    std::vector<std::string> head = {"<DL><p>"};
    std::size_t size = 9;
    for (int i = 0; size < chunk - 200; ++i) {
        head.push_back("<DT><A HREF=\"http://filler.example/" + std::to_string(i) + "\">Filler</A>");
        size += head.back().size() + 2;
    }
    // One more line puts the CR that ends the folder's "<DL><p>" line (after
    // `pad` blanks) at `pad` bytes from 7 before the chunk's end.
    head.push_back("<DT><A HREF=\"http://filler.example/\">" + std::string(chunk - 32 - size - 41, 'x') + "</A>");
    head.push_back("<DT><H3>F</H3>");
    for (std::size_t pad = 0; pad <= 12; ++pad) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE("pad " + std::to_string(pad) + (first ? ", first" : ", last"));
            std::vector<std::string> lines = head;
            lines.insert(lines.end(), {std::string(pad, ' ') + "<DL><p>", "", "<DT><A HREF=\"http://f/\">F</A>",
                                       "</DL><p>", "</DL><p>"});
            const std::string bytes = Joined(lines, "\r\n");
            ASSERT_EQ(bytes.find("<DL><p>\r\n\r\n") + 7, chunk - 7 + pad);
            Netscape_File file(bytes, "F");
            file.services.options.New_Bookmarks_First = first;
            file.Write(Entry, "F");
            EXPECT_FALSE(file.state.Write_Failed);
            const std::vector<std::string> kept = Non_Empty_Lines(bytes);
            const std::string expected = Expected_With(kept, kept.size() - (first ? 3 : 2), {Entry}, "\r\n");
            const std::string written = file.Bytes();
            const auto differ = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
            EXPECT_TRUE(written == expected) << "differs at byte " << (differ.first - written.begin()) << " of "
                                             << written.size() << ": ..." << std::string(differ.first, written.end());
        }
    }
}

TEST(Netscape_New_File, TitleIsEscapedAndAnExistingFileIsNeverAppendedTo) {
    Store_Services services;
    auto context = services.Context();
    const std::string path = services.dir.File("new.htm");
    ASSERT_EQ(stores::Create_New_Bookmark_File(context, path, "Tom & Jerry <links>", "Netscape"), 0);
    const std::vector<std::string> lines = Non_Empty_Lines(Read_Bytes(path));
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[5], "<title>Tom &amp; Jerry &lt;links&gt;</title>");
    EXPECT_EQ(lines[8], "<H1>Tom &amp; Jerry &lt;links&gt;</H1>");

    const std::string before = Read_Bytes(path);
    EXPECT_NE(stores::Create_New_Bookmark_File(context, path, "Again", "Netscape"), 0);
    EXPECT_EQ(Read_Bytes(path), before);

    EXPECT_EQ(stores::Create_New_Netscape_File(context, services.dir.File("no/such/folder/new.htm"), "X"),
              core::Err_Path_Not_Found);
}

TEST(Netscape_Folders, ListedWithTheirLevelsAndEntitiesDecoded) {
    Netscape_File file(Fixture_Bytes("nested.htm"));
    stores::Folder_List folders;
    ASSERT_EQ(stores::Read_Headers(file.context, file.state, folders), stores::Headers_Result::Listed);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Top Level of Listing", 0},
        {"Old News", 0},
        {"News", 0},
        {"Local", 1},
        {"Deep", 2},
        {"World", 1},
        {"A & B", 0},
        {"Mixed Case", 0},
    };
    ASSERT_EQ(folders.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(folders[i].Text, expected[i].first);
        EXPECT_EQ(folders[i].Level, expected[i].second);
    }
    EXPECT_EQ(file.Bytes(), Fixture_Bytes("nested.htm"));
}

// No folder places nothing, and says so: a save must not look done when it was not.
TEST(Netscape_Folders, EmptyFolderNameIsRefusedAndWritesNothing) {
    for (const std::string& folder : {std::string(), std::string("\0\0\0", 3)}) {
        Netscape_File file(Fixture_Bytes("nested.htm"));
        file.Write(Entry, folder);
        EXPECT_TRUE(file.state.Write_Failed);
        ASSERT_EQ(file.services.dialogs.shown.size(), 1u);
        EXPECT_EQ(file.services.dialogs.shown[0].text, "'' header not found in Bookmark File.\n\nURL cannot be added.");
        EXPECT_EQ(file.Bytes(), Fixture_Bytes("nested.htm")) << "not even the empty lines go";
    }
}

TEST(Netscape_Entry, PlainAndSplitTextsWithEscapes) {
    struct Case {
        bool split;
        bool no_add_date;
        std::string url, name, description;
        std::string entry;
    };
    const std::vector<Case> cases = {
        {false, false, "http://a.example/", "ignored", "A page",
         "<DT><A HREF=\"http://a.example/\" ADD_DATE=\"857916309\" LAST_VISIT=\"0\">A page</A>"},
        {false, true, "http://a.example/", "", "A page",
         "<DT><A HREF=\"http://a.example/\" ADD_DATE=\"0\" LAST_VISIT=\"0\">A page</A>"},
        {true, false, "http://a.example/", "Its name", "Its description",
         "<DT><A HREF=\"http://a.example/\" ADD_DATE=\"857916309\" LAST_VISIT=\"0\">Its name</A>\r\n"
         "<DD>Its description"},
        // Titles take character references; the address keeps a raw "&" and
        // percent-encodes only what a quoted attribute cannot hold.
        {false, false, "http://q.example/?a=1&b=\"2\"<3>", "", "Tom & \"Jerry\" <best>",
         "<DT><A HREF=\"http://q.example/?a=1&b=%222%22%3C3%3E\" ADD_DATE=\"857916309\" LAST_VISIT=\"0\">"
         "Tom &amp; &quot;Jerry&quot; &lt;best&gt;</A>"},
        {true, true, "http://q.example/?x&y", "R&D <lab>", "\"quoted\" & more",
         "<DT><A HREF=\"http://q.example/?x&y\" ADD_DATE=\"0\" LAST_VISIT=\"0\">R&amp;D &lt;lab&gt;</A>\r\n"
         "<DD>&quot;quoted&quot; &amp; more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Store_Services services;
        services.options.Netscape_Name_Description_Split = c.split;
        services.options.Netscape_No_Add_Date = c.no_add_date;
        stores::Bookmark_State state;
        state.Current_Format = "Netscape";
        state.Bookmark_URL = c.url;
        state.Bookmark_Name = c.name;
        state.Bookmark_Description = c.description;
        EXPECT_EQ(stores::Entry_Text(services.Context(), state), c.entry);
    }
}

TEST(Netscape_Entry, AddDateIsTrueUnixTimeNotLocalTime) {
    Store_Services services;
    services.clock.unix_time = 10;
    services.clock.local = {1970, 1, 1, 2, 0, 10, 4};  // a zone two hours east
    stores::Bookmark_State state;
    state.Current_Format = "Netscape";
    state.Bookmark_URL = "http://a.example/";
    state.Bookmark_Description = "A";
    EXPECT_EQ(stores::Entry_Text(services.Context(), state),
              "<DT><A HREF=\"http://a.example/\" ADD_DATE=\"10\" LAST_VISIT=\"0\">A</A>");
}

TEST(Netscape_Entry, SplitEntryBecomesTwoLinesAndPlainOneThroughTheDispatch) {
    const std::vector<std::string> lines = Non_Empty_Lines(Fixture_Bytes("nested.htm"));
    for (const bool split : {true, false}) {
        Netscape_File file(Fixture_Bytes("nested.htm"), "Local");
        file.services.options.Netscape_Name_Description_Split = split;
        file.state.Bookmark_URL = "http://b.example/?p=1&q=2";
        file.state.Bookmark_Name = "B name";
        file.state.Bookmark_Description = "B & description";
        stores::Write_URL_to_Bookmark(file.context, file.state);
        EXPECT_FALSE(file.state.Write_Failed);
        const std::string anchor = "<DT><A HREF=\"http://b.example/?p=1&q=2\" ADD_DATE=\"857916309\" LAST_VISIT=\"0\">";
        const std::vector<std::string> inserted =
            split ? std::vector<std::string>{anchor + "B name</A>", "<DD>B &amp; description"}
                  : std::vector<std::string>{anchor + "B &amp; description</A>"};
        EXPECT_EQ(file.Bytes(), Expected_With(lines, 18, inserted));
    }
}

TEST(Netscape_Entry, FoldersAndSeparatorsGoWhereABookmarkWould) {
    const std::vector<std::string> lines = Non_Empty_Lines(Fixture_Bytes("nested.htm"));
    for (const bool first : {true, false}) {
        Netscape_File file(Fixture_Bytes("nested.htm"), "News");
        file.services.options.New_Bookmarks_First = first;
        file.services.options.Netscape_No_Add_Date = true;  // folders keep their real date anyway
        stores::Add_Header(file.context, file.state, "R&D <x>");
        EXPECT_FALSE(file.state.Write_Failed);
        const std::size_t at = first ? 11 : 22;
        const std::vector<std::string> folder = {"<DT><H3 ADD_DATE=\"857916309\">R&amp;D &lt;x&gt;</H3>", "<DL><p>",
                                                 "</DL><p>"};
        ASSERT_EQ(file.Bytes(), Expected_With(lines, at, folder));

        // The new folder is listed by its own name and takes bookmarks.
        stores::Folder_List folders;
        stores::Read_Headers(file.context, file.state, folders);
        bool listed = false;
        for (const auto& f : folders) listed = listed || (f.Text == "R&D <x>" && f.Level == 1);
        EXPECT_TRUE(listed);
        file.Write(Entry, "R&D <x>");
        std::vector<std::string> with_folder = Non_Empty_Lines(Expected_With(lines, at, folder));
        EXPECT_EQ(file.Bytes(), Expected_With(with_folder, at + 2, {Entry}));

        Netscape_File separated(Fixture_Bytes("nested.htm"), "Local");
        separated.services.options.New_Bookmarks_First = first;
        stores::Add_Separator(separated.context, separated.state);
        EXPECT_FALSE(separated.state.Write_Failed);
        EXPECT_EQ(separated.Bytes(), Expected_With(lines, first ? 14 : 18, {"<HR>"}));
    }
}

TEST(Netscape_Entry, AFolderNeedsADescription) {
    for (const std::string name : {"", " "}) {
        Netscape_File file(Fixture_Bytes("nested.htm"), "News");
        stores::Add_Header(file.context, file.state, name);
        EXPECT_TRUE(file.state.Write_Failed);
        ASSERT_EQ(file.services.dialogs.shown.size(), 1u);
        const auto& shown = file.services.dialogs.shown[0];
        EXPECT_EQ(shown.text, "A Folder Description must be entered");
        EXPECT_EQ(shown.icon, platform::Icon::Exclamation);
        EXPECT_EQ(shown.help_context, 3100);
        EXPECT_EQ(file.Bytes(), Fixture_Bytes("nested.htm"));
    }
}

// The folder is not in the file: the entry is refused and the file is left
// exactly as it was, empty lines included, with no temporary file about.
TEST(Netscape_Refusal, HeaderNotFoundLeavesTheFileByteForByte) {
    struct Case {
        std::string bytes;
        std::string folder;
        std::function<void(Netscape_File&)> action;
    };
    const std::string crlf_file = "<DL><p>\r\n\r\n<DT><H3>Old News</H3>\r\n<DL><p>\r\n</DL><p>\r\n\r\n</DL><p>\r\n";
    const auto write = [](Netscape_File& f) { f.Write(Entry, f.state.Current_Section); };
    const auto add_folder = [](Netscape_File& f) { stores::Add_Header(f.context, f.state, "New folder"); };
    const auto add_separator = [](Netscape_File& f) { stores::Add_Separator(f.context, f.state); };
    const std::vector<Case> cases = {
        {crlf_file, "Missing", write},
        {crlf_file, "Missing", add_folder},
        {crlf_file, "Missing", add_separator},
        {crlf_file, "Old", write},  // only part of a folder's name
        {Fixture_Bytes("nested.htm"), "Nowhere", write},
        // Not a bookmark file at all: even the top level is not there.
        {"Just some text\n\nwith an empty line\n", "Top Level of Listing", write},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "Top Level of Listing", write},
    };
    for (const bool first : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("folder " + c.folder);
            Netscape_File file(c.bytes, c.folder);
            file.services.options.New_Bookmarks_First = first;
            c.action(file);
            EXPECT_TRUE(file.state.Write_Failed);
            ASSERT_EQ(file.services.dialogs.shown.size(), 1u);
            const auto& shown = file.services.dialogs.shown[0];
            EXPECT_EQ(shown.text, "'" + c.folder + Not_Found_Tail);
            EXPECT_EQ(shown.icon, platform::Icon::Critical);
            EXPECT_EQ(shown.help_context, 3460);
            EXPECT_EQ(shown.buttons, platform::Buttons::Ok);
            EXPECT_EQ(file.Bytes(), c.bytes);
            EXPECT_TRUE(Temporary_Files(file.services.dir.Path()).empty());
        }
    }
}

TEST(Netscape_Refusal, MessageNamesTheFolderWithoutItsTrailingNuls) {
    Netscape_File file(Fixture_Bytes("nested.htm"));
    file.Write(Entry, std::string("Gone\0\0", 6));
    ASSERT_EQ(file.services.dialogs.Texts(), std::vector<std::string>{"'Gone" + Not_Found_Tail});
}

TEST(Netscape_Line_Endings, EachFileKeepsItsOwnAndLosesItsEmptyLines) {
    const std::vector<std::string> lines = Non_Empty_Lines(Fixture_Bytes("nested.htm"));
    for (const std::string ending : {"\r\n", "\r", "\n"}) {
        SCOPED_TRACE(ending == "\r\n" ? "CR LF" : ending == "\r" ? "CR" : "LF");
        // Empty lines at the start, in the middle and at the end.
        std::string bytes = ending;
        for (std::size_t i = 0; i < lines.size(); ++i) bytes += lines[i] + ending + (i % 7 == 3 ? ending : "");
        bytes += ending;
        Netscape_File file(bytes, "Local");
        file.services.options.Netscape_Name_Description_Split = true;
        file.state.Bookmark_URL = "http://c.example/";
        file.state.Bookmark_Name = "C";
        file.state.Bookmark_Description = "See";
        stores::Write_URL_to_Bookmark(file.context, file.state);
        EXPECT_EQ(file.Bytes(),
                  Expected_With(
                      lines, 18,
                      {"<DT><A HREF=\"http://c.example/\" ADD_DATE=\"857916309\" LAST_VISIT=\"0\">C</A>", "<DD>See"},
                      ending));
    }
}

// A new folder ends with a "</DL><p>" line just like the closing line it goes
// before: the new lines take the file's ending, the old line keeps its own.
TEST(Netscape_Line_Endings, ANewFolderBeforeAnIdenticalClosingLine) {
    const std::string folder_lines = "<DT><H3 ADD_DATE=\"857916309\">New</H3>\n<DL><p>\n</DL><p>\n";
    struct Case {
        std::string section;
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"Top Level of Listing",  // no line end after the last line
         "<DL><p>\n<DT><A HREF=\"http://a.example/\">A</A>\n</DL><p>",
         "<DL><p>\n<DT><A HREF=\"http://a.example/\">A</A>\n" + folder_lines + "</DL><p>"},
        {"News",  // a CR LF line in a file of LF lines
         "<DL><p>\n<DT><H3>News</H3>\n<DL><p>\n</DL><p>\r\n</DL><p>\n",
         "<DL><p>\n<DT><H3>News</H3>\n<DL><p>\n" + folder_lines + "</DL><p>\r\n</DL><p>\n"},
    };
    for (const auto& c : cases) {
        Netscape_File file(c.before, c.section);
        stores::Add_Header(file.context, file.state, "New");
        EXPECT_FALSE(file.state.Write_Failed);
        EXPECT_EQ(file.Bytes(), c.after) << c.section;
    }
}

TEST(Netscape_Line_Endings, AOneMegabyteIconLineSurvives) {
    std::vector<std::string> lines = Non_Empty_Lines(Fixture_Bytes("nested.htm"));
    const std::string icon_line = "        <DT><A HREF=\"http://icon.example/\" ICON=\"data:image/png;base64," +
                                  std::string(1 << 20, 'Q') + "\">Icon</A>";
    lines.insert(lines.begin() + 11, icon_line);  // first in "News"
    Netscape_File file(Joined(lines, "\r\n"), "News");
    stores::Folder_List folders;
    stores::Read_Headers(file.context, file.state, folders);
    EXPECT_EQ(folders.size(), 8u);
    file.Write(Entry, "News");
    EXPECT_EQ(file.Bytes(), Expected_With(lines, 23, {Entry}, "\r\n"));
    file.services.options.New_Bookmarks_First = true;
    file.state.Bookmark_URL = "http://icon.example/";
    file.services.dialogs.answers = {platform::Answer::No};
    EXPECT_TRUE(stores::Duplcate_Netscape_URL(file.context, file.state));
}

TEST(Netscape_Failure, MissingFileOrFolderFailsTheWriteWithAnErrorNamingThePath) {
    Store_Services services;
    auto context = services.Context();
    stores::Bookmark_State state;
    Write_Bytes(services.dir.File("plain"), "a regular file\n");
    const std::vector<std::pair<std::string, int>> cases = {
        {services.dir.File("missing.htm"), core::Err_File_Not_Found},
        {services.dir.File("gone/bookmark.htm"), core::Err_Path_Not_Found},
        {services.dir.File("plain/bookmark.htm"), core::Err_Path_Not_Found},
    };
    for (const auto& [path, number] : cases) {
        state.Write_Failed = false;
        const auto error =
            Error_Of([&] { stores::Write_URL_to_Netscape(context, state, Entry, path, "Top Level of Listing"); });
        ASSERT_TRUE(error.has_value()) << path;
        EXPECT_EQ(error->Number(), number) << path;
        EXPECT_NE(error->Detail().find(path), std::string::npos) << error->Detail();
        EXPECT_TRUE(state.Write_Failed) << "the entry was not placed";
        EXPECT_FALSE(Exists(path));
    }
    EXPECT_TRUE(Temporary_Files(services.dir.Path()).empty());
    EXPECT_EQ(Read_Bytes(services.dir.File("plain")), "a regular file\n");
}

TEST(Netscape_Failure, AWriteFailingMidwayLeavesTheOldFileAndNoTemporary) {
    std::vector<std::string> lines = Non_Empty_Lines(Fixture_Bytes("nested.htm"));
    for (int i = 0; i < 3000; ++i)
        lines.insert(lines.begin() + 11, "        <DT><A HREF=\"http://many.example/" + std::to_string(i) +
                                             "\" ADD_DATE=\"1\">Bookmark number " + std::to_string(i) + "</A>");
    const std::string original = Joined(lines, "\n");
    ASSERT_GT(original.size(), 200000u);
    Netscape_File file(original, "World");
    std::optional<core::Run_Error> error;
    {
        test_support::File_Size_Limit limit(original.size() / 2);
        error = Error_Of([&] { file.Write(Entry, "World"); });
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Number(), core::Err_Disk_Full);
    EXPECT_EQ(file.Bytes(), original);
    EXPECT_TRUE(Temporary_Files(file.services.dir.Path()).empty());

    // With room again the same write goes through.
    file.Write(Entry, "World");
    EXPECT_EQ(file.Bytes(), Expected_With(lines, 3021, {Entry}));
}

// The process dies while the temporary file is half written: the bookmark file
// is the old one, and the next rewrite clears the stale temporary file away.
TEST(Netscape_Failure_DeathTest, KilledMidwayLeavesTheOldFile) {
    std::vector<std::string> lines = Non_Empty_Lines(Fixture_Bytes("nested.htm"));
    for (int i = 0; i < 3000; ++i)
        lines.insert(lines.begin() + 11, "        <DT><A HREF=\"http://many.example/" + std::to_string(i) + "\">" +
                                             std::to_string(i) + "</A>");
    const std::string original = Joined(lines, "\n");
    Netscape_File file(original, "World");
    const auto die_midway = [&] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit capped{original.size() / 2, original.size() / 2};
        ::setrlimit(RLIMIT_FSIZE, &capped);
        file.Write(Entry, "World");
        std::_Exit(0);
    };
    EXPECT_EXIT(die_midway(), ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(file.Bytes(), original);
    EXPECT_EQ(Temporary_Files(file.services.dir.Path()).size(), 1u) << "the dead writer's temporary file, beside it";
    file.Write(Entry, "World");  // the next save of the file removes it
    EXPECT_EQ(file.Bytes(), Expected_With(lines, 3021, {Entry}));
    EXPECT_TRUE(Temporary_Files(file.services.dir.Path()).empty());
}

const std::string Duplicates_File =
    "<DL><p>\n"
    "<dt><a href=\"http://lower.example/\">Lower case is not a bookmark line</a>\n"
    "<DT><A HREF=\"http://e.example/?a=1&amp;b=2\" ADD_DATE=\"1\">Entity &amp; title</A>\n"
    "<DT><A HREF=\"http://raw.example/?a=1&b=2\" ADD_DATE=\"1\">Raw</A>\n"
    "<DD>Raw description on its own line\n"
    "<DT><A HREF=\"http://held.example/\" ADD_DATE=\"1\">Held name</A> <DD>Held description\n"
    "<DT><A HREF=\"http://twice.example/\">First</A>\n"
    "<DT><A HREF=\"http://twice.example/\">Second</A>\n"
    "</DL><p>\n";

std::string Duplicate_Question(const std::string& url, const std::string& first, const std::string& second) {
    return "Bookmark \n" + url + " " + first + " " + second +
           "\nhas been found in your bookmark file\n\nAdd the duplicate URL?";
}

TEST(Netscape_Duplicates, QuestionTextAndAnswers) {
    struct Case {
        std::string url;
        std::string name;         // the anchor parser's first text field
        std::string description;  // its second
    };
    const std::vector<Case> cases = {
        {"http://e.example/?a=1&b=2", "", "Entity & title"},  // matched as the browser reads the HREF
        {"http://raw.example/?a=1&b=2", "", "Raw"},
        {"http://held.example/", "Held name", "Held description"},
        {"http://twice.example/", "", "First"},  // the first match only
    };
    for (const auto& c : cases) {
        for (const auto answer : {platform::Answer::Yes, platform::Answer::No}) {
            SCOPED_TRACE(c.url);
            Netscape_File file(Duplicates_File);
            file.state.Bookmark_URL = c.url;
            file.services.dialogs.answers = {answer};
            EXPECT_EQ(stores::Is_Duplicate_URL(file.context, file.state), answer == platform::Answer::No);
            ASSERT_EQ(file.services.dialogs.shown.size(), 1u);
            Expect_Duplicate_Question(file.services.dialogs.shown[0], Duplicate_Question(c.url, c.name, c.description));
        }
    }
}

TEST(Netscape_Duplicates, NoQuestionWithoutAnExactMatch) {
    for (const std::string url : {"http://lower.example/", "http://e.example/?a=1&amp;b=2",
                                  "HTTP://RAW.EXAMPLE/?a=1&b=2", "http://raw.example/", "http://nowhere.example/"}) {
        Netscape_File file(Duplicates_File);
        file.state.Bookmark_URL = url;
        EXPECT_FALSE(stores::Duplcate_Netscape_URL(file.context, file.state)) << url;
        EXPECT_TRUE(file.services.dialogs.shown.empty()) << url;
    }
}

// A line break can stand neither in an HREF nor in a name: the anchor and the
// folder header must each stay on one line, or no reader finds them again.
TEST(Netscape_Line_Breaks, URLKeepsItsBreaksEncodedAndTextsLoseThem) {
    const std::vector<std::string> lines = Non_Empty_Lines(Fixture_Bytes("nested.htm"));
    Netscape_File file(Fixture_Bytes("nested.htm"), "Local");
    file.services.options.Netscape_Name_Description_Split = true;
    file.services.options.Netscape_No_Add_Date = true;
    file.state.Bookmark_URL = "http://b.example/a\nb\r\nc\rd";
    file.state.Bookmark_Name = "Two\nlines";
    file.state.Bookmark_Description = "Its\r\ndescription";
    stores::Write_URL_to_Bookmark(file.context, file.state);
    EXPECT_FALSE(file.state.Write_Failed);
    EXPECT_EQ(file.Bytes(),
              Expected_With(
                  lines, 18,
                  {"<DT><A HREF=\"http://b.example/a%0Ab%0D%0Ac%0Dd\" ADD_DATE=\"0\" LAST_VISIT=\"0\">Two lines</A>",
                   "<DD>Its  description"}));

    file.services.dialogs.answers = {platform::Answer::No};
    EXPECT_TRUE(stores::Is_Duplicate_URL(file.context, file.state));
    ASSERT_EQ(file.services.dialogs.shown.size(), 1u);
    Expect_Duplicate_Question(file.services.dialogs.shown[0],
                              Duplicate_Question("http://b.example/a%0Ab%0D%0Ac%0Dd", "", "Two lines"));
}

TEST(Netscape_Line_Breaks, FolderNameWithABreakIsListedAgainAndTakesBookmarks) {
    for (const auto& [name, listed] : std::vector<std::pair<std::string, std::string>>{
             {"Two\nlines", "Two lines"}, {"Two\r\nlines", "Two  lines"}, {"Two\rlines", "Two lines"}}) {
        SCOPED_TRACE(listed);
        Netscape_File file(Fixture_Bytes("nested.htm"), "News");
        stores::Add_Header(file.context, file.state, name);
        EXPECT_FALSE(file.state.Write_Failed);
        const std::vector<std::string> lines = Non_Empty_Lines(Fixture_Bytes("nested.htm"));
        EXPECT_EQ(
            file.Bytes(),
            Expected_With(lines, 22, {"<DT><H3 ADD_DATE=\"857916309\">" + listed + "</H3>", "<DL><p>", "</DL><p>"}));

        stores::Folder_List folders;
        stores::Read_Headers(file.context, file.state, folders);
        bool found = false;
        for (const auto& f : folders) found = found || (f.Text == listed && f.Level == 1);
        EXPECT_TRUE(found);
        file.Write(Entry, listed);
        EXPECT_FALSE(file.state.Write_Failed);
    }
}

TEST(Netscape_Running, OnlyTheInstalledNetscapesOwnFile) {
    struct Case {
        std::string discovered;
        std::string current;
        std::vector<std::string> running;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"/n/bookmark.htm", "/n/bookmark.htm", {"netscape"}, true},
        {"/n/bookmark.htm", " /N/BOOKMARK.HTM ", {"NETSCAPE.EXE"}, true},
        {"/n/bookmark.htm", "/n/bookmark.htm", {"bash", "firefox"}, false},
        {"/n/bookmark.htm", "/n/bookmark.htm", {}, false},
        {"/n/bookmark.htm", "/other/bookmark.htm", {"netscape"}, false},
        {"", "/n/bookmark.htm", {"netscape"}, false},
    };
    for (const auto& c : cases) {
        Store_Services services;
        auto context = services.Context();
        context.Discovered.Netscape_File = c.discovered;
        services.processes.running = c.running;
        stores::Bookmark_State state;
        state.Current_File = c.current;
        EXPECT_EQ(stores::Is_Netscape_Running(context, state), c.expected) << c.current;
    }
}

TEST(Netscape_Running, FolderAndSeparatorAreRefusedWithoutTouchingTheFile) {
    Netscape_File file(Fixture_Bytes("nested.htm"), "News");
    file.context.Discovered.Netscape_File = file.path;
    file.services.processes.running = {"netscape"};
    stores::Add_Header(file.context, file.state, "New folder");
    EXPECT_TRUE(file.state.Write_Failed);
    stores::Add_Separator(file.context, file.state);
    EXPECT_TRUE(file.state.Write_Failed);
    const std::vector<std::string> expected = {
        "Netscape is running.\n\nCannot add new header to the Netscape bookmark file\n\n" + file.path +
            "\n\nPlease retry later.",
        "Netscape is running.\n\nCannot add a new separator to the Netscape bookmark file\n\n" + file.path +
            "\n\nPlease retry later.",
    };
    EXPECT_EQ(file.services.dialogs.Texts(), expected);
    for (const auto& shown : file.services.dialogs.shown) {
        EXPECT_EQ(shown.icon, platform::Icon::Exclamation);
        EXPECT_EQ(shown.help_context, 3240);
    }
    EXPECT_EQ(file.Bytes(), Fixture_Bytes("nested.htm"));
}

// Registry values the installed Netscape leaves, and its prefs.js.
struct Installed_Netscape {
    Store_Services services;
    stores::Store_Context context = services.Context();

    void Set(const std::string& key, const std::string& name, const std::string& text) {
        services.registry.values[{key, name}] = {platform::Registry_Type::String, text, 0};
    }
    void User(const std::string& prefs_line) {
        Set("Software\\Netscape\\Netscape Navigator\\Users", "CurrentUser", "joe ");
        Set("Software\\Netscape\\Netscape Navigator\\Users\\joe", "DirRoot", " " + services.dir.Path() + " ");
        Write_Bytes(services.dir.File("prefs.js"),
                    "// Mozilla User Preferences\r\n"
                    "user_pref(\"browser.cache.disk_cache_size\", 7680);\r\n" +
                        prefs_line + "\r\n");
    }
};

TEST(Netscape_Discovery, BookmarkLocationFromPrefsAndTheNewItemFolder) {
    Installed_Netscape netscape;
    const std::string bookmarks = netscape.services.dir.File("bookmark.htm");
    netscape.User("user_pref(\"BROWSER.bookmark_location\", \"" + bookmarks + "\");");
    Write_Bytes(bookmarks,
                "<DL><p>\n<DT><H3 ADD_DATE=\"1\">Other</H3>\n"
                "<DT><H3 ADD_DATE=\"2\" NEWITEMHEADER>New &amp; Noted </H3>\n</DL><p>\n");
    std::string path = "stale", folder = "stale";
    stores::Find_Netscape_Files_32(netscape.context, path, folder);
    EXPECT_EQ(path, bookmarks);
    EXPECT_EQ(folder, "New & Noted");
}

TEST(Netscape_Discovery, WindowsPathInPrefsLosesItsDoubledBackslashes) {
    Installed_Netscape netscape;
    netscape.User("user_pref(\"browser.bookmark_location\", \"C:\\\\Program Files\\\\Netscape\\\\bookmark.htm\");");
    std::string path, folder;
    stores::Find_Netscape_Files_32(netscape.context, path, folder);
    EXPECT_EQ(path, "C:\\Program Files\\Netscape\\bookmark.htm");
}

TEST(Netscape_Discovery, BookmarkListKeyWhenPrefsSayNothing) {
    for (const bool with_user : {false, true}) {
        Installed_Netscape netscape;
        if (with_user) netscape.User("user_pref(\"browser.startup.page\", 1);");
        const std::string list = "Software\\Netscape\\Netscape Navigator\\Bookmark List";
        netscape.Set(list, "File Location", " /home/joe/.netscape/bookmarks.html ");
        netscape.Set(list, "Add URLs Under", " Saved Links ");
        std::string path, folder;
        stores::Find_Netscape_Files_32(netscape.context, path, folder);
        EXPECT_EQ(path, "/home/joe/.netscape/bookmarks.html");
        EXPECT_EQ(folder, "Saved Links");
    }
    Installed_Netscape nothing;
    std::string path = "stale", folder = "kept";
    stores::Find_Netscape_Files_32(nothing.context, path, folder);
    EXPECT_EQ(path, "");
}

// Browsers import a bookmark file whose doctype follows other markup, or that
// has none but lists bookmarks; the check must take those and still refuse
// files of other kinds. Each file is checked as registration and the command
// line check it, through the head of the file on disk.
TEST(Netscape_Format_Check, TakesWhatBrowsersImportAndRefusesOtherFiles) {
    const std::string not_netscape =
        "is not a Netscape bookmark file: it does not start with <!DOCTYPE NETSCAPE-Bookmark-file-1>";
    const std::string list = "<DL><p>\n    <DT><A HREF=\"http://a.example/\" ADD_DATE=\"0\">A</A>\n</DL><p>\n";
    const struct {
        const char* shape;
        std::string bytes;
        std::string problem;  // "" when taken
    } cases[] = {
        {"Internet Explorer for the Mac: <HTML> first, CR line ends",
         "<HTML>\r<!DOCTYPE NETSCAPE-Bookmark-file-1>\r<!-- This is an automatically generated file.\r"
         "It will be read and overwritten.\rDo Not Edit! -->\r<TITLE>Bookmarks</TITLE>\r<H1>Bookmarks</H1>\r"
         "<DL><p>\r<DT><A HREF=\"http://a.example/\" ADD_DATE=\"0\">A</A>\r</DL><p>\r</HTML>\r",
         ""},
        {"doctype in lower case", "<!doctype netscape-bookmark-file-1>\n<title>Bookmarks</title>\n" + list, ""},
        {"blanks, a comment and <META> before the doctype",
         "\xEF\xBB\xBF\n\n<!-- exported -->\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
         "<!DOCTYPE  NETSCAPE-Bookmark-file-1 >\n" +
             list,
         ""},
        {"no doctype, a list of bookmarks",
         "<HTML><HEAD><TITLE>Bookmarks</TITLE></HEAD>\n<BODY>\n<H1>Bookmarks</H1>\n" + list + "</BODY></HTML>\n", ""},
        {"no doctype, a list that starts with a folder",
         "<html>\n<dl>\n<dt><h3 ADD_DATE=\"0\">News</h3>\n<dl><p>\n</dl><p>\n</dl>\n</html>\n", ""},
        {"a reading list of <ul> links",
         "<!DOCTYPE html>\n<html>\n<head><title>Reading list</title></head>\n<body>\n<h1>To read</h1>\n<ul>\n"
         "<li><a href=\"http://a.example/\">A</a></li>\n</ul>\n</body>\n</html>\n",
         not_netscape},
        {"a glossary: <DT> holds words, not bookmarks",
         "<html><body>\n<dl>\n<dt>URL</dt>\n<dd>An <a href=\"http://a.example/\">address</a> on the web</dd>\n</dl>\n"
         "</body></html>\n",
         not_netscape},
        {"the doctype after text", "Bookmarks\n<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<ul><li>A</li></ul>\n",
         not_netscape},
        {"an Opera hot list",
         "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n#URL\n\tNAME=A\n\tURL=http://a.example/\n",
         not_netscape},
        {"a CSV list", "URL,Name,Description\nhttp://a.example/,A,\"Links, news\"\n", not_netscape},
        {"empty", "\r\n",
         "is empty: to start a new Netscape bookmark file, choose a file name that does not exist yet"},
    };
    test_support::Temp_Dir dir;
    const stores::Format_Row& row = *stores::Find_Format("Netscape");
    for (const auto& c : cases) {
        const std::string path = dir.File("bookmarks.htm");
        Write_Bytes(path, c.bytes);
        EXPECT_EQ(stores::File_Format_Problem(row, path), c.problem) << c.shape;
    }
    EXPECT_EQ(stores::File_Format_Problem(row, dir.File("missing.htm")), std::nullopt);
}

// The check reads the head of a file only, so a large file is not read twice
// before a command; a bookmark list that starts past the head is not seen.
TEST(Netscape_Format_Check, LooksOnlyAtTheHeadOfAFile) {
    const std::string list = "<DL><p>\n<DT><A HREF=\"http://a.example/\">A</A>\n</DL><p>\n";
    const std::string prologue = "<HTML>\n<!-- " + std::string(stores::Format_Check_Head_Bytes, '-') + " -->\n";
    test_support::Temp_Dir dir;
    const std::string path = dir.File("bookmarks.htm");
    Write_Bytes(path, prologue + list);
    const stores::Format_Row& row = *stores::Find_Format("Netscape");
    EXPECT_EQ(stores::Netscape_Procedures.Format_Problem(Read_Bytes(path)), "") << "the whole file is a list";
    EXPECT_NE(stores::File_Format_Problem(row, path), "") << "its head is not";
}

TEST(Netscape_Charset, DeclaredInTheHeadAsBrowsersFindIt) {
    const std::string doctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {doctype + "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\n<TITLE>B</TITLE>",
         "ISO-8859-1"},
        {doctype + "<meta charset='Shift_JIS'>\n<DL><p>", "Shift_JIS"},
        {"<html><head><meta http-equiv=content-type content='text/html;charset = \"x-mac-roman\"'></head>",
         "x-mac-roman"},
        {doctype + "<META NAME=\"x\" CONTENT=\"text/html; charset=ISO-8859-1\">\n<DL><p>", ""},
        {doctype + "<!-- <meta charset=\"ISO-8859-1\"> -->\n<DL><p>", ""},
        {doctype + "<DL><p>\n<meta charset=\"ISO-8859-1\">\n", ""},  // the listing has begun
        {doctype + "<meta charset=\"windows-1252\"><meta charset=\"ISO-8859-1\">", "windows-1252"},
        {"\xEF\xBB\xBF" + doctype + "<meta charset=\"ISO-8859-1\">", "UTF-8"},  // the byte order mark wins
        {doctype + "<TITLE>B</TITLE>\n<DL><p>", ""},
    };
    for (const auto& [head, label] : cases) EXPECT_EQ(stores::Declared_Charset(head), label) << head;
}

// A file in another charset than UTF-8 lists its folders in UTF-8, takes the
// chosen one by its UTF-8 name, and gets the entry in its own charset: a
// character the charset cannot hold as a character reference in the text and
// as percent-encoded UTF-8 in the address. The duplicate check reads it back.
TEST(Netscape_Charset, EntriesAreWrittenAndReadInTheFilesCharset) {
    struct Case {
        std::string charset;
        std::string folder, folder_bytes;
        std::string description, description_bytes;
        std::string url, url_bytes, url_read_back;
        std::string name, name_bytes;  // the name apart from the description, when there is one
    };
    const std::vector<Case> cases = {
        // Browsers read ISO-8859-1 as windows-1252, curly quotes and all.
        {"ISO-8859-1", "Caf\u00e9 \u201cNoir\u201d", "Caf\xE9 \x93Noir\x94",
         "Cr\u00e8me br\u00fbl\u00e9e \u20ac \u65e5",
         "Cr\xE8me br\xFBl\xE9"
         "e &#8364; &#26085;",
         "http://e.example/caf\u00e9?\u20ac", "http://e.example/caf\xE9?%E2%82%AC",
         "http://e.example/caf\u00e9?%E2%82%AC", "", ""},
        {"windows-1252", "\u0152uvres", "\x8Cuvres", "\u20ac \u2014 \u03a9", "\x80 \x97 &#937;",
         "http://e.example/\u03a9\u20ac", "http://e.example/%CE%A9\x80", "http://e.example/%CE%A9\u20ac", "", ""},
        {"Shift_JIS", "\u65e5\u672c", "\x93\xFA\x96\x7B", "\u65e5\u672c\u8a9e \u00e9",
         "\x93\xFA\x96\x7B\x8C\xEA &#233;", "http://e.example/\u65e5\u672c/\u00e9",
         "http://e.example/\x93\xFA\x96\x7B/%C3%A9", "http://e.example/\u65e5\u672c/%C3%A9", "\u540d\u524d \u00e0",
         "\x96\xBC\x91\x4F &#224;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        const std::string head =
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
            "CONTENT=\"text/html; charset=" +
            c.charset + "\">\n<TITLE>B</TITLE>\n<DL><p>\n    <DT><H3>" + c.folder_bytes + "</H3>\n    <DL><p>\n";
        const std::string tail = "    </DL><p>\n</DL><p>\n";
        Netscape_File file(head + tail, c.folder);
        stores::Folder_List folders;
        ASSERT_EQ(stores::Read_Headers(file.context, file.state, folders), stores::Headers_Result::Listed);
        ASSERT_EQ(folders.size(), 2u);
        EXPECT_EQ(folders[1].Text, c.folder);

        file.state.Bookmark_URL = c.url;
        file.state.Bookmark_Description = c.description;
        file.state.Bookmark_Name = c.name;
        file.services.options.Netscape_Name_Description_Split = !c.name.empty();
        stores::Write_URL_to_Bookmark(file.context, file.state);
        ASSERT_FALSE(file.state.Write_Failed);
        const std::string anchor = "<DT><A HREF=\"" + c.url_bytes + "\" ADD_DATE=\"857916309\" LAST_VISIT=\"0\">";
        const std::string texts =
            c.name.empty() ? c.description_bytes + "</A>\n" : c.name_bytes + "</A>\n<DD>" + c.description_bytes + "\n";
        EXPECT_EQ(file.Bytes(), head + anchor + texts + tail);

        file.services.dialogs.answers = {platform::Answer::No};
        EXPECT_TRUE(stores::Is_Duplicate_URL(file.context, file.state));
        ASSERT_EQ(file.services.dialogs.shown.size(), 1u);
        Expect_Duplicate_Question(file.services.dialogs.shown[0],
                                  // The anchor's line holds the name; the description is on the next.
                                  Duplicate_Question(c.url_read_back, "", c.name.empty() ? c.description : c.name));
    }
}

// A charset ICU does not know, or one whose bytes do not keep markup apart
// from text, is refused by its name before anything is read or written.
TEST(Netscape_Charset, AnUnusableCharsetIsRefusedByName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x-klingon", "which Markstow does not know"},
        {"ISO-2022-JP", "in which Markstow cannot tell the markup from the text"},
        {"UTF-7", "in which Markstow cannot tell the markup from the text"},
    };
    for (const auto& [charset, why] : cases) {
        SCOPED_TRACE(charset);
        const std::string bytes = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<meta charset=\"" + charset +
                                  "\">\n<DL><p>\n<DT><H3>F</H3>\n<DL><p>\n</DL><p>\n</DL><p>\n";
        const std::string problem = "declares its text in the charset \"" + charset + "\", " + why;
        EXPECT_EQ(stores::Netscape_Procedures.Format_Problem(bytes), problem);

        Netscape_File file(bytes, "F");
        const auto write_error = Error_Of([&] { file.Write(Entry, "F"); });
        ASSERT_TRUE(write_error.has_value());
        EXPECT_EQ(write_error->Number(), core::Err_Invalid_File_Format);
        EXPECT_EQ(write_error->Detail(), file.path + ": " + problem);
        EXPECT_TRUE(file.state.Write_Failed);
        EXPECT_EQ(file.Bytes(), bytes);
        EXPECT_TRUE(Temporary_Files(file.services.dir.Path()).empty());

        stores::Folder_List folders;
        const auto read_error = Error_Of([&] { stores::Read_Netscape_Headers(file.context, file.state, folders); });
        ASSERT_TRUE(read_error.has_value());
        EXPECT_EQ(read_error->Detail(), file.path + ": " + problem);
        file.state.Bookmark_URL = "http://a.example/";
        EXPECT_TRUE(Error_Of([&] { stores::Duplcate_Netscape_URL(file.context, file.state); }).has_value());
    }
}

}  // namespace
