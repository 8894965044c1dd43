/*
 * Tests the Opera hot list store on small version 1.0 files. Each file has a header line, a "0"
 * line and a folder count, then each folder as its name, its item count and its items. Each item
 * is a name, a count of the lines that follow and those lines. The fixture selects a file with Use
 * and writes through Write_URL_to_Opera or the Opera_Procedures table. Each result is checked
 * against the whole file read back by Contents. Malformed and version 2.0 files must be refused by
 * the bookmark write, folder add, header read and duplicate check alike, with the bytes left
 * unchanged.
 */
#include <gtest/gtest.h>

#include "core/run_error.h"
#include "stores/opera.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"
#include "tests/stores/text_store_fixture.h"
#include "tests/support/real_fixtures.h"
#include "tests/support/refusal_checks.h"

namespace {

using platform::Answer;
using test_support::Read_Bytes;

std::string Bookmark(const std::string& description, const std::string& url) { return description + "\r\n1\r\n" + url; }

// Adds hot-list helpers to the shared text-store fixture, whose Use selects a file and sets
// state.Current_File and the chosen folder.
class Opera_Store : public test_support::Text_Store_Test {
protected:
    // Two named folders after the top level; the second holds two items.
    std::string Sample(const std::string& ending = "\r\n") {
        // The folder count of 3 includes the unnamed first folder, whose item count is 0; Tools'
        // count of 2 covers Grep and Make, each spanning three lines.
        return Lines({"Opera Hot List Version 1.0", "0", "3", "", "0", "News", "1", "Daily", "1", "http://daily.test/",
                      "Tools", "2", "Grep", "1", "http://grep.test/", "Make", "1", "http://make.test/"},
                     ending);
    }

    void Write(const std::string& entry, const std::string& folder) {
        // The target is always state.Current_File, so a test must select its file with Use before
        // writing.
        stores::Write_URL_to_Opera(context, state, entry, state.Current_File, folder);
    }

    std::vector<std::string> Folders() {
        stores::Folder_List folders;
        // Read_opera_Headers fills the list in file order; each folder is expected at level 0
        // because no folder in these files is listed as nested.
        stores::Read_opera_Headers(context, state, folders);
        for (const auto& folder : folders) EXPECT_EQ(folder.Level, 0);
        return Folder_Texts(folders);
    }

    // The operation is refused as a malformed file and leaves it byte for byte.
    template <class Operation>
    void Expect_Invalid(Operation&& operation, const std::string& problem_part) {
        // The snapshot is taken before the call so the comparison afterwards proves a refused
        // operation wrote nothing.
        const std::string before = Contents();
        test_support::Expect_Malformed(operation, state.Current_File, problem_part, "accepted a malformed hot list");
        EXPECT_EQ(Contents(), before);
        EXPECT_TRUE(Only_The_Store_Left());
    }
};

// The new file is five lines with a folder count of 1 and one unnamed folder holding 0 items; the
// title argument leaves no trace in the bytes.
TEST_F(Opera_Store, NewFileIsOneUnnamedFolderListedAsTopLevel) {
    const std::string path = services.dir.File("hot.adr");
    EXPECT_EQ(stores::Create_New_Opera_File(context, path, "ignored title"), 0);
    EXPECT_EQ(Read_Bytes(path), Lines({"Opera Hot List Version 1.0", "0", "1", "", "0"}));
    Select(path, "");
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Top level of listing"}));
    // A folder that cannot be made is reported by its error number.
    EXPECT_EQ(stores::Create_New_Opera_File(context, services.dir.File("no/such/hot.adr"), ""),
              core::Err_Path_Not_Found);
}

TEST_F(Opera_Store, FirstBookmarkIsTheLastItemOfTheTopLevelInEitherOrderMode) {
    // Runs twice, once per order option, and reselects a fresh five-line file each time; both
    // passes expect the same bytes, so the option never moves the item.
    for (const bool first : {false, true}) {
        services.options.New_Bookmarks_First = first;
        Use("hot.adr", Lines({"Opera Hot List Version 1.0", "0", "1", "", "0"}), "Top level of listing");
        Write(Bookmark("Example", "http://example.test/"), state.Current_Section);
        EXPECT_FALSE(state.Write_Failed);
        EXPECT_EQ(Contents(),
                  Lines({"Opera Hot List Version 1.0", "0", "1", "", "1", "Example", "1", "http://example.test/"}));
    }
}

TEST_F(Opera_Store, NewFolderIsCountedAndAppendedWhateverFolderIsChosen) {
    Use("hot.adr", Lines({"Opera Hot List Version 1.0", "0", "1", "", "0"}), "Top level of listing");
    // The folder count goes from 1 to 2 and the new folder is appended at the end with an item
    // count of 0.
    stores::Opera_Procedures.Add_Folder(context, state, "News");
    EXPECT_FALSE(state.Write_Failed);
    EXPECT_EQ(Contents(), Lines({"Opera Hot List Version 1.0", "0", "2", "", "0", "News", "0"}));
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Top level of listing", "News"}));

    // With News chosen, Later is still appended after News, while the bookmark goes into News: its
    // count becomes 1 and the item sits before the Later header.
    state.Current_Section = "News";
    stores::Opera_Procedures.Add_Folder(context, state, "Later");
    stores::Opera_Procedures.Write_Entry(context, state, Bookmark("Paper", "http://paper.test/"));
    EXPECT_EQ(Contents(), Lines({"Opera Hot List Version 1.0", "0", "3", "", "0", "News", "1", "Paper", "1",
                                 "http://paper.test/", "Later", "0"}));
}

TEST_F(Opera_Store, BookmarkBecomesTheLastItemOfItsFolderWithEveryCountKeptRight) {
    services.options.New_Bookmarks_First = true;  // no effect on this format
    Use("hot.adr", Sample(), "Tools");
    // Tools is the last folder, so its count goes from 2 to 3 and Sed follows Make at the end; the
    // folder count on the third line stays 3.
    Write(Bookmark("Sed", "http://sed.test/"), "Tools");
    EXPECT_EQ(Contents(), Lines({"Opera Hot List Version 1.0",
                                 "0",
                                 "3",
                                 "",
                                 "0",
                                 "News",
                                 "1",
                                 "Daily",
                                 "1",
                                 "http://daily.test/",
                                 "Tools",
                                 "3",
                                 "Grep",
                                 "1",
                                 "http://grep.test/",
                                 "Make",
                                 "1",
                                 "http://make.test/",
                                 "Sed",
                                 "1",
                                 "http://sed.test/"}));

    Use("hot.adr", Sample(), "News");
    // News is a middle folder: Weekly is inserted after Daily and before the Tools header, News
    // goes from 1 to 2, and Tools keeps its count and items.
    Write(Bookmark("Weekly", "http://weekly.test/"), "News");
    EXPECT_EQ(Contents(), Lines({"Opera Hot List Version 1.0",
                                 "0",
                                 "3",
                                 "",
                                 "0",
                                 "News",
                                 "2",
                                 "Daily",
                                 "1",
                                 "http://daily.test/",
                                 "Weekly",
                                 "1",
                                 "http://weekly.test/",
                                 "Tools",
                                 "2",
                                 "Grep",
                                 "1",
                                 "http://grep.test/",
                                 "Make",
                                 "1",
                                 "http://make.test/"}));
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Top level of listing", "News", "Tools"}));
}

TEST_F(Opera_Store, RewriteTrimsEveryLineAndKeepsTheFilesLineEnding) {
    // Each pass writes LF-only or CR-only endings with padded fields; after one write every line
    // is trimmed, including untouched item lines, and the file keeps its own ending rather than
    // CRLF.
    for (const std::string ending : {"\n", "\r"}) {
        Use("hot.adr",
            Lines({"Opera Hot List Version 1.0", "0", " 1 ", "  News ", " 3 ", " A", "1", " http://a.test/ ", "B ",
                   " 1", "http://b.test/", "C", "2", "first", "  second  "},
                  ending),
            "News");
        Write(Bookmark("D", "http://d.test/"), "News");
        EXPECT_EQ(Contents(),
                  Lines({"Opera Hot List Version 1.0", "0", "1", "News", "4", "A", "1", "http://a.test/", "B", "1",
                         "http://b.test/", "C", "2", "first", "second", "D", "1", "http://d.test/"},
                        ending));
    }
}

TEST_F(Opera_Store, FolderChoiceIsExactAndTheFirstOfEqualNamesWins) {
    // Three folders: one named "Top level of listing", an unnamed one, then a second of that name;
    // the write must land in the first only, raising its count from 0 to 1.
    const std::string twins = Lines(
        {"Opera Hot List Version 1.0", "0", "3", "Top level of listing", "0", "", "0", "Top level of listing", "0"});
    Use("hot.adr", twins, "Top level of listing");
    Write(Bookmark("X", "http://x.test/"), "Top level of listing");
    EXPECT_EQ(Contents(), Lines({"Opera Hot List Version 1.0", "0", "3", "Top level of listing", "1", "X", "1",
                                 "http://x.test/", "", "0", "Top level of listing", "0"}));

    // The other formats' capitalised top entry names no folder here.
    Use("hot.adr", Sample(), "Top Level of Listing");
    const std::string before = Contents();
    // Names are compared with case, so "Top Level of Listing" matches no folder in Sample; the
    // write fails, a critical dialog is shown and the bytes stay as they were.
    Write(Bookmark("X", "http://x.test/"), "Top Level of Listing");
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(Contents(), before);
    EXPECT_TRUE(Only_The_Store_Left());
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    EXPECT_EQ(services.dialogs.shown[0].text,
              "'Top Level of Listing' header not found in Bookmark File.\n\nURL cannot be added.");
    EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Critical);
    EXPECT_EQ(services.dialogs.shown[0].help_context, 3460);

    // A bookmark for the folder " " is not taken for a new folder.
    state.Current_Section = " ";
    // The message quotes the section exactly as given, a single space here.
    stores::Opera_Procedures.Write_Entry(context, state, Bookmark("X", "http://x.test/"));
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(services.dialogs.shown.back().text, "' ' header not found in Bookmark File.\n\nURL cannot be added.");
}

TEST_F(Opera_Store, EntriesTheFormatCannotHoldAreRefusedBeforeTheFileIsTouched) {
    const std::string path = Use("hot.adr", Sample(), "News");
    struct Case {
        std::string entry;
        std::string folder;
    };
    // Cases are a description with CRLF inside, one with a bare LF, a URL with a bare CR, and
    // folder names holding a break or only spaces. The last sends a bookmark to the folder section
    // " "; each must be refused before the file changes.
    for (const Case& c :
         {Case{"Two\r\nlines\r\n1\r\nhttp://x.test/", "News"}, Case{"Lone\nfeed\r\n1\r\nhttp://x.test/", "News"},
          Case{"Name\r\n1\r\nhttp://x.test/\rmore", "News"}, Case{"A\r\nfolder\r\n0", " "}, Case{"  \r\n0", " "},
          Case{Bookmark("X", "http://x.test/"), " "}}) {
        services.dialogs.shown.clear();
        Write(c.entry, c.folder);
        EXPECT_TRUE(state.Write_Failed) << c.entry;
        EXPECT_EQ(Read_Bytes(path), Sample());
        ASSERT_EQ(services.dialogs.shown.size(), 1u);
        // rfind with position 0 is a starts-with test; the message opens with "Folder" when the
        // section is " " and with "URL" otherwise.
        EXPECT_EQ(services.dialogs.shown[0].text.rfind(
                      (c.folder == " " ? "Folder" : "URL") + std::string(" cannot be added to ") + path + ":\n", 0),
                  0u)
            << services.dialogs.shown[0].text;
    }
    // After the loop, shown[0] holds the last case's message: a bookmark sent to section " " is
    // refused in the folder-name wording.
    EXPECT_EQ(services.dialogs.shown[0].text,
              "Folder cannot be added to " + path +
                  ":\nan Opera hot list cannot store a folder name that is empty or holds a line break.");
}

TEST_F(Opera_Store, MalformedHotListsAreRefusedByEveryOperation) {
    struct Case {
        std::string bytes;
        std::string problem;
    };
    const Case cases[] = {
        {Lines({"Opera Hot List Version 1.0", "0", "two", "", "0"}), "line 3 should hold the number of folders"},
        {Lines({"Opera Hot List Version 1.0", "0", "1", "", "1", "A", "x", "http://a.test/"}),
         "line 7 should hold an item's number of lines but holds \"x\""},
        {Lines({"Opera Hot List Version 1.0", "0", "1", "", "-1"}), "line 5"},
        {Lines({"Opera Hot List Version 1.0", "0", "2", "", "1", "A", "2", "http://a.test/"}),
         "the file ends at line 8"},
        {Lines({"Opera Hot List Version 1.0", "0", "2", "", "0", "News"}), "where a folder's number of items"},
        {Lines({"Opera Hotlist version 2.0", "Options: encoding = utf8, version=3", "", "#FOLDER"}),
         "the first line is \"Opera Hotlist version 2.0\""},
        {"", "the file ends at line 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Use("hot.adr", c.bytes, "Top level of listing");
        // A URL is set so the duplicate check has something to search for; it must still refuse
        // the file rather than report no duplicate.
        state.Bookmark_URL = "http://elsewhere.test/";
        Expect_Invalid([&] { Write(Bookmark("X", "http://x.test/"), "Top level of listing"); }, c.problem);
        EXPECT_TRUE(state.Write_Failed);
        // The folder entry "Folder\r\n0" with section " " exercises the folder-adding path on the
        // same malformed bytes.
        Expect_Invalid([&] { Write("Folder\r\n0", " "); }, c.problem);
        Expect_Invalid([&] { Folders(); }, c.problem);
        Expect_Invalid([&] { stores::Duplicate_Opera_URL(context, state); }, c.problem);
    }
    // Across all cases the refusals go through the malformed-file check and none of them shows a
    // dialog.
    EXPECT_TRUE(services.dialogs.shown.empty());
}

TEST_F(Opera_Store, BlankLinesAfterTheCountedFoldersStayLastAndOtherTextIsRefused) {
    // One empty and one all-space line follow the counted folder; News is added before them and
    // both stay last, the spaces untouched.
    Use("hot.adr", Lines({"Opera Hot List Version 1.0", "0", "1", "", "0", "", "  "}));
    Write("News\r\n0", " ");
    EXPECT_EQ(Contents(), Lines({"Opera Hot List Version 1.0", "0", "2", "", "0", "News", "0", "", "  "}));

    // A non-blank line after the counted folders is refused, naming its line, 6.
    Use("hot.adr", Lines({"Opera Hot List Version 1.0", "0", "1", "", "0", "Stray", "0"}));
    Expect_Invalid([&] { Write("News\r\n0", " "); }, "line 6 follows the last counted folder");
}

// The question about an item's second line is in the store contract's table.
TEST_F(Opera_Store, DuplicateIsFoundWithSpacesAroundItAndComparedExactly) {
    // Grep's URL is stored with spaces around it, and Make spans two lines, a URL and a mirror.
    Use("hot.adr", Lines({"Opera Hot List Version 1.0", "0", "1", "", "2", "Grep", "1", "  http://grep.test/  ", "Make",
                          "2", "http://make.test/", "http://mirror.test/"}));
    // Stored with spaces around it, still found; Yes lets the save go on.
    state.Bookmark_URL = "http://grep.test/";
    // The queued Yes answers the one duplicate question; the false result lets the save go on.
    services.dialogs.answers = {Answer::Yes};
    EXPECT_FALSE(stores::Duplicate_Opera_URL(context, state));
    EXPECT_EQ(services.dialogs.shown.size(), 1u);

    // Exact comparison: letter case matters, and a name is not a URL.
    for (const std::string url : {"http://GREP.test/", "Grep"}) {
        state.Bookmark_URL = url;
        // Neither the upper-case host nor the item name counts as a duplicate, so the dialog count
        // stays at 1.
        EXPECT_FALSE(stores::Duplicate_Opera_URL(context, state));
    }
    EXPECT_EQ(services.dialogs.shown.size(), 1u);
}

TEST_F(Opera_Store, RealVersionTwoHotListsAreRefusedAndNeverRewritten) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    for (const char* name :
         {"opera11.50_windows_crlf.adr", "opera11.50_unix_lf.adr", "opera6_default_hotlist.adr",
          "opera9-10_pl_nested_multiline_descriptions.adr", "opera12_zh_utf8bom_bookmarklets_deleted_block.adr",
          "distro_handwritten_mixed_indent.adr"}) {
        SCOPED_TRACE(name);
        // Each real export is copied under a fixed name, so the hot list itself is what differs
        // between passes.
        Use("bookmarks.adr", Read_Bytes(test_support::Real_Fixture(std::string("opera/") + name)),
            "Top level of listing");
        state.Bookmark_URL = "http://www.opera.com/";
        // The write is matched on the "not ... 1.0" part of the message and the others on the 2.0
        // header, both parts of the same refusal.
        Expect_Invalid([&] { Write(Bookmark("X", "http://x.test/"), "Top level of listing"); },
                       "not \"Opera Hot List Version 1.0\"");
        Expect_Invalid([&] { stores::Opera_Procedures.Add_Folder(context, state, "News"); },
                       "Opera Hotlist version 2.0");
        Expect_Invalid([&] { Folders(); }, "Opera Hotlist version 2.0");
        Expect_Invalid([&] { stores::Duplicate_Opera_URL(context, state); }, "Opera Hotlist version 2.0");
    }
}

}  // namespace
