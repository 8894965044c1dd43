/*
 * Tests the Netscape bookmark store against real browser exports kept in a shared fixture folder.
 * Records_Of splits a file into lines that keep their own endings, and
 * Expect_Only_The_Inserted_Line uses these records to check that a rewrite added exactly one line
 * and left every other non-empty line as it was. A parameterized test runs once per name in
 * Real_Netscape_Files. Each run lists the export's folders, then adds a bookmark to chosen
 * folders, with new bookmarks first and then last. A guard test keeps that list in step with the
 * folder's contents, and a Safari test pins top-level placement in a file with no outer list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text.h"
#include "stores/netscape.h"
#include "stores/store_dispatch.h"
#include "tests/support/real_fixtures.h"
#include "tests/support/store_services.h"

namespace {

using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Write_Bytes;

// One line of a file with the bytes that ended it ("" for a last line without one).
struct Record {
    std::string text;
    std::string ending;
    bool operator==(const Record& other) const { return text == other.text && ending == other.ending; }
};

// Splits at each CR or LF, taking CR LF as one two-byte ending, so "a\r\nb\rc" gives {a, CR LF},
// {b, CR}, {c, ""}. An ending at the very end adds no empty record, empty input gives none, and
// "\n\n" gives two records with empty text.
std::vector<Record> Records_Of(const std::string& bytes) {
    std::vector<Record> records;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t stop = bytes.find_first_of("\r\n", at);
        if (stop == std::string::npos) {
            records.push_back({bytes.substr(at), ""});
            break;
        }
        // Only CR followed by LF pairs up, so "\n\r" counts as two endings, LF then CR. Near the
        // end of the string, compare clamps the two-byte range instead of reading past the end.
        const std::size_t length = bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        records.push_back({bytes.substr(at, stop - at), bytes.substr(stop, length)});
        at = stop + length;
    }
    return records;
}

std::string Printable(const Record& record) {
    std::string ending = record.ending == "\r\n" ? "CR LF"
                         : record.ending == "\r" ? "CR"
                         : record.ending == "\n" ? "LF"
                                                 : "none";
    // Text is cut to 120 bytes so that a huge line, such as an inline icon, cannot flood a failure
    // message.
    return "[" + record.text.substr(0, 120) + "] ending " + ending;
}

bool Contains(const std::string& text, const std::string& needle) {
    return core::Find_Ignoring_Case(text, needle) != std::string::npos;
}

// The browser exports in the shared fixture folder, one test each.
const std::vector<std::string> Real_Netscape_Files = {
    "chrome_ja-JP_bookmarks_bar_icons.html",
    "chromium51_nested_3deep_icons_crlf.html",
    "delicious_export_large_1.2MB.html",
    "firefox47_nested_toolbar_dd_tags.html",
    "firefox_zh-CN_localized_nested.html",
    "ie11_nested_utf8bom_folded.html",
    "netscape_navigator_4.7_export.html",
    "safari_tab_indented_4deep.html",
    "shaarli_export_private_tags_multiline_dd_mixed_eol.html",
};

// The bookmark is inserted as one line; every other line of the browser's file,
// with its own ending and bytes, stays as it was, except the empty lines a
// rewrite drops.
void Expect_Only_The_Inserted_Line(const std::string& original, const std::string& written, const std::string& entry,
                                   const std::string& folder, bool first) {
    // Empty lines are dropped here because a rewrite drops them; the kept records still carry
    // their original endings.
    std::vector<Record> kept;
    for (const auto& record : Records_Of(original))
        if (!record.text.empty()) kept.push_back(record);
    const std::vector<Record> now = Records_Of(written);
    // Asserting the count first keeps the indexing of now[at] and now[i + 1] below in range.
    ASSERT_EQ(now.size(), kept.size() + 1) << "exactly one line more than the non-empty lines";

    std::size_t at = 0;
    while (at < kept.size() && now[at] == kept[at]) ++at;
    ASSERT_EQ(now[at].text, entry) << "first difference at line " << at << ": " << Printable(now[at])
                                   << " where the file had " << (at < kept.size() ? Printable(kept[at]) : "");
    EXPECT_EQ(now[at].ending, core::Line_Ending_Of(original)) << "the new line takes the file's own ending";
    // After the inserted line, kept record i must appear at i + 1. The loop stops at the first
    // mismatch so that only one failure is reported.
    for (std::size_t i = at; i < kept.size(); ++i) {
        if (!(now[i + 1] == kept[i])) {
            ADD_FAILURE() << "line " << i + 1 << " is " << Printable(now[i + 1]) << ", was " << Printable(kept[i]);
            break;
        }
    }

    // Where it went: first in the folder is just after the folder's body start,
    // last is just before its body end.
    ASSERT_GT(at, 0u);
    if (first) {
        EXPECT_TRUE(Contains(now[at - 1].text, "<DL>")) << Printable(now[at - 1]);
    } else {
        // In last mode the line after the entry must close the folder's list, so it has to exist.
        ASSERT_LT(at + 1, now.size());
        EXPECT_TRUE(Contains(now[at + 1].text, "</DL>")) << Printable(now[at + 1]);
    }
    // Walks back to the nearest line containing <H3. In last mode that header may belong to a
    // subfolder, so the folder's name is compared only in first mode.
    if (folder != "Top Level of Listing") {
        std::size_t header = at;
        while (header > 0 && !Contains(now[header - 1].text, "<H3")) --header;
        ASSERT_GT(header, 0u) << "no folder header before the new line";
        if (first) {
            EXPECT_EQ(stores::Search_for_Header(now[header - 1].text), folder);
        }
    }
}

// One export; ctest names its case by the file's name.
struct Real_Export {
    std::string name;
};
// Lets gtest print the parameter, and so name each case, by the file's name.
void PrintTo(const Real_Export& file, std::ostream* os) { *os << file.name; }

std::vector<Real_Export> Real_Exports() {
    std::vector<Real_Export> exports;
    for (const auto& name : Real_Netscape_Files) exports.push_back({name});
    return exports;
}

class Netscape_Real_File : public ::testing::TestWithParam<Real_Export> {};

// Fails for any file in the fixture folder that has no entry in Real_Netscape_Files, so a new
// export cannot go untested.
TEST(Netscape_Real_Files, EveryExportInTheFolderIsTested) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    for (const auto& entry : std::filesystem::directory_iterator(test_support::Real_Fixture("netscape"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(std::find(Real_Netscape_Files.begin(), Real_Netscape_Files.end(), name), Real_Netscape_Files.end())
            << name << " is not in the list of exports";
    }
}

// Folders are listed, and a bookmark added changes only its own line.
TEST_P(Netscape_Real_File, ListsFoldersAndAddsOneLine) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    const std::string& name = GetParam().name;
    const std::string original = Read_Bytes(test_support::Real_Fixture("netscape/" + name));
    ASSERT_FALSE(original.empty()) << name << " is missing";
    std::size_t headers = 0;
    // Counts lines with a header tag; the listing adds one entry for the top level, which is why
    // the count below is headers + 1.
    for (const auto& record : Records_Of(original)) headers += Contains(record.text, "<H3") ? 1 : 0;

    Store_Services lister;
    auto lister_context = lister.Context();
    stores::Bookmark_State listed;
    // The listing runs on a copy in the test's own directory, and the check below confirms that
    // the copy is unchanged afterwards.
    listed.Current_File = lister.dir.File(name);
    listed.Current_Format = "Netscape";
    Write_Bytes(listed.Current_File, original);
    ASSERT_TRUE(stores::Set_Format_Flags(lister_context, listed));
    stores::Folder_List folders;
    ASSERT_EQ(stores::Read_Headers(lister_context, listed, folders), stores::Headers_Result::Listed);
    ASSERT_EQ(folders.size(), headers + 1);
    EXPECT_EQ(folders[0].Text, "Top Level of Listing");
    EXPECT_EQ(Read_Bytes(listed.Current_File), original) << "listing never writes";

    // The first folder of the file (often one with subfolders) and the last
    // (often an empty one); the top level when the file has no other.
    std::vector<std::string> chosen = {folders.back().Text};
    // With more than two entries, folders[1] differs from the last folder and is tested first.
    // With only the top level, the top level is the one folder tested.
    if (folders.size() > 2) chosen.insert(chosen.begin(), folders[1].Text);
    for (const auto& folder : chosen) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE("folder '" + folder + (first ? "', new bookmarks first" : "', new bookmarks last"));
            // Each folder and mode gets fresh services and a fresh copy of the file, so insertions
            // never pile up. The state is copied from listed so that its format flags carry over.
            Store_Services services;
            auto context = services.Context();
            services.options.New_Bookmarks_First = first;
            stores::Bookmark_State state = listed;
            state.Current_File = services.dir.File(name);
            Write_Bytes(state.Current_File, original);
            state.Current_Section = folder;
            state.Bookmark_URL = "https://markstow.example/added?a=1&b=2";
            state.Bookmark_Description = "Added by Markstow";
            stores::Write_URL_to_Bookmark(context, state);
            // The message, and so front(), is evaluated only when the expectation fails, and then
            // shown is not empty.
            EXPECT_TRUE(services.dialogs.shown.empty()) << services.dialogs.shown.front().text;
            ASSERT_FALSE(state.Write_Failed);
            Expect_Only_The_Inserted_Line(original, Read_Bytes(state.Current_File), stores::Entry_Text(context, state),
                                          folder, first);
        }
    }
}

// Safari lists its top level without a <DL> around it: a bookmark for the top
// level goes before its first item or after its last, never into a folder.
TEST(Netscape_Real_Files, SafariTopLevelHasNoOuterList) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    const std::string original = Read_Bytes(test_support::Real_Fixture("netscape/safari_tab_indented_4deep.html"));
    ASSERT_FALSE(original.empty());
    const std::vector<Record> lines = Records_Of(original);
    // Index 5 is the first top-level item, where first mode inserts; last mode inserts before the
    // final "</HTML>".
    ASSERT_EQ(lines[5].text, "\t<DT><H3 FOLDED>Favorites</H3>");
    ASSERT_EQ(lines.back().text, "</HTML>");
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "new bookmarks first" : "new bookmarks last");
        Store_Services services;
        auto context = services.Context();
        services.options.New_Bookmarks_First = first;
        stores::Bookmark_State state;
        state.Current_File = services.dir.File("safari.html");
        state.Current_Format = "Netscape";
        state.Current_Section = "Top Level of Listing";
        state.Bookmark_URL = "https://markstow.example/top";
        state.Bookmark_Description = "Top";
        Write_Bytes(state.Current_File, original);
        ASSERT_TRUE(stores::Set_Format_Flags(context, state));
        stores::Write_URL_to_Bookmark(context, state);
        ASSERT_FALSE(state.Write_Failed);

        std::vector<Record> expected = lines;
        const std::size_t at = first ? 5 : lines.size() - 1;
        // The new record ends in "\n" because this file's lines end in LF; the ptrdiff_t cast
        // matches the iterator arithmetic.
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), {stores::Entry_Text(context, state), "\n"});
        const std::vector<Record> now = Records_Of(Read_Bytes(state.Current_File));
        ASSERT_EQ(now.size(), expected.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            ASSERT_EQ(now[i], expected[i]) << "line " << i << ": " << Printable(now[i]);
    }
}

// Creates one test case per export name.
INSTANTIATE_TEST_SUITE_P(Exports, Netscape_Real_File, ::testing::ValuesIn(Real_Exports()));

}  // namespace
