/*
 * Tests the folder list helpers. Listed_Folder_Path rebuilds a folder's ancestry from a flat list
 * in which leading blanks give the depth. Folder_Search is built once from that list and then
 * asked by Find for each typed string, returning matches with an index and a path.
 * Folded_For_Search turns text into its search form. The tests check that case and Latin accents
 * are ignored, that other scripts and symbols pass through, and that repeated searches over a
 * large list stay fast.
 */
#include "app/folder_paths.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Each level here adds five blanks, so the indents run 0, 5 and 10, and the first entry is the top
// of the listing rather than a folder with parents.
const std::vector<std::string> Listed{
    "Top Level of Listing", "Reading", "     Linux", "          Kernel",
    "     Café Crème",      "News",    "     Été",   "Straße",
};

TEST(Folder_Paths, APathNamesTheFoldersAboveAndTheFolder) {
    EXPECT_EQ(app::Listed_Folder_Path(Listed, 0), "Top Level of Listing");
    EXPECT_EQ(app::Listed_Folder_Path(Listed, 2), "Reading \xE2\x80\xBA Linux");
    EXPECT_EQ(app::Listed_Folder_Path(Listed, 3), "Reading \xE2\x80\xBA Linux \xE2\x80\xBA Kernel");
    // Index 4 is at depth 1 and comes after entries at depths 2 and 3, so its parent is the
    // nearest earlier entry at depth 0, Reading, and Linux is passed over.
    EXPECT_EQ(app::Listed_Folder_Path(Listed, 4), "Reading \xE2\x80\xBA Caf\xC3\xA9 Cr\xC3\xA8me")
        << "a sibling is not a parent";
    EXPECT_EQ(app::Listed_Folder_Path(Listed, 6), "News \xE2\x80\xBA \xC3\x89t\xC3\xA9");
    // An index past the end gives an empty string instead of throwing.
    EXPECT_EQ(app::Listed_Folder_Path(Listed, 99), "");
}

TEST(Folder_Paths, SearchIgnoresCaseAndAccents) {
    const app::Folder_Search search(Listed);
    struct Case {
        const char* typed;
        std::vector<std::size_t> found;
    };
    // Matches are substrings of the folded names, found after trimming the blanks around the typed
    // text and returned in list order. "re" hits two entries because Crème folds to creme, and
    // "strasse" finds Straße because ß folds to two letters.
    const Case cases[] = {
        {"linux", {2}},       {"LIN", {2}},       {"cafe", {4}},       {"CAFÉ", {4}},
        {"creme", {4}},       {"ete", {6}},       {"e\xCC\x81t", {6}},  // typed decomposed: e and a combining acute
        {"strasse", {7}},     {"re", {1, 4}},                           // "Reading", "Crème"
        {"nothing here", {}}, {"  kernel ", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<std::size_t> found;
        for (const auto& match : search.Find(c.typed)) found.push_back(match.index);
        EXPECT_EQ(found, c.found);
    }
    // An empty query matches every entry.
    EXPECT_EQ(search.Find("").size(), Listed.size());
    // A match carries the full path, not only the folder name.
    EXPECT_EQ(search.Find("kern").at(0).path, "Reading \xE2\x80\xBA Linux \xE2\x80\xBA Kernel");
}

TEST(Folder_Paths, FoldingKeepsWhatIsNotALatinAccent) {
    EXPECT_EQ(app::Folded_For_Search("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"),
              "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0");                // Cyrillic stays as written
    EXPECT_EQ(app::Folded_For_Search("\xC3\x97 \xC3\xB7"), "\xC3\x97 \xC3\xB7");  // × and ÷ are no letters
    EXPECT_EQ(app::Folded_For_Search("a\xC3"), "a\xC3");                          // a sequence cut short stays a byte
    // Each non-ASCII letter here folds to plain lowercase ASCII, one of them to two letters, as
    // the expected result shows.
    EXPECT_EQ(app::Folded_For_Search("\xC5\x92uvre \xC5\x81\xC3\xB3"
                                     "d\xC5\xBA"),
              "oeuvre lodz");
}

// Typing in the list of a large file stays instant: every key searches again.
TEST(Folder_Paths, TwoThousandFoldersAreSearchedInAMoment) {
    std::vector<std::string> listed;
    for (int i = 0; i < 2000; ++i)
        listed.push_back(std::string(static_cast<std::size_t>(i % 4) * app::Blanks_Per_Level, ' ') + "Folder " +
                         std::to_string(i) + " R\xC3\xA9sum\xC3\xA9s");
    // The clock starts before the search object is built, so building it counts toward the limit.
    const auto start = std::chrono::steady_clock::now();
    const app::Folder_Search search(listed);
    std::size_t found = 0;
    for (const char* typed : {"r", "re", "res", "resu", "resum", "1999"}) found += search.Find(typed).size();
    const auto took = std::chrono::steady_clock::now() - start;
    // The five prefix queries find 2000 each, and "1999" finds only entry 1999, giving 10001.
    EXPECT_EQ(found, 5 * 2000 + 1);
    EXPECT_LT(took, std::chrono::milliseconds(100));
}

}  // namespace
