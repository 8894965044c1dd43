/*
 * Runs one cycle, new, add-folder, add, folders and a duplicate check, over each format listed in
 * the instantiation, then checks a list-less hotlist format on its own. Each Format_Case gives the
 * top-level name the listing starts with and whether folders can be made, which picks the expected
 * rows and the folders to file into.
 */
#include <gtest/gtest.h>

#include "tests/support/cli_runner.h"

namespace {

using test_support::Read_Bytes;

// One format's expectations: its name as --format takes it, the top-level row's name, and whether
// add-folder works for it.
struct Format_Case {
    std::string format;
    std::string top;  // the folder the file lists first
    bool folders;     // folders can be added
};

// ctest names each case by what this prints.
void PrintTo(const Format_Case& c, std::ostream* os) { *os << c.format; }

class Cli_Round_Trip : public test_support::Cli_Test, public ::testing::WithParamInterface<Format_Case> {};

// Counts matches that may overlap, since each search starts one past the last match: Count("aaa",
// "aa") is 2.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A file made by `new` and filled by `add` and `add-folder` lists exactly the
// folders added and holds each entry once.
TEST_P(Cli_Round_Trip, NewFileHoldsWhatWasAdded) {
    const Format_Case& c = GetParam();
    const std::string file = home.File("store");
    Ok({"new", file, "--format", c.format});
    // The top-level row always comes first, with the same text as name and path.
    std::string expected_folders = "0\t" + c.top + "\t" + c.top + "\n";
    if (c.folders) {
        Ok({"add-folder", file, "--format", c.format, "--name", "Reading"});
        Ok({"add-folder", file, "--format", c.format, "--name", "Tools"});
        expected_folders += "0\tReading\tReading\n0\tTools\tTools\n";
    }
    const std::vector<std::string> urls{"http://one.example/a", "https://two.example/b?x=1", "ftp://three.example/c/"};
    Ok({"add", file, "--format", c.format, "--url", urls[0], "--description", "One"});
    Ok({"add", file, "--format", c.format, "--url", urls[1], "--description", "Two", "--folder",
        c.folders ? "Tools" : c.top});
    Ok({"add", file, "--format", c.format, "--url", urls[2], "--description", "Three", "--folder",
        c.folders ? "Reading" : c.top, "--first"});

    const auto listed = Run({"folders", file, "--format", c.format});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // For this format the rows expected are only the two folders made, with no top-level row.
    if (c.format == "Compuserve")  // a list-less hotlist lists its top entry until its first list
        expected_folders = "0\tReading\tReading\n0\tTools\tTools\n";
    EXPECT_EQ(listed.out, expected_folders);
    const std::string bytes = Read_Bytes(file);
    // Each URL appears exactly once in the file, so no add wrote its entry twice.
    for (const auto& url : urls) EXPECT_EQ(Count(bytes, url), 1u) << url << "\n" << bytes;

    const auto again =
        Run({"add", file, "--format", c.format, "--url", urls[0], "--description", "One", "--check-duplicates"});
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_EQ(Read_Bytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(Formats, Cli_Round_Trip,
                         ::testing::Values(Format_Case{"Netscape", "Top Level of Listing", true},
                                           Format_Case{"Opera", "Top level of listing", true},
                                           Format_Case{"Mosaic", "Top Level", true},
                                           Format_Case{"Compuserve", "Top Level of Listing", true},
                                           Format_Case{"Websurfer", "Sections", true},
                                           Format_Case{"CSV", "End of listing", false}));

class Cli_Hotlist_16 : public test_support::Cli_Test {};

TEST_F(Cli_Hotlist_16, AddsLinkLinesToAnExistingHotlist) {
    const std::string file = home.File("hotlist.htm");
    test_support::Write_Bytes(file,
                              "<html><body>\r\n<a href=\"http://old.example/\">Old</a><br>\r\n</body></html>\r\n");
    // The new link is appended after </html> as a bare line ending in CRLF, with & and < escaped
    // as entities in its text.
    Ok({"add", file, "--format", "Internet Explorer 16", "--url", "http://new.example/", "--description", "New & <b>"});
    EXPECT_EQ(Read_Bytes(file),
              "<html><body>\r\n<a href=\"http://old.example/\">Old</a><br>\r\n</body></html>\r\n"
              "<a href=\"http://new.example/\">New &amp; &lt;b&gt;</a><br>\r\n");
    const auto listed = Run({"folders", file, "--format", "Internet Explorer 16"});
    // The format has no folders, so the listing is the single fixed row.
    EXPECT_EQ(listed.out, "0\tIn Favorites Folder\tIn Favorites Folder\n");
}

}  // namespace
