#include <gtest/gtest.h>

#include "core/run_error.h"
#include "stores/compuserve.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"
#include "tests/stores/text_store_fixture.h"

namespace {

using platform::Answer;
using test_support::Read_Bytes;

std::string Item(const std::string& description, const std::string& url) {
    return "Item\r\n" + description + "\r\n" + url;
}

class Compuserve_Store : public test_support::Text_Store_Test {
protected:
    std::vector<std::string> Folders() {
        stores::Folder_List folders;
        stores::Read_Compuserve_Headers(context, state, folders);
        return Folder_Texts(folders);
    }

    void Save(const std::string& description, const std::string& url) {
        stores::Write_URL_to_Compuserve(context, state, Item(description, url));
    }

    // A named hotlist holding one item and a sublist with one item.
    const std::string sample = Lines({"Hotlist", "Main", "{", "  Item", "  Home", "  http://home.test/", "  Sublist",
                                      "  News", "  {", "    Item", "    Daily", "    http://daily.test/", "  }", "}"});
};

TEST_F(Compuserve_Store, NewFileHasNoListUntilItsFirstFolder) {
    const std::string path = services.dir.File("hotlist.txt");
    EXPECT_EQ(stores::Create_New_Compuserve_File(context, path, "ignored"), 0);
    EXPECT_EQ(Read_Bytes(path), Lines({"Hotlist"}));
    Select(path, "Top Level of Listing");
    EXPECT_TRUE(Folders().empty());

    // Nothing to file a bookmark under yet.
    Save("Early", "http://early.test/");
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(Contents(), Lines({"Hotlist"}));
    EXPECT_EQ(services.dialogs.Texts(),
              (std::vector<std::string>{
                  "'Top Level of Listing' header not found in Bookmark File.\n\nURL cannot be added."}));

    stores::Compuserve_Procedures.Add_Folder(context, state, "Main");
    EXPECT_FALSE(state.Write_Failed);
    EXPECT_EQ(Contents(), Lines({"Hotlist", "Main", "{", "}"}));
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Main"}));
}

TEST_F(Compuserve_Store, FirstFolderOfAFileWithoutHotlistLineGetsOne) {
    Use("hotlist.txt", "", "Top Level of Listing");
    stores::Add_Compuserve_Header(context, state, "Main");
    EXPECT_EQ(Contents(), Lines({"Hotlist", "Main", "{", "}"}));
}

TEST_F(Compuserve_Store, BookmarkGoesFirstInItsBlockOrLastAfterItsSublists) {
    services.options.New_Bookmarks_First = true;
    Use("hotlist.txt", sample, "Main");
    Save("Top", "http://top.test/");
    EXPECT_EQ(Contents(), Lines({"Hotlist", "Main", "{", "Item", "Top", "http://top.test/", "  Item", "  Home",
                                 "  http://home.test/", "  Sublist", "  News", "  {", "    Item", "    Daily",
                                 "    http://daily.test/", "  }", "}"}));

    services.options.New_Bookmarks_First = false;
    Use("hotlist.txt", sample, "Main");
    Save("Bottom", "http://bottom.test/");
    EXPECT_EQ(Contents(), Lines({"Hotlist", "Main", "{", "  Item", "  Home", "  http://home.test/", "  Sublist",
                                 "  News", "  {", "    Item", "    Daily", "    http://daily.test/", "  }", "Item",
                                 "Bottom", "http://bottom.test/", "}"}));

    Use("hotlist.txt", sample, "News");
    Save("Weekly", "http://weekly.test/");
    EXPECT_EQ(Contents(), Lines({"Hotlist", "Main", "{", "  Item", "  Home", "  http://home.test/", "  Sublist",
                                 "  News", "  {", "    Item", "    Daily", "    http://daily.test/", "Item", "Weekly",
                                 "http://weekly.test/", "  }", "}"}));
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Main", "News"}));
}

TEST_F(Compuserve_Store, SublistIsPlacedInTheChosenListLikeABookmark) {
    services.options.New_Bookmarks_First = true;
    Use("hotlist.txt", sample, "News");
    stores::Add_Compuserve_Header(context, state, "Archive");
    EXPECT_FALSE(state.Write_Failed);
    EXPECT_EQ(Contents(),
              Lines({"Hotlist", "Main", "{", "  Item", "  Home", "  http://home.test/", "  Sublist", "  News", "  {",
                     "Sublist", "Archive", "{", "}", "    Item", "    Daily", "    http://daily.test/", "  }", "}"}));
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Main", "News", "Archive"}));
}

TEST_F(Compuserve_Store, ItemLinesAreDataWhateverTheyStartWith) {
    const std::string file = Lines({"Hotlist", "Main", "{", "Item", "{curly} braces", "http://braces.test/", "Item",
                                    "Sublist of tools", "http://tools.test/", "}", "Sublist", "Later", "{", "}"});
    Use("hotlist.txt", file, "Main");
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Main", "Later"}));
    Save("Last", "http://last.test/");
    EXPECT_EQ(Contents(), Lines({"Hotlist", "Main", "{", "Item", "{curly} braces", "http://braces.test/", "Item",
                                 "Sublist of tools", "http://tools.test/", "Item", "Last", "http://last.test/", "}",
                                 "Sublist", "Later", "{", "}"}));
}

TEST_F(Compuserve_Store, MissingListsAndLineBreaksAreRefusedLeavingTheFile) {
    const std::string path = Use("hotlist.txt", sample, "main");
    Save("X", "http://x.test/");
    EXPECT_TRUE(state.Write_Failed);
    stores::Add_Compuserve_Header(context, state, "Y");
    EXPECT_TRUE(state.Write_Failed);
    state.Current_Section = "Main";
    Save("Two\r\nlines", "http://x.test/");
    EXPECT_TRUE(state.Write_Failed);
    Save("Lone\rreturn", "http://x.test/");
    EXPECT_TRUE(state.Write_Failed);
    stores::Add_Compuserve_Header(context, state, "A\nB");
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(Contents(), sample);
    EXPECT_TRUE(Only_The_Store_Left());
    const std::string not_found = "'main' header not found in Bookmark File.\n\nURL cannot be added.";
    const std::string line_break =
        "URL cannot be added to " + path + ":\na Compuserve hotlist cannot store a line break in a description or URL.";
    EXPECT_EQ(services.dialogs.Texts(),
              (std::vector<std::string>{not_found, not_found, line_break, line_break,
                                        "Folder cannot be added to " + path +
                                            ":\na Compuserve hotlist cannot store a line break in a list name."}));
}

TEST_F(Compuserve_Store, ListsCutShortAreRefusedAsMalformed) {
    for (const auto& [bytes, problem] : {std::pair{Lines({"Hotlist", "Main", "{", "Item", "A", "http://a.test/"}, "\n"),
                                                   std::string("the file ends before the list 'Main' is closed")},
                                         std::pair{Lines({"Hotlist", "Main", "{", "Item", "A"}, "\n"),
                                                   std::string("the file ends in the middle of an item")},
                                         std::pair{Lines({"Hotlist", "Main", "Item", "A", "http://a.test/"}, "\n"),
                                                   std::string("the list 'Main' has no block after its name")}}) {
        Use("hotlist.txt", bytes, "Main");
        try {
            Save("X", "http://x.test/");
            ADD_FAILURE() << "accepted " << bytes;
        } catch (const core::Run_Error& e) {
            EXPECT_EQ(e.Number(), core::Err_Invalid_File_Format);
            EXPECT_EQ(e.Detail(), state.Current_File + ": " + problem);
        }
        EXPECT_TRUE(state.Write_Failed);
        EXPECT_EQ(Contents(), bytes);
        EXPECT_TRUE(Only_The_Store_Left());
    }
}

// The question about an item of a sublist is in the store contract's table;
// one of the list itself is found as well, and only the stored URL is.
TEST_F(Compuserve_Store, DuplicateIsFoundAtAnyDepthComparingExactly) {
    Use("hotlist.txt", sample);
    services.dialogs.answers = {Answer::Yes};
    state.Bookmark_URL = "http://home.test/";
    EXPECT_FALSE(stores::Duplicate_Compuserve_URL(context, state));
    EXPECT_EQ(services.dialogs.shown.size(), 1u);
    for (const std::string url : {"http://HOME.test/", "Home", "News"}) {
        state.Bookmark_URL = url;
        EXPECT_FALSE(stores::Duplicate_Compuserve_URL(context, state));
    }
    EXPECT_EQ(services.dialogs.shown.size(), 1u);
}

}  // namespace
