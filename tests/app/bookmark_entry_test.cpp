/*
 * Tests the program's bookmark-entry steps: choosing a registered file and its folder, decoding a
 * grabbed clipboard text, cleaning up a typed URL, building the bookmark and folder tabs, and
 * choosing what follows a save. Each test starts from the Bookmark_Entry fixture, a program built
 * in a temporary home whose dialogs are scripted and recorded. A test registers files through
 * program.files, sets the current format with Make_Current, then calls one app function. It checks
 * what that function returns and what it leaves in program.state, program.options, program.store,
 * the bookmark file and dialogs.shown.
 */
#include "app/bookmark_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "capture/format_flags.h"
#include "settings/file_list.h"
#include "settings/option_settings.h"
#include "stores/store_dispatch.h"
#include "tests/support/fake_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Write_Bytes;

// Nested folders, and two folders named "Local" at different depths.
const std::string Nested_Netscape_File =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks</H1>\n"
    "<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1\">News</H3>\n"
    "    <DL><p>\n"
    "        <DT><H3>Local</H3>\n"
    "        <DL><p>\n"
    "            <DT><H3>Deep</H3>\n"
    "            <DL><p>\n"
    "                <DT><A HREF=\"http://deep.example/\">Deep link</A>\n"
    "            </DL><p>\n"
    "        </DL><p>\n"
    "    </DL><p>\n"
    "    <DT><H3>Local</H3>\n"
    "    <DL><p>\n"
    "    </DL><p>\n"
    "</DL><p>\n";

// The listing Choose_File should give for Nested_Netscape_File: the top entry first, then folders
// in file order, five blanks of indent a level. "Deep" is at level 2, so it has ten blanks. Index
// 2 is the nested "Local" and index 4 the top-level one, which the tests below tell apart by
// index.
const std::vector<std::string> Nested_Folders{"Top Level of Listing", "News", "     Local", "          Deep", "Local"};

// The program as it starts, in a home folder of its own, with scripted dialogs.
class Bookmark_Entry : public ::testing::Test {
protected:
    // HOME and the XDG config and data directories are given the fake environment's values inside
    // the temporary home, so no test depends on the real user's directories.
    Bookmark_Entry()
        : program(test_support::Fake_Environment({{"HOME", home.Path()},
                                                  {"XDG_CONFIG_HOME", home.File("config")},
                                                  {"XDG_DATA_HOME", home.File("data")}}),
                  dialogs, reporter) {}

    // Set_Format_Flags must succeed so that state.Format_Flags match the new format. A failing
    // ASSERT here ends only this helper, not the calling test.
    void Make_Current(const std::string& format) {
        program.state.Current_Format = format;
        stores::Store_Context context = program.Store_Context();
        ASSERT_TRUE(stores::Set_Format_Flags(context, program.state));
    }

    // Writes a fresh copy on each call, so every test starts from the same bytes whatever an
    // earlier write left.
    std::string Netscape_File() {
        const std::string path = home.File("bookmark.htm");
        Write_Bytes(path, Nested_Netscape_File);
        return path;
    }

    // Members are built in declaration order, so home, dialogs and reporter exist before program,
    // which is given all three. Moving program above them would hand it unbuilt members.
    test_support::Temp_Dir home;
    test_support::Scripted_Dialogs dialogs;
    // The reporter's end action throws Program_Ended instead of returning, so a test sees the
    // program's end as an exception.
    core::Error_Reporter reporter{dialogs, [] { throw test_support::Program_Ended{}; }};
    app::Program program;
};

// ---- Choosing a file and a folder

TEST_F(Bookmark_Entry, ChooseFileIndentsNestedFoldersAndSelectsTheLastDefaultMatch) {
    const std::string path = Netscape_File();
    // Registered twice: the folder is the chosen row's, the format the last row's.
    program.files.Load({{path, "Local", "Opera"}, {path, "News", "Netscape"}});
    // Read before Choose_File so that the last check can show that choosing a file leaves the
    // stored current-file setting alone.
    const std::string stored_choice = program.store.Get(settings::keys::Current_Bookmark_File);

    // Row 0 names "Local", and the expected result is the top-level one at index 4, not the nested
    // "Local" at index 2.
    const app::File_Choice first = app::Choose_File(program, 0);
    EXPECT_FALSE(first.File_Missing);
    EXPECT_EQ(first.Folders, Nested_Folders);
    EXPECT_EQ(first.Selected_Folder, 4u);  // the top-level "Local", not the nested one
    EXPECT_EQ(program.state.Current_File, path);
    EXPECT_EQ(program.state.Current_Format, "Netscape");
    // The Netscape format, taken from the last row, keeps the name apart from the description.
    EXPECT_TRUE(program.state.Format_Flags & capture::Flag_Separate_Name);

    // Row 1's default folder "News" is at index 1 of the same listing.
    EXPECT_EQ(app::Choose_File(program, 1).Selected_Folder, 1u);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(program.store.Get(settings::keys::Current_Bookmark_File), stored_choice);
}

TEST_F(Bookmark_Entry, ChooseFileWithAVanishedDefaultFolderSelectsTheFirst) {
    // "Gone" names no folder in the file.
    program.files.Load({{Netscape_File(), "Gone", "Netscape"}});
    const app::File_Choice choice = app::Choose_File(program, 0);
    EXPECT_EQ(choice.Folders, Nested_Folders);
    // So selection falls back to index 0, the top entry.
    EXPECT_EQ(choice.Selected_Folder, 0u);
}

TEST_F(Bookmark_Entry, ChooseFileCountsAFolderAboveTheFoldersAsLevelZero) {
    const std::string favorites = home.File("Favorites");
    // The Favorites directory itself is the file, and its subdirectories are the folders.
    std::filesystem::create_directories(favorites + "/Tech/Sub");
    program.files.Load({{favorites, "Tech/Sub", "Internet Explorer"}});
    const app::File_Choice choice = app::Choose_File(program, 0);
    // "Tech" is at level 0 with no indent; "Tech/Sub" is named by its path below Favorites and
    // indented one level.
    EXPECT_EQ(choice.Folders, (std::vector<std::string>{"In Favorites Folder", "Tech", "     Tech/Sub"}));
    EXPECT_EQ(choice.Selected_Folder, 2u);
}

TEST_F(Bookmark_Entry, ChooseFileListsAReadOnlyFileAndSaysAtOnceThatItCannotBeAddedTo) {
    const std::string path = Netscape_File();
    // Read bits only: no one may write the file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    program.files.Load({{path, "News", "Netscape"}});
    const app::File_Choice choice = app::Choose_File(program, 0);
    // The folders are still listed in full even though the file cannot be added to.
    EXPECT_EQ(choice.Folders, Nested_Folders);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Bookmark file " + path +
                                         " cannot be written: the file is read-only: Markstow lists its folders but "
                                         "cannot add to it.");
}

TEST_F(Bookmark_Entry, ChooseFileReportsAMissingFileForRemoval) {
    const std::string path = home.File("vanished.htm");
    // The path is never created, so the registered file is missing.
    program.files.Load({{path, "Top Level of Listing", "Netscape"}});
    const app::File_Choice choice = app::Choose_File(program, 0);
    EXPECT_TRUE(choice.File_Missing);
    EXPECT_TRUE(choice.Folders.empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The CR LF pairs stand in the message text exactly as the program shows it.
    EXPECT_EQ(dialogs.shown[0].text,
              "Bookmark file \r\n\r\n\"" + path + "\"\r\n\r\n cannot be found and will be removed from Markstow.");
}

TEST_F(Bookmark_Entry, ChooseFileRefusesAnUnknownFormatAndListsNothing) {
    // "Lynx" is no format the program knows.
    program.files.Load({{Netscape_File(), "News", "Lynx"}});
    const app::File_Choice choice = app::Choose_File(program, 0);
    // The file exists, so it is not reported missing, yet nothing is listed and only the
    // unknown-format message is shown.
    EXPECT_FALSE(choice.File_Missing);
    EXPECT_TRUE(choice.Folders.empty());
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Unknown File Format - Lynx"});
}

TEST_F(Bookmark_Entry, ChooseFolderStripsIndentationAndWritesTheChoice) {
    const std::string path = Netscape_File();
    program.files.Add(program.store, {path, "News", "Netscape"});
    app::Choose_File(program, 0);

    // Index 3 is "          Deep"; its leading blanks are stripped before it becomes
    // Current_Section and the row's Folder.
    app::Choose_Folder(program, 0, Nested_Folders, 3);
    EXPECT_EQ(program.state.Current_Section, "Deep");
    EXPECT_EQ(program.files[0].Folder, "Deep");
    EXPECT_EQ(program.store.Get(settings::keys::Current_Bookmark_File), path);
    EXPECT_EQ(program.store.Get(settings::keys::Current_Bookmark_Section), "Deep");
    EXPECT_EQ(program.store.Get(settings::keys::Current_Bookmark_Format), "Netscape");
    // The row's stored default folder waits for shutdown.
    EXPECT_EQ(program.store.Get("Bookmark List", "Section 0"), "News");
    // Choosing the file again opens it on that folder.
    EXPECT_EQ(app::Choose_File(program, 0).Selected_Folder, 3u);
}

TEST_F(Bookmark_Entry, TheChosenOfTwoFoldersWithOneNameIsTheOneWrittenTo) {
    const std::string path = Netscape_File();
    program.files.Add(program.store, {path, "Local", "Netscape"});
    app::Choose_File(program, 0);
    struct Case {
        std::size_t chosen;
        int occurrence;
        const char* before;  // the line the bookmark must follow
    };
    for (const Case& c : {Case{4, 1, "    <DT><H3>Local</H3>\n    <DL><p>\n"},
                          Case{2, 0, "        <DT><H3>Local</H3>\n        <DL><p>\n"}}) {
        // The file is rewritten for each case, so the first case's insertion cannot shift or add
        // to what the second finds.
        Write_Bytes(path, Nested_Netscape_File);
        app::Choose_Folder(program, 0, Nested_Folders, c.chosen);
        EXPECT_EQ(program.state.Current_Section, "Local");
        EXPECT_EQ(program.state.Current_Section_Occurrence, c.occurrence);
        // With new bookmarks first, the entry should follow the folder's "<DL><p>" line directly.
        program.options.New_Bookmarks_First = true;
        program.state.Bookmark_URL = "http://new.example/";
        program.state.Bookmark_Description = "New";
        auto context = program.Store_Context();
        stores::Write_URL_to_Bookmark(context, program.state);
        ASSERT_FALSE(program.state.Write_Failed);
        const std::string after = test_support::Read_Bytes(path);
        // The top-level case's four blanks match only its own pair of lines. The nested "Local"
        // has eight blanks before "<DL>", so the newline-and-four-blanks in c.before cannot match
        // there.
        const auto place = after.find(c.before);
        ASSERT_NE(place, std::string::npos);
        // The new anchor must begin exactly where c.before ends, i.e. as the folder's first item.
        EXPECT_EQ(after.find("<DT><A HREF=\"http://new.example/\""), place + std::string(c.before).size()) << after;
    }
}

TEST_F(Bookmark_Entry, BookmarkTabsNeedARegisteredCurrentFile) {
    // False when the first argument is 0, even with a path, and false for an empty or blank path.
    EXPECT_FALSE(app::Has_Bookmark_File(0, "/a.htm"));
    EXPECT_FALSE(app::Has_Bookmark_File(1, ""));
    EXPECT_FALSE(app::Has_Bookmark_File(1, " "));
    EXPECT_TRUE(app::Has_Bookmark_File(1, "/a.htm"));
}

// ---- Grab Clipboard and Clean up URL

const std::string Anchor_With_Description = "<DT><A HREF=\"http://a.example/\">Anchor</A>\n<DD>About it";

TEST_F(Bookmark_Entry, GrabFoldsTheNameUnlessTheFormatKeepsItAndSplitIsOn) {
    struct Case {
        std::string format;
        bool split;
        std::string name, description;
    };
    // Only Netscape and CSV with the split on keep the name apart. Otherwise name and description
    // are joined with no blank: "Anchor" plus "About it" gives "AnchorAbout it".
    for (const Case& c :
         {Case{"Netscape", true, "Anchor", "About it"}, Case{"CSV", true, "Anchor", "About it"},
          Case{"Netscape", false, "Anchor", "AnchorAbout it"}, Case{"Opera", true, "Anchor", "AnchorAbout it"}}) {
        SCOPED_TRACE(c.format + (c.split ? " split" : " no split"));
        Make_Current(c.format);
        program.options.Netscape_Name_Description_Split = c.split;
        const app::Grab grab = app::Decode_Grab(program, Anchor_With_Description);
        EXPECT_EQ(grab.Decoded.URL, "http://a.example/");
        EXPECT_EQ(grab.Decoded.Name, c.name);
        EXPECT_EQ(grab.Decoded.Description, c.description);

        // Grab_Fields puts the URL in Text1_0, the name in Text3_0 and the description in Text4_0.
        const app::Entry_Fields fields = app::Grab_Fields(program, grab.Decoded);
        EXPECT_EQ(fields.Text1_0, "http://a.example/");
        EXPECT_EQ(fields.Text3_0, c.name);
        EXPECT_EQ(fields.Text4_0, c.description);
    }
}

TEST_F(Bookmark_Entry, GrabSwitchesToTheFtpFileOnlyWhenEverythingAsks) {
    const std::string ftp_url = "Get ftp://ftp.example.com/pub/setup.zip now";
    struct Case {
        const char* what;
        bool auto_select, ftp_registered;
        std::string format, source;
        bool switches;
    };
    // Only the first case meets every condition, and each other case drops exactly one, so each
    // shows that its condition is needed.
    for (const Case& c : {
             Case{"all conditions", true, true, "Netscape", ftp_url, true},
             Case{"option off", false, true, "Netscape", ftp_url, false},
             Case{"no FTP file", true, false, "Netscape", ftp_url, false},
             Case{"already an FTP format", true, true, "WS_FTP", ftp_url, false},
             Case{"not an FTP URL", true, true, "Netscape", "Get http://www.example.com/ now", false},
         }) {
        SCOPED_TRACE(c.what);
        std::vector<settings::Registered_File> rows{{home.File("bookmark.htm"), "News", "Netscape"}};
        // The FTP row is added only when the case registers an FTP file.
        if (c.ftp_registered) rows.push_back({home.File("WS_FTP.INI"), "At end of file", "WS_FTP"});
        program.files.Load(rows);
        program.options.Auto_Select_FTP_File = c.auto_select;
        // Set after the rows are loaded, so the format stays the one the case names.
        Make_Current(c.format);
        EXPECT_EQ(app::Decode_Grab(program, c.source).Switch_To_FTP_File, c.switches);
    }
}

TEST_F(Bookmark_Entry, GrabFieldsSplitAnFtpUrlForAnFtpFormat) {
    Make_Current("WS_FTP");
    capture::Decoded_Text decoded;
    decoded.URL = "ftp://ftp.example.com/pub/tools/setup.zip";
    decoded.Description = "ignored";
    // For WS_FTP the three boxes hold profile name, remote directory and host, and the decoded
    // description is not used.
    const app::Entry_Fields fields = app::Grab_Fields(program, decoded);
    EXPECT_EQ(fields.Text1_0, "setup.zip");
    EXPECT_EQ(fields.Text2_0, "/pub/tools/");
    EXPECT_EQ(fields.Text3_0, "ftp.example.com");
    EXPECT_EQ(program.state.FTP_Profile_Name, "setup.zip");
    EXPECT_EQ(program.state.FTP_Remote_Dir, "/pub/tools/");
    EXPECT_EQ(program.state.FTP_Host_Name, "ftp.example.com");
}

TEST_F(Bookmark_Entry, CleanUpUrlFindsTheUrlInTheBox) {
    Make_Current("Netscape");
    // The URL is taken out of the anchor markup unchanged, and the name passes through to
    // state.Bookmark_Name.
    const app::Clean_Up clean = app::Clean_Up_URL(program, "<A HREF=\"http://example.com/x.html\">x</A>", "Name");
    EXPECT_TRUE(clean.Recognised);
    EXPECT_EQ(clean.URL, "http://example.com/x.html");
    EXPECT_FALSE(clean.URL_Altered);
    EXPECT_EQ(program.state.Bookmark_URL, "http://example.com/x.html");
    EXPECT_EQ(program.state.Bookmark_Name, "Name");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Bookmark_Entry, CleanUpUrlMarksAGuessedUrlAsAltered) {
    Make_Current("Netscape");
    program.options.Use_ZivezadIvevu = true;
    // Use_ZivezadIvevu is on and the text has no scheme.
    const app::Clean_Up clean = app::Clean_Up_URL(program, "www.example.com", "");
    EXPECT_TRUE(clean.Recognised);
    // rfind with position 0 checks only for a prefix, so whatever the program adds after the host
    // does not matter.
    EXPECT_EQ(clean.URL.rfind("http://www.example.com", 0), 0u) << clean.URL;
    EXPECT_TRUE(clean.URL_Altered);
}

TEST_F(Bookmark_Entry, CleanUpUrlOffersToLearnAnUnknownScheme) {
    Make_Current("Netscape");
    // Two Yes answers, one for each dialog the program shows; the first dialog is the "May not be
    // a valid URL" question.
    dialogs.answers = {platform::Answer::Yes, platform::Answer::Yes};
    const app::Clean_Up clean = app::Clean_Up_URL(program, "zzz://host/page.html", "");
    EXPECT_TRUE(clean.Recognised);
    EXPECT_EQ(clean.URL, "zzz://host/page.html");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "zzz://host/page.html\n\n May not be a valid URL\nAdd it anyway?");
    // After both answers the scheme "zzz" is stored under "Resource Type" with itself as its
    // value.
    EXPECT_EQ(program.store.Get("Resource Type", "zzz"), "zzz");
}

TEST_F(Bookmark_Entry, CleanUpUrlSaysWhenNothingIsFound) {
    Make_Current("Netscape");
    // A URL from earlier, to show that a failed clean-up clears it rather than keeping it.
    program.state.Bookmark_URL = "http://earlier.example/";
    const app::Clean_Up clean = app::Clean_Up_URL(program, "no address here", "");
    EXPECT_FALSE(clean.Recognised);
    EXPECT_EQ(program.state.Bookmark_URL, "");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "URL format not recognised");
    // A plain message: OK only, no icon, no title and no help context.
    EXPECT_EQ(dialogs.shown[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(dialogs.shown[0].icon, platform::Icon::None);
    EXPECT_EQ(dialogs.shown[0].title, "");
    EXPECT_EQ(dialogs.shown[0].help_context, 0);
}

// ---- Preparing the tabs

TEST_F(Bookmark_Entry, BookmarkTabForUrlFormats) {
    struct Case {
        std::string format;
        bool split, amended;
        bool folders, name_shown;
        // The expected Text3_0_Fill: empty text for a new Netscape or CSV entry, and no fill when
        // the entry is amended or the name box is hidden.
        std::optional<std::string> name_fill;
    };
    for (const Case& c : {
             Case{"Netscape", true, false, true, true, ""},
             Case{"Netscape", true, true, true, true, std::nullopt},
             Case{"Netscape", false, false, true, false, std::nullopt},
             Case{"CSV", true, false, false, true, ""},
             Case{"Opera", true, false, true, false, std::nullopt},
         }) {
        SCOPED_TRACE(c.format + (c.split ? " split" : "") + (c.amended ? " amended" : ""));
        Make_Current(c.format);
        program.options.Netscape_Name_Description_Split = c.split;
        const app::Bookmark_Tab_View view = app::Tab_0(program, c.amended, "/home/user");
        EXPECT_EQ(view.Frame1_0, "Select file and folder and edit " + c.format + " bookmark");
        EXPECT_EQ(view.Combo2_0_Enabled, c.folders);
        EXPECT_EQ(view.Label3_0, "&URL");
        EXPECT_EQ(view.Label6_0, "&Description");
        EXPECT_TRUE(view.Text4_0);
        EXPECT_TRUE(view.Clean_Up_URL);
        EXPECT_FALSE(view.Text2_0);
        EXPECT_FALSE(view.Label5_0_Shown || view.Label7_0_Shown || view.Browse_0);
        EXPECT_EQ(view.Text3_0, c.name_shown);
        EXPECT_EQ(view.Name_0, c.name_shown);
        EXPECT_EQ(view.Label8_0_Shown, c.name_shown);
        EXPECT_EQ(view.Label8_0, c.name_shown ? "N&ame" : "");
        EXPECT_EQ(view.Text3_0_Fill, c.name_fill);
        EXPECT_FALSE(view.Text1_0_Fill || view.Text2_0_Fill);
    }
}

TEST_F(Bookmark_Entry, BookmarkTabForWsFtpShowsAndSettlesTheDownloadDirectory) {
    Make_Current("WS_FTP");
    program.state.FTP_Profile_Name = "setup.zip";
    program.state.FTP_Remote_Dir = "/pub/";
    program.state.FTP_Host_Name = "ftp.example.com";

    // The last argument is the current directory, used when no download directory is set.
    app::Bookmark_Tab_View view = app::Tab_0(program, false, "/home/user");
    EXPECT_EQ(view.Label3_0, "Profile Name");
    EXPECT_EQ(view.Label6_0, "Remote Dir");
    EXPECT_EQ(view.Label7_0, "Local Dir");
    EXPECT_EQ(view.Label8_0, "Host Name");
    EXPECT_TRUE(view.Label8_0_Shown && view.Text2_0 && view.Text3_0);
    EXPECT_FALSE(view.Text4_0 || view.Name_0 || view.Clean_Up_URL || view.Combo2_0_Enabled);
    EXPECT_TRUE(view.Label5_0_Shown && view.Label7_0_Shown && view.Browse_0);
    EXPECT_EQ(view.Text1_0_Fill, "setup.zip");
    EXPECT_EQ(view.Text2_0_Fill, "/pub/");
    EXPECT_EQ(view.Text3_0_Fill, "ftp.example.com");
    // None set: the current directory becomes the download directory everywhere.
    EXPECT_EQ(view.Label5_0, "/home/user");
    // An empty download directory takes that directory in both the state and the options.
    EXPECT_EQ(program.state.Download_Directory, "/home/user");
    EXPECT_EQ(program.options.Download_Directory, "/home/user");

    // An amended entry keeps its boxes, but the host name is shown; a set
    // directory stays.
    program.state.Download_Directory = "/srv/downloads";
    // Amended, with a directory already set.
    view = app::Tab_0(program, true, "/home/user");
    // Profile name and remote directory keep what the user typed, while the host name is still
    // filled.
    EXPECT_FALSE(view.Text1_0_Fill || view.Text2_0_Fill);
    EXPECT_EQ(view.Text3_0_Fill, "ftp.example.com");
    EXPECT_EQ(view.Label5_0, "/srv/downloads");
    // The set directory is copied into the options rather than replaced by the current one.
    EXPECT_EQ(program.options.Download_Directory, "/srv/downloads");
}

TEST_F(Bookmark_Entry, BookmarkTabForFtpExplorerHasNoLocalDirectory) {
    Make_Current("FTP Explorer");
    const app::Bookmark_Tab_View view = app::Tab_0(program, false, "/home/user");
    EXPECT_EQ(view.Label3_0, "Profile Name");
    EXPECT_TRUE(view.Text2_0 && view.Text3_0 && view.Label8_0_Shown);
    EXPECT_FALSE(view.Label5_0_Shown || view.Label7_0_Shown || view.Browse_0);
    // FTP Explorer shows no local directory, so the download directory stays empty.
    EXPECT_EQ(program.state.Download_Directory, "");
}

TEST_F(Bookmark_Entry, FolderTabFollowsTheFormatsCapabilities) {
    struct Case {
        std::string format;
        bool folders, separators;
    };
    // Netscape takes folders and separators, Internet Explorer folders only, CSV neither.
    for (const Case& c :
         {Case{"Netscape", true, true}, Case{"Internet Explorer", true, false}, Case{"CSV", false, false}}) {
        SCOPED_TRACE(c.format);
        Make_Current(c.format);
        const app::Folder_Tab_View view = app::Tab_2(program);
        EXPECT_EQ(view.Frame1_2, "Add new folders to " + c.format + " bookmark file");
        EXPECT_EQ(view.Folders_Enabled, c.folders);
        EXPECT_EQ(view.Separators_Enabled, c.separators);
    }
}

// ---- After a save

TEST(After_Save_Action, ExitWinsAndAnyMinimiseOptionMinimises) {
    using app::After_Save;
    struct Case {
        bool exit, minimise, menu_bar, tray, pane;
        After_Save expected;
    };
    // Exit wins over every minimise option. Among minimise options the menu bar wins over the tray
    // and over plain minimising. With the last flag (pane) true and every option set, the result
    // is Stay.
    for (const Case& c : {
             Case{false, false, false, false, false, After_Save::Stay},
             Case{true, true, true, true, false, After_Save::Exit},
             Case{false, true, false, false, false, After_Save::Minimise},
             Case{false, false, true, false, false, After_Save::Minimise_To_Menu_Bar},
             Case{false, false, false, true, false, After_Save::Minimise_To_Tray},
             Case{false, true, true, true, false, After_Save::Minimise_To_Menu_Bar},
             Case{true, true, true, true, true, After_Save::Stay},
         }) {
        settings::Options options;
        options.Exit_After_Save = c.exit;
        options.Minimise_After_Save = c.minimise;
        options.Minimise_To_Menu_Bar = c.menu_bar;
        options.Minimise_To_System_Tray = c.tray;
        // The flags are printed because the loop has no SCOPED_TRACE, so a failure shows which
        // case it was.
        EXPECT_EQ(app::After_Save_Action(options, c.pane), c.expected)
            << c.exit << c.minimise << c.menu_bar << c.tray << c.pane;
    }
}

}  // namespace
