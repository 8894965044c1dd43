/*
 * Drives Save_URL end to end against a real bookmark file in a temporary directory, with scripted
 * dialogs, a fake process list and options supplied by Store_Services. The fixture writes a
 * one-folder file and fills the bookmark state's current file, section and format. Save then
 * rebuilds the registered list and the store context before each call, so the changes a test makes
 * between calls take effect. Outcomes are read from the result and focus, the file's bytes, the
 * settings written and the dialogs shown. That includes a save deferred to a holding file while
 * the browser runs and flushed by a later timer tick.
 */
#include "app/save_flow.h"

#include <gtest/gtest.h>

#include "settings/file_list.h"
#include "settings/option_settings.h"
#include "stores/netscape.h"
#include "stores/store_dispatch.h"
#include "tests/support/store_services.h"

namespace {

using app::Entry_Box;
using app::Save_Result;
using platform::Answer;
using test_support::Read_Bytes;
using test_support::Write_Bytes;

// A minimal file holding one folder, News, with one entry. Tests that must leave the file
// untouched compare against these exact bytes, CRLF line ends included.
const std::string Netscape_File =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n<DT><H3>News</H3>\r\n<DL><p>\r\n"
    "<DT><A HREF=\"http://known.example/\" ADD_DATE=\"1\">Known</A>\r\n</DL><p>\r\n</DL><p>\r\n";

// One bookmark file, the settings store and the save flow's other companions.
class Save_Flow : public ::testing::Test {
protected:
    // The settings store is a file in the same temporary directory, so the keys a save writes can
    // be read back with store.Get.
    Save_Flow() : store(services.dir.File("Markstow.ini")) {
        settings::Set_Up_Ini(store, "test");
        // Set_Up_Ini runs first so that Find_Resources reads a prepared store.
        tables = capture::Find_Resources(store, reporter);
        path = services.dir.File("bookmark.htm");
        Write_Bytes(path, Netscape_File);
        state.Current_File = path;
        state.Current_Section = "News";
        state.Current_Format = "Netscape";
        stores::Store_Context setup = services.Context();
        // The format flags are derived from the state, so they are set only after Current_Format
        // is filled in.
        stores::Set_Format_Flags(setup, state);
    }

    app::Save_Outcome Save(const std::string& url, const std::string& description, const std::string& name = "") {
        // Registers the same file `registered` times, because the running-browser message differs
        // when more than one file is registered.
        std::vector<settings::Registered_File> rows(registered, {path, "News", "Netscape"});
        services.files.Load(rows);
        context.emplace(services.Context());
        // Setting this to the test file's path makes it count as the browser's own file for the
        // running check.
        context->Discovered.Netscape_File = own_netscape_file;
        app::Save_Context save{*context, state, tables, store, reporter};
        return app::Save_URL(save, {url, "", name, description});
    }

    test_support::Store_Services services;
    // A fatal report throws instead of ending the process, so the test fails rather than exits.
    core::Error_Reporter reporter{services.dialogs, [] { throw test_support::Program_Ended{}; }};
    settings::Settings_Store store;
    capture::Resource_Tables tables;
    stores::Bookmark_State state;
    std::optional<stores::Store_Context> context;
    std::string path;
    std::size_t registered = 1;
    std::string own_netscape_file;
};

TEST_F(Save_Flow, SavesAndRemembersTheCurrentChoice) {
    const auto outcome = Save("http://new.example/", "Line one\r\nline two");
    EXPECT_EQ(outcome.Result, Save_Result::Saved);
    // The CR and the LF in the description each become a space, giving two spaces, and the entry
    // lands at the end of News, just before that folder's closing tag.
    EXPECT_NE(Read_Bytes(path).find(">Line one  line two</A>\r\n</DL><p>"), std::string::npos) << Read_Bytes(path);
    EXPECT_EQ(store.Get("Bookmark List", "Current Bookmark File"), path);
    EXPECT_EQ(store.Get("Bookmark List", "Current Bookmark Section"), "News");
    EXPECT_EQ(store.Get("Bookmark List", "Current Bookmark Format"), "Netscape");
    // A normal save shows no dialog.
    EXPECT_TRUE(services.dialogs.shown.empty());
}

TEST_F(Save_Flow, EmptyDescriptionBecomesTheUrlAndTheNameNeverSplitsTheEntry) {
    services.options.Netscape_Name_Description_Split = true;
    // With the name and description split on, a blank description is replaced by the URL and the
    // two-line name is joined with a space. The name then stays the link text and the URL goes
    // into the <DD> line.
    EXPECT_EQ(Save("http://new.example/", " ", "Two\nlines").Result, Save_Result::Saved);
    EXPECT_EQ(state.Bookmark_Description, "http://new.example/");
    EXPECT_EQ(state.Bookmark_Name, "Two lines");
    EXPECT_NE(Read_Bytes(path).find(">Two lines</A>\r\n<DD>http://new.example/\r\n"), std::string::npos);
}

TEST_F(Save_Flow, RefusesWhatValidationRefusesAndKeepsTheFile) {
    // An empty URL fails validation, so the file must stay byte-identical and a dialog must
    // explain the refusal.
    EXPECT_EQ(Save("", "nothing").Result, Save_Result::Refused);
    EXPECT_EQ(Read_Bytes(path), Netscape_File);
    EXPECT_FALSE(services.dialogs.shown.empty());
}

TEST_F(Save_Flow, DuplicateDeclinedKeepsTheEntry) {
    services.options.Duplicate_URL_Check = true;
    services.dialogs.answers = {Answer::No};
    // Answering No to the duplicate question refuses the save and returns focus to Text1_0, so the
    // URL can be changed.
    const auto outcome = Save("http://known.example/", "Again");
    EXPECT_EQ(outcome.Result, Save_Result::Refused);
    EXPECT_EQ(outcome.Focus, Entry_Box::Text1_0);
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    EXPECT_EQ(services.dialogs.shown[0].title, "Duplicate URL Check");
    EXPECT_EQ(Read_Bytes(path), Netscape_File);
}

TEST_F(Save_Flow, NetscapeRunningMessages) {
    own_netscape_file = path;
    services.processes.running = {"netscape"};
    const std::string head = "Netscape is running.\n\nCannot add to the Netscape bookmark file\n\n" + path + "\n\n";
    struct Case {
        std::size_t registered;
        std::string ending;
    };
    // With one registered file the message only asks to retry later, and with two it also suggests
    // picking another file.
    for (const Case& c :
         {Case{1, "Please retry later."}, Case{2, "Please retry later or select an alternative bookmark file"}}) {
        // Cleared on each pass so that index 0 is this pass's dialog.
        services.dialogs.shown.clear();
        registered = c.registered;
        EXPECT_EQ(Save("http://new.example/", "New").Result, Save_Result::Refused);
        ASSERT_EQ(services.dialogs.shown.size(), 1u);
        EXPECT_EQ(services.dialogs.shown[0].text, head + c.ending);
        EXPECT_EQ(services.dialogs.shown[0].help_context, 3240);
        EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Exclamation);
    }
    EXPECT_EQ(Read_Bytes(path), Netscape_File);
}

TEST_F(Save_Flow, NetscapeRunningOffersTheHoldingFile) {
    own_netscape_file = path;
    // A differently spelled process name counts as running too, as the earlier test's lowercase
    // name did.
    services.processes.running = {"Netscape.exe"};
    services.options.Use_Holding_For_Netscape = true;
    const std::string question =
        "Netscape is running.\n\nCannot add to the Netscape bookmark file\n\n" + path +
        "\n\nSave bookmark in holding file? Markstow will add this bookmark to your Netscape bookmark file once you "
        "close Netscape\r\n";

    // After a No, the save is refused and no holding file is created.
    services.dialogs.answers = {Answer::No};
    EXPECT_EQ(Save("http://new.example/", "New").Result, Save_Result::Refused);
    EXPECT_EQ(services.dialogs.shown.back().text, question);
    EXPECT_EQ(services.dialogs.shown.back().buttons, platform::Buttons::Yes_No);
    EXPECT_FALSE(test_support::Exists(services.dir.File("Bookhold.mkw")));

    // After a Yes, the result is Saved even though the bookmark file is unchanged, because the
    // entry goes to the holding file and the holding timer is switched on.
    services.dialogs.answers = {Answer::Yes};
    EXPECT_EQ(Save("http://new.example/", "New").Result, Save_Result::Saved);
    EXPECT_EQ(Read_Bytes(path), Netscape_File);
    EXPECT_TRUE(state.Holding_Timer_Enabled);
    EXPECT_FALSE(state.Use_Holding_File);
    const std::string held = Read_Bytes(services.dir.File("Bookhold.mkw"));
    // The record starts with the path followed by "||News||", which is 8 bytes, so the prefix
    // compared is path.size() + 8.
    EXPECT_EQ(held.substr(0, path.size() + 8), path + "||News||");

    // Once no browser process runs, a tick with a fresh context writes the held entry into the
    // file and deletes the holding file.
    services.processes.running.clear();
    context.emplace(services.Context());
    EXPECT_EQ(stores::Netscape_Holding_Tick(*context, state), stores::Holding_Tick::Flushed);
    EXPECT_NE(Read_Bytes(path).find("http://new.example/"), std::string::npos);
    EXPECT_FALSE(test_support::Exists(services.dir.File("Bookhold.mkw")));
}

TEST_F(Save_Flow, StoreRefusalAndMissingFileKeepTheEntry) {
    // When the section is not in the file, the store refuses, Write_Failed is set and the file
    // keeps its bytes.
    state.Current_Section = "Gone";
    EXPECT_EQ(Save("http://new.example/", "New").Result, Save_Result::Refused);
    EXPECT_EQ(services.dialogs.shown.back().text, "'Gone' header not found in Bookmark File.\n\nURL cannot be added.");
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(Read_Bytes(path), Netscape_File);

    state.Current_File = services.dir.File("vanished.htm");
    state.Current_Section = "News";
    // A missing file gives Bad_Input rather than Refused, and no current-file setting is written,
    // so the "unset" default comes back.
    EXPECT_EQ(Save("http://new.example/", "New").Result, Save_Result::Bad_Input);
    // Only the first 31 bytes are compared, which is the 30-character heading and its newline, and
    // the rest is not checked.
    EXPECT_EQ(services.dialogs.shown.back().text.substr(0, 31), "Bookmark File cannot be opened\n");
    EXPECT_EQ(services.dialogs.shown.back().help_context, 3250);
    EXPECT_EQ(store.Get("Bookmark List", "Current Bookmark File", "unset"), "unset");
}

}  // namespace
