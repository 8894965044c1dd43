// The Chromium and Firefox stores filing into a running browser through its
// bridge: the real host, the browser played by a stand-in over a tree in memory.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "stores/chromium.h"
#include "stores/firefox.h"
#include "stores/folder_choice.h"
#include "stores/formats.h"
#include "stores/holding.h"
#include "stores/store_dispatch.h"
#include "tests/stores/firefox_profile.h"
#include "tests/stores/stand_in_browser.h"
#include "tests/support/store_services.h"

namespace {

using Json = bridge::Json;
using test_support::Read_Bytes;
using test_support::Stand_In_Browser;
using test_support::Store_Services;
using test_support::Write_Bytes;

using test_support::Tree_Folder;
// Builds a bookmark node for a test tree; folder nodes come from Tree_Folder instead.
Json Bookmark(const std::string& id, const std::string& title, const std::string& url) {
    return {{"id", id}, {"title", title}, {"url", url}};
}

// Reduces a folder list to text and level pairs, so a whole list can be compared in one EXPECT_EQ.
std::vector<std::pair<std::string, int>> Listed(const stores::Folder_List& folders) {
    std::vector<std::pair<std::string, int>> listed;
    for (const auto& folder : folders) listed.emplace_back(folder.Text, folder.Level);
    return listed;
}

// Each test's own bridge folder, in a runtime folder of its own.
class Bridge_Test : public ::testing::Test {
protected:
    // Points XDG_RUNTIME_DIR at the test's own temporary folder so each test's bridge lives apart,
    // remembering the old value for TearDown.
    void SetUp() override {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        saved_runtime_ = runtime ? runtime : "";
        // An empty value and an unset variable are different, so both the text and its presence
        // are recorded.
        had_runtime_ = runtime != nullptr;
        ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    }
    // Restores the variable exactly as it was found: set again if it existed, removed otherwise.
    void TearDown() override {
        if (had_runtime_)
            ::setenv("XDG_RUNTIME_DIR", saved_runtime_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    // Made along with the fixture, so its path already exists when SetUp reads it.
    test_support::Temp_Dir runtime_{"markstow-runtime"};
    std::string saved_runtime_;
    bool had_runtime_ = false;
};

// ---- Chromium

// A Chromium profile the browser runs on; the file holds only the three roots,
// the browser's tree (French titles) two folders named "Linux".
struct Chromium_Profile {
    // Declaration order matters: context is built from services, and user_data and path from
    // services.dir, so services must come first.
    Store_Services services;
    stores::Store_Context context = services.Context();
    stores::Bookmark_State state;
    std::string user_data = services.dir.File("google-chrome");
    std::string path = user_data + "/Default/Bookmarks";

    // Creates an empty bookmark file through the store's own Create_New, which must return 0. It
    // then makes a SingletonLock link naming the fake host and Browser_Pid, and points the state
    // at the file in the Chromium format.
    Chromium_Profile() {
        std::filesystem::create_directories(user_data + "/Default");
        EXPECT_EQ(stores::Chromium_Procedures.Create_New(context, path, ""), 0);
        std::filesystem::create_symlink(services.processes.host + "-" +
                                            std::to_string(test_support::Fake_Processes::Browser_Pid),
                                        user_data + "/SingletonLock");
        state.Current_File = path;
        state.Current_Format = std::string(stores::formats::Chromium);
    }
    // The tree the running browser reports: the first root holds Linux, Work with ' Linux ' inside
    // it and an untitled folder; the other two roots are empty.
    static Json Roots() {
        return Json::array(
            {Tree_Folder(
                 "1", "Barre de favoris",
                 Json::array(
                     {Tree_Folder("10", "Linux", Json::array({Bookmark("20", "Kernel", "https://kernel.org/")})),
                      Tree_Folder("11", "Work", Json::array({Tree_Folder("12", " Linux ")})), Tree_Folder("13", "")})),
             Tree_Folder("2", "Autres favoris"), Tree_Folder("3", "Favoris mobiles")});
    }
    // The browser is started separately, so a test can choose when its bridge appears.
    std::unique_ptr<Stand_In_Browser> Start_Browser() {
        return std::make_unique<Stand_In_Browser>(user_data + "/Default", Stand_In_Browser::Family::Chromium, Roots());
    }
    stores::Folder_List Folders() {
        stores::Folder_List folders;
        // Read_Folders must succeed; the returned list is then used to choose a folder by its
        // position.
        EXPECT_TRUE(stores::Chromium_Procedures.Read_Folders(context, state, folders));
        return folders;
    }
    // Goes through Write_URL_to_Bookmark, which reports its outcome in state.Write_Failed and
    // state.Filed_Into.
    void Add(const std::string& url, const std::string& title) {
        state.Bookmark_URL = url;
        state.Bookmark_Description = title;
        stores::Write_URL_to_Bookmark(context, state);
    }
};

TEST_F(Bridge_Test, ChromiumFilesIntoTheChosenFolderOfTheRunningBrowsersTree) {
    Chromium_Profile profile;
    const auto browser = profile.Start_Browser();
    // Kept so the test can show at the end that the file on disk never changed.
    const std::string file_before = Read_Bytes(profile.path);

    const stores::Folder_List folders = profile.Folders();
    // Depth-first with roots at level 0: ' Linux ' is trimmed and the untitled folder dropped,
    // which leaves the Linux under Work at position 3.
    const std::vector<std::pair<std::string, int>> expected{
        {"Barre de favoris", 0}, {"Linux", 1},          {"Work", 1}, {"Linux", 2},
        {"Autres favoris", 0},   {"Favoris mobiles", 0}};
    EXPECT_EQ(Listed(folders), expected) << "the tree's folders, trimmed, an untitled one left out";

    // The second "Linux" of the list is chosen: it, not the first, gets the bookmark.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "new bookmarks first" : "new bookmarks last");
        profile.services.options.New_Bookmarks_First = first;
        stores::Choose_Listed_Folder(profile.state, folders, 3);
        profile.Add("https://example.com/a", "A page");
        ASSERT_FALSE(profile.state.Write_Failed) << ::testing::PrintToString(profile.services.dialogs.Texts());
        EXPECT_EQ(profile.state.Filed_Into, "filed into the running Google Chrome");
        // Two listed folders share the name Linux, and the state keeps that count along with the
        // choice.
        EXPECT_EQ(profile.state.Current_Section_Namesakes, 2);
        const Json asked = browser->Creates().back();
        EXPECT_EQ(asked["parentId"], "12");
        EXPECT_EQ(asked["title"], "A page");
        EXPECT_EQ(asked["url"], "https://example.com/a");
        // With first set, index 0 is sent; otherwise the request carries no index and the browser
        // adds at the end.
        EXPECT_EQ(asked.value("index", Json()), first ? Json(0) : Json()) << "first: at 0; last: none, the end";
    }
    const Json linux = browser->Node("12")["children"];
    // Both passes went into node 12, the second Linux.
    ASSERT_EQ(linux.size(), 2u);

    // A new folder goes the same way; a root may be named by its English title.
    profile.state.Current_Section = "Other bookmarks";
    // Occurrence goes back to 0 because the earlier choice pointed at the second Linux.
    profile.state.Current_Section_Occurrence = 0;
    stores::Chromium_Procedures.Add_Folder(profile.context, profile.state, "Fresh");
    ASSERT_FALSE(profile.state.Write_Failed);
    EXPECT_EQ(browser->Creates().back()["parentId"], "2");
    // A folder create carries no url, which is what sets it apart from a bookmark create.
    EXPECT_FALSE(browser->Creates().back().contains("url"));
    EXPECT_EQ(browser->Node("2")["children"][0]["title"], "Fresh");

    // No dialog, an unchanged file and no holding file: everything went through the bridge.
    EXPECT_TRUE(profile.services.dialogs.shown.empty());
    EXPECT_EQ(Read_Bytes(profile.path), file_before) << "the running browser owns its file";
    EXPECT_FALSE(test_support::Exists(profile.context.Holding_File));
}

TEST_F(Bridge_Test, AFolderTheTreeDoesNotHaveIsRefusedAndTheBrowsersErrorIsTold) {
    Chromium_Profile profile;
    const auto browser = profile.Start_Browser();
    // Nowhere is in neither the tree nor the list, so filing stops before any request is sent.
    profile.state.Current_Section = "Nowhere";
    profile.Add("https://example.com/", "E");
    EXPECT_TRUE(profile.state.Write_Failed);
    EXPECT_TRUE(profile.state.Filed_Into.empty());
    EXPECT_EQ(profile.services.dialogs.Texts(),
              std::vector<std::string>{"'Nowhere' header not found in Bookmark File.\n\nURL cannot be added."});
    EXPECT_TRUE(browser->Creates().empty());

    // The browser says no (a folder deleted since its tree was read): its own words are told.
    profile.services.dialogs.shown.clear();
    profile.state.Current_Section = "Linux";
    // From now on the browser refuses every create with this text, and the dialog must quote it
    // after naming the folder.
    browser->Fail_Creates("Can't find parent bookmark for id.");
    profile.Add("https://example.com/", "E");
    EXPECT_TRUE(profile.state.Write_Failed);
    EXPECT_TRUE(profile.state.Filed_Into.empty());
    EXPECT_EQ(profile.services.dialogs.Texts(),
              std::vector<std::string>{"The running Google Chrome did not add the bookmark to its folder \"Linux\":\n\n"
                                       "Can't find parent bookmark for id."});
    // A refusal is reported to the user, not held for later.
    EXPECT_FALSE(test_support::Exists(profile.context.Holding_File));
}

// ---- Firefox

// A Firefox profile Firefox runs on: its database holds the roots only, the
// tree two folders named "Linux" and an untitled folder whose folders cannot be chosen.
struct Firefox_Running {
    test_support::Firefox_Profile places;
    Store_Services services;
    stores::Store_Context context = services.Context();
    stores::Bookmark_State state;

    Firefox_Running() {
        // Makes the profile's lock link, whose target ends in Browser_Pid; symlink returns 0 once
        // it is made.
        EXPECT_EQ(::symlink(("127.0.1.1:+" + std::to_string(test_support::Fake_Processes::Browser_Pid)).c_str(),
                            places.dir.File("lock").c_str()),
                  0);
        state.Current_File = places.path;
        state.Current_Format = std::string(stores::formats::Firefox);
    }
    // The browser gives its roots in another order than the list, under its own titles.
    static Json Roots() {
        // The toolbar comes before the menu here while the expected list puts the menu first, so
        // the list order comes from the store, not from the bridge.
        Json toolbar = Tree_Folder(
            "toolbar_____", "toolbar",
            Json::array({Tree_Folder("f-linux-2", "Linux"), Bookmark("b1", "Kernel", "https://kernel.org/"),
                         Tree_Folder("f-untitled", " ", Json::array({Tree_Folder("f-hidden", "Hidden")}))}));
        Json menu =
            Tree_Folder("menu________", "menu",
                        Json::array({Tree_Folder("f-work", "Work", Json::array({Tree_Folder("f-linux-1", "Linux")}))}));
        for (Json* node : {&toolbar, &menu}) (*node)["type"] = "folder";
        return Json::array(
            {toolbar, menu,
             Tree_Folder("unfiled_____", "unfiled", Json::array({Bookmark("b2", "Tagged", "https://t.example/")})),
             Tree_Folder("mobile______", "mobile")});
    }
    std::unique_ptr<Stand_In_Browser> Start_Browser() {
        return std::make_unique<Stand_In_Browser>(places.dir.Path(), Stand_In_Browser::Family::Firefox, Roots());
    }
};

TEST_F(Bridge_Test, FirefoxListsAndFilesBookmarksFoldersAndSeparatorsThroughTheBridge) {
    Firefox_Running firefox;
    const auto browser = firefox.Start_Browser();
    // Dumped now so the end can show the database was never written.
    const std::string database_before = firefox.places.Dump();

    stores::Folder_List folders;
    ASSERT_TRUE(stores::Firefox_Procedures.Read_Folders(firefox.context, firefox.state, folders));
    // Roots appear under the list's own names and in the list's order; the unfiled root is Other
    // Bookmarks, and the untitled folder with its child is absent.
    const std::vector<std::pair<std::string, int>> expected{{"Bookmarks Menu", 0},  {"Work", 1},
                                                            {"Linux", 2},           {"Bookmarks Toolbar", 0},
                                                            {"Linux", 1},           {"Other Bookmarks", 0},
                                                            {"Mobile Bookmarks", 0}};
    EXPECT_EQ(Listed(folders), expected);

    stores::Choose_Listed_Folder(firefox.state, folders, 4);  // the toolbar's "Linux"
    // Scheme and host are in mixed case; the request must carry them lowercased with the path
    // kept.
    firefox.state.Bookmark_URL = "HTTPS://Example.COM/x";
    firefox.state.Bookmark_Description = "X";
    firefox.services.options.New_Bookmarks_First = true;
    // Filing goes through Write_Entry with the Entry built from the state, instead of through
    // Write_URL_to_Bookmark.
    stores::Firefox_Procedures.Write_Entry(firefox.context, firefox.state,
                                           stores::Firefox_Procedures.Entry(firefox.context, firefox.state));
    ASSERT_FALSE(firefox.state.Write_Failed) << ::testing::PrintToString(firefox.services.dialogs.Texts());
    EXPECT_EQ(firefox.state.Filed_Into, "filed into the running Firefox");
    Json asked = browser->Creates().back();
    EXPECT_EQ(asked["parentId"], "f-linux-2");
    EXPECT_EQ(asked["url"], "https://example.com/x") << "the URL as Firefox stores it";
    EXPECT_EQ(asked["title"], "X");
    EXPECT_EQ(asked["index"], 0);

    firefox.services.options.New_Bookmarks_First = false;
    // Cleared so the next check proves the separator set it again.
    firefox.state.Filed_Into.clear();
    stores::Firefox_Procedures.Add_Separator(firefox.context, firefox.state);
    ASSERT_FALSE(firefox.state.Write_Failed);
    EXPECT_EQ(firefox.state.Filed_Into, "filed into the running Firefox");
    asked = browser->Creates().back();
    EXPECT_EQ(asked["type"], "separator");
    // New_Bookmarks_First is now off, so no index is sent and the separator goes to the end.
    EXPECT_FALSE(asked.contains("index"));
    stores::Firefox_Procedures.Add_Folder(firefox.context, firefox.state, "Sub");
    ASSERT_FALSE(firefox.state.Write_Failed);
    const Json linux = browser->Node("f-linux-2")["children"];
    // The bookmark sits at index 0, then the separator and the folder follow in the order they
    // were added.
    ASSERT_EQ(linux.size(), 3u);
    EXPECT_EQ(linux[0]["url"], "https://example.com/x");
    EXPECT_EQ(linux[1]["type"], "separator");
    EXPECT_EQ(linux[2]["title"], "Sub");

    // A folder only an untitled folder holds is not in the list, so not chosen.
    firefox.state.Current_Section = "Hidden";
    firefox.state.Current_Section_Occurrence = 0;
    // A folder the tree holds but the list leaves out cannot be chosen, so the write fails.
    stores::Firefox_Procedures.Add_Separator(firefox.context, firefox.state);
    EXPECT_TRUE(firefox.state.Write_Failed);

    EXPECT_EQ(firefox.places.Dump(), database_before);
    EXPECT_FALSE(test_support::Exists(firefox.context.Holding_File));
}

// ---- Both

TEST_F(Bridge_Test, TheDuplicateCheckAsksTheBrowsersTree) {
    Chromium_Profile chromium;
    Firefox_Running firefox;
    const auto chromium_browser = chromium.Start_Browser();
    const auto firefox_browser = firefox.Start_Browser();
    // One case per store, each referring to its own profile's services, context and state, so one
    // loop body serves both.
    const struct {
        const char* name;
        const stores::Store_Procedures& store;
        Store_Services& services;
        stores::Store_Context& context;
        stores::Bookmark_State& state;
        std::string found;   // a URL only the browser's tree holds, as asked
        std::string stored;  // as the question shows it
        std::string title;
    } cases[] = {
        {"Chromium", stores::Chromium_Procedures, chromium.services, chromium.context, chromium.state,
         "https://kernel.org/", "https://kernel.org/", "Kernel"},
        {"Firefox, the URL in the form Firefox stores", stores::Firefox_Procedures, firefox.services, firefox.context,
         firefox.state, "HTTPS://T.example", "https://t.example/", "Tagged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.state.Bookmark_URL = c.found;
        // Answering No to the add-the-duplicate question makes Duplicate return true, so true here
        // means the URL is not to be added.
        c.services.dialogs.answers = {platform::Answer::No};
        EXPECT_TRUE(c.store.Duplicate(c.context, c.state));
        ASSERT_EQ(c.services.dialogs.shown.size(), 1u);
        // The question shows the URL as stored plus its title; in the Firefox case that is the
        // lowercased form with a trailing slash.
        EXPECT_EQ(c.services.dialogs.shown[0].text,
                  "Bookmark \n" + c.stored + " " + c.title +
                      "\nhas been found in your bookmark file\n\nAdd the duplicate URL?");
        c.state.Bookmark_URL = "https://absent.example/";
        // An absent URL returns false without asking anything, so the dialog count stays at one.
        EXPECT_FALSE(c.store.Duplicate(c.context, c.state));
        EXPECT_EQ(c.services.dialogs.shown.size(), 1u);
    }
}

TEST_F(Bridge_Test, ABridgeThatDoesNotAnswerWithinASecondLeavesTodaysRefusalAndHold) {
    Chromium_Profile chromium;
    Firefox_Running firefox;
    const auto chromium_browser = chromium.Start_Browser();
    const auto firefox_browser = firefox.Start_Browser();
    // Silent stops each bridge from answering, so the store's wait for a reply runs out.
    chromium_browser->Silent(true);
    firefox_browser->Silent(true);

    chromium.state.Current_Section = "Linux";
    chromium.Add("https://example.com/", "E");
    EXPECT_TRUE(chromium.state.Write_Failed);
    EXPECT_TRUE(chromium.state.Filed_Into.empty());
    // Without holding, the add is refused with the running-browser message naming the file.
    EXPECT_EQ(
        chromium.services.dialogs.Texts(),
        std::vector<std::string>{"Google Chrome is running.\n\nCannot add to the Google Chrome bookmark file\n\n" +
                                 chromium.path + "\n\nPlease retry later."});

    // With Use_Holding_For_Netscape on, the same situation holds the bookmark instead: no failure,
    // one dialog and a holding record.
    firefox.services.options.Use_Holding_For_Netscape = true;
    firefox.state.Current_Section = "Linux";
    firefox.state.Bookmark_URL = "https://example.com/";
    firefox.state.Bookmark_Description = "E";
    stores::Write_URL_to_Bookmark(firefox.context, firefox.state);
    EXPECT_FALSE(firefox.state.Write_Failed);
    EXPECT_TRUE(firefox.state.Filed_Into.empty());
    ASSERT_EQ(firefox.services.dialogs.shown.size(), 1u);
    EXPECT_EQ(firefox.services.dialogs.shown[0].text.rfind("Firefox is running.", 0), 0u);
    // The record joins format, file and folder with ||, then the URL and title separated by a
    // space, ending in CRLF.
    EXPECT_EQ(Read_Bytes(firefox.context.Holding_File),
              "||Firefox||" + firefox.places.path + "||Linux||https://example.com/ E\r\n");
    EXPECT_TRUE(chromium_browser->Creates().empty());
    EXPECT_TRUE(firefox_browser->Creates().empty());
}

TEST_F(Bridge_Test, HeldBookmarksGoThroughABridgeThatAppearsExactlyOnce) {
    Chromium_Profile chromium;
    Firefox_Running firefox;
    const std::string file_before = Read_Bytes(chromium.path);
    const std::string database_before = firefox.places.Dump();
    // Two stores share one holding file, as they do in the program.
    firefox.services.holding_file = chromium.services.holding_file;

    chromium.services.options.Use_Holding_For_Netscape = true;
    chromium.state.Current_Section = "Linux";
    // Occurrence 1 is the second Linux, node 12, and the held record must keep that choice.
    chromium.state.Current_Section_Occurrence = 1;
    chromium.Add("https://held.example/", "Held");
    ASSERT_FALSE(chromium.state.Write_Failed);
    firefox.state.Bookmark_URL = "https://held-ff.example/";
    firefox.state.Bookmark_Description = "Held FF";
    // Held directly through Hold_Bookmark, with a Folder_Choice naming Work.
    stores::Hold_Bookmark(firefox.context, stores::formats::Firefox,
                          stores::Firefox_Procedures.Entry(firefox.context, firefox.state), firefox.places.path,
                          stores::Folder_Choice("Work"));
    // A Firefox record whose write was cut short after the browser took it.
    {
        std::string held = Read_Bytes(chromium.context.Holding_File);
        // Appended by hand: a record marked Writing, which the flush must not send again.
        held += "||Writing||||Firefox||" + firefox.places.path + "||Work||https://kernel.org/ Kernel\r\n";
        Write_Bytes(chromium.context.Holding_File, held);
    }
    // No bridge exists yet, so the tick leaves every record in the file.
    EXPECT_EQ(stores::Holding_File_Tick(chromium.context, chromium.state), stores::Holding_Tick::Still_Holding)
        << "no bridge yet: every record waits";

    const auto chromium_browser = chromium.Start_Browser();
    auto firefox_browser = firefox.Start_Browser();
    // With both bridges up, one tick sends all records and deletes the holding file; a second tick
    // without a file also reports Flushed.
    EXPECT_EQ(stores::Holding_File_Tick(chromium.context, chromium.state), stores::Holding_Tick::Flushed);
    EXPECT_FALSE(test_support::Exists(chromium.context.Holding_File));
    EXPECT_EQ(stores::Holding_File_Tick(chromium.context, chromium.state), stores::Holding_Tick::Flushed);

    ASSERT_EQ(chromium_browser->Creates().size(), 1u);
    EXPECT_EQ(chromium_browser->Creates()[0]["parentId"], "12") << "the second folder of the name, as held";
    EXPECT_EQ(chromium_browser->Creates()[0]["url"], "https://held.example/");
    // Only the held record reaches the second bridge; the Writing record is not created again.
    ASSERT_EQ(firefox_browser->Creates().size(), 1u) << "the interrupted record is in the tree already";
    EXPECT_EQ(firefox_browser->Creates()[0]["parentId"], "f-work");
    EXPECT_EQ(firefox_browser->Creates()[0]["title"], "Held FF");
    // The only dialog is the question shown when the bookmark was held; flushing asks nothing.
    EXPECT_EQ(chromium.services.dialogs.Texts().size(), 1u) << "only the question that held it";
    EXPECT_TRUE(firefox.services.dialogs.shown.empty());
    // Neither file on disk changed: everything went through the bridges.
    EXPECT_EQ(Read_Bytes(chromium.path), file_before);
    EXPECT_EQ(firefox.places.Dump(), database_before);
}

}  // namespace
