/*
 * Tests the Websurfer hotlist store through the shared text-store fixture. Each test writes a
 * hotlist into the test folder with Use and points the bookmark state at a section. It then calls
 * the store's readers and writers and compares the file's bytes. Save builds the quoted
 * description/URL pair with Entry and passes it to Write_URL_to_Websurfer, while Folders lists
 * section headers through Read_Websurfer_Headers. Refusals are checked three ways: Write_Failed, a
 * file left byte for byte, and the dialog texts recorded by the scripted services in the order the
 * calls were made.
 */
#include <gtest/gtest.h>

#include "stores/store_procedures.h"
#include "stores/websurfer.h"
#include "tests/stores/text_store_fixture.h"

namespace {

using platform::Answer;
using test_support::Read_Bytes;

// Eight blanks, the indentation that every bookmark and section reference line carries inside a
// section in these expected files.
const std::string Pad = "        ";

std::string Entry(const std::string& description, const std::string& url) {
    return "\"" + description + "\",\"" + url + "\"";
}

class Websurfer_Store : public test_support::Text_Store_Test {
protected:
    std::vector<std::string> Folders() {
        stores::Folder_List folders;
        stores::Read_Websurfer_Headers(context, state, folders);
        return Folder_Texts(folders);
    }

    void Save(const std::string& description, const std::string& url) {
        stores::Write_URL_to_Websurfer(context, state, Entry(description, url));
    }

    // The root section Sections holds a reference to News and one bookmark, and a blank line ends
    // it. The News section with one bookmark follows with no blank after it. Lines ends every line
    // in CR LF.
    const std::string sample = Lines({"[\"Sections\"]", Pad + "<\"News\">", Pad + Entry("Home", "http://home.test/"),
                                      "", "[\"News\"]", Pad + Entry("Daily", "http://daily.test/")});
};

TEST_F(Websurfer_Store, NewFileIsTheRootSectionAndItsFirstBookmarkEndsIt) {
    const std::string path = services.dir.File("hotlist.hot");
    // Create_New_Websurfer_File returns 0 on success and writes only the root header; the title
    // argument does not appear in the file.
    EXPECT_EQ(stores::Create_New_Websurfer_File(context, path, "ignored"), 0);
    EXPECT_EQ(Read_Bytes(path), Lines({"[\"Sections\"]"}));
    // Both placement options must give the same file: in a root section with nothing under it, the
    // spot after the header is also the end of the file.
    for (const bool first : {false, true}) {
        services.options.New_Bookmarks_First = first;
        Use("hotlist.hot", Lines({"[\"Sections\"]"}), "Sections");
        EXPECT_EQ(Folders(), (std::vector<std::string>{"Sections"}));
        Save("Example", "http://example.test/");
        EXPECT_FALSE(state.Write_Failed);
        EXPECT_EQ(Contents(), Lines({"[\"Sections\"]", Pad + Entry("Example", "http://example.test/")}));
    }
}

TEST_F(Websurfer_Store, BookmarkGoesAfterTheHeaderOrBeforeTheBlankThatEndsTheSection) {
    services.options.New_Bookmarks_First = true;
    Use("hotlist.hot", sample, "Sections");
    Save("Top", "http://top.test/");
    EXPECT_EQ(Contents(), Lines({"[\"Sections\"]", Pad + Entry("Top", "http://top.test/"), Pad + "<\"News\">",
                                 Pad + Entry("Home", "http://home.test/"), "", "[\"News\"]",
                                 Pad + Entry("Daily", "http://daily.test/")}));

    // The blank line after the new last entry is written as a single blank.
    services.options.New_Bookmarks_First = false;
    // The sample is written again, so the second save starts from the same bytes. Placed last, the
    // entry goes before the blank line that ends Sections, and that blank comes back as one space.
    Use("hotlist.hot", sample, "Sections");
    Save("Bottom", "http://bottom.test/");
    EXPECT_EQ(Contents(), Lines({"[\"Sections\"]", Pad + "<\"News\">", Pad + Entry("Home", "http://home.test/"),
                                 Pad + Entry("Bottom", "http://bottom.test/"), " ", "[\"News\"]",
                                 Pad + Entry("Daily", "http://daily.test/")}));
    // The inserted bookmark added no header, so the section list still has just the two headers.
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Sections", "News"}));
}

TEST_F(Websurfer_Store, EntryStaysInItsSectionWhenNoBlankLineEndsIt) {
    // No blank line separates A from B and the endings are LF only. Whichever placement is chosen,
    // the entry must land right after A's header, and the file keeps its LF endings.
    const std::string bare = Lines({"[\"A\"]", "[\"B\"]", Pad + Entry("b", "http://b.test/")}, "\n");
    for (const bool first : {false, true}) {
        services.options.New_Bookmarks_First = first;
        Use("hotlist.hot", bare, "A");
        Save("New", "http://new.test/");
        EXPECT_EQ(Contents(), Lines({"[\"A\"]", Pad + Entry("New", "http://new.test/"), "[\"B\"]",
                                     Pad + Entry("b", "http://b.test/")},
                                    "\n"));
    }
    // A section whose header is followed by its blank line at once.
    services.options.New_Bookmarks_First = true;
    // Here the blank right after the header is the section's end. First placement inserts between
    // header and blank and leaves that blank empty.
    Use("hotlist.hot", Lines({"[\"A\"]", "", "[\"B\"]"}), "A");
    Save("New", "http://new.test/");
    EXPECT_EQ(Contents(), Lines({"[\"A\"]", Pad + Entry("New", "http://new.test/"), "", "[\"B\"]"}));
}

TEST_F(Websurfer_Store, NewFolderIsReferencedInTheCurrentSectionAndAppended) {
    Use("hotlist.hot", Lines({"[\"Sections\"]"}), "Sections");
    // Add_Folder writes a reference line into the current section, then appends the new section's
    // header after a blank line at the end of the file.
    stores::Websurfer_Procedures.Add_Folder(context, state, "News");
    EXPECT_FALSE(state.Write_Failed);
    EXPECT_EQ(Contents(), Lines({"[\"Sections\"]", Pad + "<\"News\">", "", "[\"News\"]"}));
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Sections", "News"}));
}

TEST_F(Websurfer_Store, MissingSectionsAndUnstorableTextAreRefusedLeavingTheFile) {
    // The section name differs from the header only in case and is not matched. The following save
    // and header add are both refused with the same not-found message.
    const std::string path = Use("hotlist.hot", sample, "sections");
    Save("X", "http://x.test/");
    stores::Add_Websurfer_Header(context, state, "Y");
    // With a matching section, each remaining call is refused for its text: a double quote, a
    // bracket and a line break in a description, then a quote in a folder name. That gives six
    // dialogs in all, in call order.
    state.Current_Section = "Sections";
    Save("Say \"hi\"", "http://x.test/");
    Save("Notes [draft]", "http://x.test/");
    Save("Two\nlines", "http://x.test/");
    stores::Add_Websurfer_Header(context, state, "Odd \"name\"");
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(Contents(), sample);
    // The refusals leave no temporary or backup file beside the hotlist.
    EXPECT_TRUE(Only_The_Store_Left());
    const std::string not_found = "'sections' header not found in Bookmark File.\n\nURL cannot be added.";
    const std::string unstorable = "URL cannot be added to " + path +
                                   ":\na Websurfer hotlist cannot store a double quote, a \"[\" or a line break in a "
                                   "description or URL.";
    EXPECT_EQ(services.dialogs.Texts(),
              (std::vector<std::string>{not_found, not_found, unstorable, unstorable, unstorable,
                                        "Folder cannot be added to " + path +
                                            ":\na Websurfer hotlist cannot store a double quote, a \"[\" or a line "
                                            "break in a folder name."}));
}

TEST_F(Websurfer_Store, NewFolderInAMissingFileTellsWhichWay) {
    // Tries a missing file in an existing folder, then a path under folders that do not exist,
    // both with the section Sections.
    Expect_New_Folder_Refused_Without_File("Websurfer Hotlist File", services.dir.File("missing.hot"),
                                           services.dir.File("no/such/hotlist.hot"), "Sections",
                                           [&] { stores::Add_Websurfer_Header(context, state, "News"); });
}

TEST_F(Websurfer_Store, DuplicateIsFoundInAnySectionComparingExactly) {
    // Appends two lines to the last section: one whose URL field lacks its closing quote, and one
    // whose URL is a single blank.
    Use("hotlist.hot", sample + Lines({Pad + "\"Only three\",\"http://three.test/", Pad + "\"Blank\",\" \""}));
    // The question about a URL of a sub-section is in the store contract's table;
    // one of the root section is found as well.
    services.dialogs.answers = {Answer::Yes};
    // A URL of the root section is found and asked about once; the scripted Yes answer makes
    // Duplicate_Websurfer_URL return false.
    state.Bookmark_URL = "http://home.test/";
    EXPECT_FALSE(stores::Duplicate_Websurfer_URL(context, state));
    EXPECT_EQ(services.dialogs.shown.size(), 1u);
    // No question follows for any of these: the comparison is case-sensitive, the unterminated
    // entry's URL is not matched, the one-blank URL is not matched, and a section name is no URL.
    for (const std::string url : {"http://DAILY.test/", "http://three.test/", " ", "News"}) {
        state.Bookmark_URL = url;
        EXPECT_FALSE(stores::Duplicate_Websurfer_URL(context, state)) << url;
    }
    EXPECT_EQ(services.dialogs.shown.size(), 1u);
}

}  // namespace
