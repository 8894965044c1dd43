/*
 * Checks how a listing of folders is named and chosen when several folders share one name. A
 * Folder_List pairs each folder's text with its depth. Folder_Path builds a slash path from the
 * nearest shallower entries above an index. Find_Listed_Folder turns a typed reference into an
 * index, and Choice_Of reports which occurrence of its name that index is. The last test runs each
 * store with folders end to end: it writes a file, sets the format flags, reads the headers,
 * chooses one of two "Linux" folders, writes a bookmark and finds where the URL landed.
 */
#include "stores/folder_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stores/formats.h"
#include "stores/store_dispatch.h"
#include "tests/support/store_services.h"

namespace {

using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Write_Bytes;

// A Netscape-like listing: two folders named Linux, in A and in B.
const stores::Folder_List Listing{{"Top Level of Listing", 0},
                                  {"A", 0},
                                  {"Linux", 1},
                                  {"B", 0},
                                  {"Linux", 1},
                                  {"AC/DC", 0},
                                  {"Deep", 1},
                                  {"Linux", 2}};

// The path of index 7 (depth 2) climbs to "Deep" (depth 1) and then to "AC/DC" (depth 0), giving
// "AC/DC/Deep/Linux". A name that holds a slash is kept whole.
TEST(Folder_Choice, PathsNameTheFoldersAroundAFolder) {
    const std::vector<std::string> expected{
        "Top Level of Listing", "A", "A/Linux", "B", "B/Linux", "AC/DC", "AC/DC/Deep", "AC/DC/Deep/Linux"};
    // The index is streamed into the failure message so that a failing entry names itself.
    for (std::size_t i = 0; i < Listing.size(); ++i) EXPECT_EQ(stores::Folder_Path(Listing, i), expected[i]) << i;

    // Favorites folders name themselves by their path already; the folder above them is no part of it.
    const stores::Folder_List favorites{{"In Favorites Folder", -1}, {"Tech", 0}, {"Tech/Sub", 1}, {"Tech/Sub/X", 2}};
    // "Tech/Sub" at depth 1 sits under "Tech", yet its path is its own text, not "Tech/Tech/Sub".
    // The depth -1 entry adds nothing.
    EXPECT_EQ(stores::Folder_Path(favorites, 2), "Tech/Sub");
    EXPECT_EQ(stores::Folder_Path(favorites, 3), "Tech/Sub/X");
}

TEST(Folder_Choice, AReferenceIsANameFirstThenAPath) {
    struct Case {
        const char* reference;
        // nullopt marks a reference that must resolve to no folder at all.
        std::optional<std::size_t> index;
        // This is the zero-based count of earlier folders with the same name, as Choice_Of reports
        // it.
        int occurrence;
    };
    // "Linux" names entries 2, 4 and 7, so a bare name resolves to 2. "C/Linux" and "Linux/" match
    // no listed path.
    const std::vector<Case> cases{
        {"Linux", 2, 0},             // a bare name: the first of that name
        {" linux ", 2, 0},           // trimmed, ignoring case
        {"B/Linux", 4, 1},           // a path reaches the second
        {"b/LINUX", 4, 1},           //
        {"AC/DC/Deep/Linux", 7, 2},  // a name holding a "/" stands as it is inside a path
        {"AC/DC", 5, 0},             // and alone
        {"C/Linux", std::nullopt, 0},
        {"Linux/", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        const auto index = stores::Find_Listed_Folder(Listing, c.reference);
        // ASSERT ends this case before a missing index could be dereferenced below.
        ASSERT_EQ(index, c.index);
        if (index) {
            // For index 7, the Linux entries at 2 and 4 come first, so its occurrence is 2.
            EXPECT_EQ(stores::Choice_Of(Listing, *index).Occurrence, c.occurrence);
        }
    }
}

// Each store with folders writes into the folder chosen of two that share a
// name, not into the first of that name.
TEST(Folder_Choice, EveryStoreWritesIntoTheChosenOfTwoFoldersWithOneName) {
    struct Case {
        std::string_view format;
        std::string bytes;
        // This is null for the stores whose samples list the folders flat, so no path lookup is
        // checked for them.
        const char* second_path;  // the second Linux by its path, where the store nests
    };
    // Each sample holds exactly two folders named Linux, in that format's own syntax.
    const std::vector<Case> cases{
        {stores::formats::Netscape,
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>B</TITLE>\n<H1>B</H1>\n<DL><p>\n<DT><H3>A</H3>\n<DL><p>\n"
         "<DT><H3>Linux</H3>\n<DL><p>\n</DL><p>\n</DL><p>\n<DT><H3>B</H3>\n<DL><p>\n<DT><H3>Linux</H3>\n<DL><p>\n"
         "</DL><p>\n</DL><p>\n</DL><p>\n",
         "B/Linux"},
        {stores::formats::XBEL,
         "<xbel>\n <folder>\n  <title>A</title>\n  <folder>\n   <title>Linux</title>\n  </folder>\n </folder>\n"
         " <folder>\n  <title>B</title>\n  <folder>\n   <title>Linux</title>\n  </folder>\n </folder>\n</xbel>\n",
         "B/Linux"},
        {stores::formats::Opera, "Opera Hot List Version 1.0\n0\n3\n\n0\nLinux\n0\nLinux\n0\n", nullptr},
        {stores::formats::Websurfer, "[\"Sections\"]\n\n[\"Linux\"]\n\n[\"Linux\"]\n", nullptr},
        {stores::formats::Mosaic,
         "[User Menu0]\nMenu_Name=Top Level\nMenu_Type=TOPLEVEL\n\n[UserMenu1]\nMenu_Name=Linux\n\n[UserMenu2]\n"
         "Menu_Name=Linux\n",
         nullptr},
        {stores::formats::Compuserve,
         "Hotlist\nMain\n{\n  Sublist\n  Linux\n  {\n  }\n  Sublist\n  Linux\n  {\n  }\n}\n", nullptr},
    };
    for (const auto& c : cases) {
        // Both occurrences are run, so that a write into the second folder shows the choice was
        // used rather than the first match.
        for (const int occurrence : {0, 1}) {
            SCOPED_TRACE(std::string(c.format) + " occurrence " + std::to_string(occurrence));
            // Fresh services and a fresh file are made for each run, so each write starts from the
            // sample bytes.
            Store_Services services;
            auto context = services.Context();
            stores::Bookmark_State state;
            state.Current_Format = std::string(c.format);
            state.Current_File = services.dir.File("bookmarks");
            Write_Bytes(state.Current_File, c.bytes);
            // The format flags are set before Read_Headers, which must report the folders as
            // Listed.
            ASSERT_TRUE(stores::Set_Format_Flags(context, state));
            stores::Folder_List folders;
            ASSERT_EQ(stores::Read_Headers(context, state, folders), stores::Headers_Result::Listed);
            std::vector<std::size_t> linux;
            for (std::size_t i = 0; i < folders.size(); ++i)
                if (folders[i].Text == "Linux") linux.push_back(i);
            // This guards the two indices used below; a reader that merged or dropped a namesake
            // stops here.
            ASSERT_EQ(linux.size(), 2u);
            if (c.second_path) {
                EXPECT_EQ(stores::Find_Listed_Folder(folders, c.second_path), linux[1]);
            }

            // Choosing records the section name and its occurrence on the state, and the writer
            // works from those.
            stores::Choose_Listed_Folder(state, folders, linux[occurrence]);
            EXPECT_EQ(state.Current_Section, "Linux");
            EXPECT_EQ(state.Current_Section_Occurrence, occurrence);
            state.Bookmark_URL = "http://new.test/";
            state.Bookmark_Description = "New";
            stores::Write_URL_to_Bookmark(context, state);
            ASSERT_FALSE(state.Write_Failed) << services.dialogs.Texts().size();
            // The writer is expected to count both folders named Linux while it passes them.
            EXPECT_EQ(state.Current_Section_Namesakes, 2) << "the writer met both folders of the name";

            const std::string after = Read_Bytes(state.Current_File);
            const auto url = after.find("http://new.test/");
            ASSERT_NE(url, std::string::npos);
            // No text before the first folder heading contains "Linux" in any sample, so these
            // finds locate the two headings.
            const auto first = after.find("Linux");
            const auto second = after.find("Linux", first + 1);
            // The first folder must get the URL between the two headings; the second must get it
            // after the second heading.
            if (occurrence == 0) {
                EXPECT_GT(url, first);
                EXPECT_LT(url, second);
            } else {
                EXPECT_GT(url, second);
            }
        }
    }
}

}  // namespace
