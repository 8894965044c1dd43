/*
 * Checks URL_Validate, which decides whether an entry may be filed, and URL_type_Validate, which
 * tells whether a scheme is listed in the settings. Each Fixture provides a temporary settings
 * file seeded with the Resource_Type schemes and scripted dialog answers that record every message
 * shown. It also provides an error reporter that throws Program_Ended where the program would end.
 * The tests follow the dialogs: a refusal shows one OK message and an acceptance shows none. An
 * unlisted scheme brings a yes/no question on filing, then one on adding the scheme to the store
 * and tables.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "capture/format_flags.h"
#include "capture/url_validate.h"
#include "core/report_error.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "tests/capture/first_run_tables.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Answer;
using test_support::Program_Ended;

// Flag combinations named for three formats; only Netscape_Flags holds Flag_Separate_Name and only
// WS_FTP_Flags holds Flag_FTP_Site, which the refusal and acceptance cases rely on.
constexpr int Netscape_Flags = capture::Flag_Separate_Name | capture::Flag_Single_File | capture::Flag_Add_Folder |
                               capture::Flag_Add_Separator | capture::Flag_Duplicate_Check;
constexpr int Opera_Flags = capture::Flag_Single_File | capture::Flag_Add_Folder | capture::Flag_Duplicate_Check;
constexpr int WS_FTP_Flags =
    capture::Flag_FTP_Site | capture::Flag_Single_File | capture::Flag_WS_FTP_Fields | capture::Flag_Duplicate_Check;

struct Fixture {
    test_support::Temp_Dir dir;
    test_support::Scripted_Dialogs dialogs;
    // Ending the program throws, so a test can expect the exception instead of the process
    // exiting.
    core::Error_Reporter reporter{dialogs, [] { throw Program_Ended(); }};
    settings::Settings_Store store{dir.File("Markstow.ini")};
    capture::Resource_Tables tables = test_support::First_Run_Tables();

    // Each seed scheme is stored with itself as both key and value in one committed batch, which
    // is what URL_type_Validate looks up.
    Fixture() {
        settings::Settings_Store::Batch batch(store);
        for (const auto scheme : settings::Seed_Resource_Types)
            store.Set(settings::sections::Resource_Type, scheme, scheme);
        batch.Commit();
    }

    // The answers are taken by the dialogs in order and split goes through as URL_Validate's
    // second argument; the fixture's tables are passed on, and a scheme that is added shows up in
    // f.tables.
    bool Validate(const capture::Entry_Values& entry, std::deque<Answer> answers = {}, bool split = false) {
        dialogs.answers = std::move(answers);
        return capture::URL_Validate(entry, split, tables, store, dialogs, reporter);
    }
};

// By default the entry has no name and uses Opera_Flags, which lacks Flag_Separate_Name.
capture::Entry_Values Entry(std::string url, int flags = Opera_Flags, std::string name = "") {
    capture::Entry_Values entry;
    entry.Bookmark_URL = std::move(url);
    entry.Bookmark_Name = std::move(name);
    entry.Format_Flags = flags;
    return entry;
}

// Every message checked carries an exclamation icon and an empty title; only text, buttons and
// help context vary.
void Expect_Message(const platform::Message& message, const std::string& text, platform::Buttons buttons,
                    int help_context) {
    EXPECT_EQ(message.text, text);
    EXPECT_EQ(message.buttons, buttons);
    EXPECT_EQ(message.icon, platform::Icon::Exclamation);
    EXPECT_EQ(message.title, "");
    EXPECT_EQ(message.help_context, help_context);
}

TEST(URL_Validate, RefusesMissingValues) {
    struct Case {
        const char* name;
        capture::Entry_Values entry;
        bool split;
        std::string message;
        int help_context;
    };
    // A blank host counts as missing, and so does a profile name left unset.
    capture::Entry_Values ftp_without_host = Entry("", WS_FTP_Flags);
    ftp_without_host.FTP_Profile_Name = "Example";
    ftp_without_host.FTP_Host_Name = " ";
    capture::Entry_Values ftp_without_profile = Entry("", WS_FTP_Flags);
    ftp_without_profile.FTP_Host_Name = "ftp.example.com";
    // For an FTP site only profile and host are checked, with the URL left empty; a blank URL is
    // refused like an empty one; a missing or blank name is refused only with split on and
    // Flag_Separate_Name set.
    const std::vector<Case> cases{
        {"FTP site without host", ftp_without_host, false, " Profile Name and Host Name must be entered", 3280},
        {"FTP site without profile", ftp_without_profile, false, " Profile Name and Host Name must be entered", 3280},
        {"empty URL", Entry(""), false, "A URL must be entered", 3290},
        {"blank URL", Entry(" "), true, "A URL must be entered", 3290},
        {"split on, Netscape, no name", Entry("http://x.com/", Netscape_Flags, ""), true,
         "Bookmark Name must be entered", 3295},
        {"split on, Netscape, blank name", Entry("http://x.com/", Netscape_Flags, " "), true,
         "Bookmark Name must be entered", 3295},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case, so shown messages and stored schemes never carry from one case
        // into the next.
        Fixture f;
        EXPECT_FALSE(f.Validate(c.entry, {}, c.split)) << c.name;
        ASSERT_EQ(f.dialogs.shown.size(), 1u) << c.name;
        Expect_Message(f.dialogs.shown[0], c.message, platform::Buttons::Ok, c.help_context);
    }
}

TEST(URL_Validate, AcceptsWithoutAsking) {
    struct Case {
        const char* name;
        capture::Entry_Values entry;
        bool split;
    };
    capture::Entry_Values ftp_site = Entry("", WS_FTP_Flags);
    ftp_site.FTP_Profile_Name = "Example";
    ftp_site.FTP_Host_Name = "ftp.example.com";
    // Listed schemes match ignoring case, and the name check needs split on and Flag_Separate_Name
    // together, so either one alone lets an unnamed entry through.
    const std::vector<Case> cases{
        {"listed scheme", Entry("http://x.com/"), false},
        {"listed scheme in capitals", Entry("HTTP://X.COM/"), false},
        {"FTP site checks nothing else", ftp_site, true},
        {"split off, Netscape, no name", Entry("http://x.com/", Netscape_Flags, ""), false},
        {"split on, store without names", Entry("http://x.com/", Opera_Flags, ""), true},
        {"split on, Netscape, named", Entry("news:comp.lang.c", Netscape_Flags, "C news"), true},
    };
    for (const auto& c : cases) {
        Fixture f;
        EXPECT_TRUE(f.Validate(c.entry, {}, c.split)) << c.name;
        EXPECT_TRUE(f.dialogs.shown.empty()) << c.name;
    }
}

const std::string First_Question = "irc://chat.x.org\n\n May not be a valid URL\nAdd it anyway?";
const std::string Second_Question = "Add \n\n\"irc\"\n\n to the list of WWW resources\n recognised by Markstow?";

TEST(URL_Validate, UnlistedSchemeDeclined) {
    Fixture f;
    // A No to the first question refuses the entry without the second question, and the scheme is
    // not stored.
    EXPECT_FALSE(f.Validate(Entry("irc://chat.x.org"), {Answer::No}));
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    Expect_Message(f.dialogs.shown[0], First_Question, platform::Buttons::Yes_No, 3300);
    EXPECT_FALSE(capture::URL_type_Validate(f.store, "irc"));
}

TEST(URL_Validate, UnlistedSchemeAcceptedButNotAdded) {
    Fixture f;
    const auto before = f.tables.Resources;
    // Yes, then No: the entry is accepted, but neither the tables nor the store gain the scheme.
    EXPECT_TRUE(f.Validate(Entry("irc://chat.x.org"), {Answer::Yes, Answer::No}));
    ASSERT_EQ(f.dialogs.shown.size(), 2u);
    Expect_Message(f.dialogs.shown[1], Second_Question, platform::Buttons::Yes_No, 3310);
    EXPECT_EQ(f.tables.Resources, before);
    EXPECT_FALSE(capture::URL_type_Validate(f.store, "irc"));
}

TEST(URL_Validate, UnlistedSchemeAddedToStoreAndTables) {
    Fixture f;
    EXPECT_TRUE(f.Validate(Entry("IRC://chat.x.org"), {Answer::Yes, Answer::Yes}));
    ASSERT_EQ(f.dialogs.shown.size(), 2u);
    EXPECT_EQ(f.dialogs.shown[1].text, Second_Question);
    EXPECT_EQ(f.tables.Resources.back(), "irc");
    EXPECT_EQ(f.tables.Resources.size(), settings::Seed_Resource_Types.size() + 1);
    // Written at once: a fresh look at the file sees it.
    const settings::Settings_Store reread(f.store.Path());
    EXPECT_EQ(reread.Get(settings::sections::Resource_Type, "irc"), "irc");
    EXPECT_TRUE(capture::URL_type_Validate(reread, "irc"));
    // Known from now on.
    f.dialogs.shown.clear();
    EXPECT_TRUE(f.Validate(Entry("irc://other.x.org")));
    EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(URL_Validate, EmptySchemeIsAskedAboutButNeverStored) {
    Fixture f;
    const auto before = f.tables.Resources;
    const auto sections_before = f.store.Section(settings::sections::Resource_Type);
    // A URL with no colon gives an empty scheme: both questions are still asked, with "" in the
    // second, yet a Yes to both changes neither tables nor store.
    EXPECT_TRUE(f.Validate(Entry("www.x.com"), {Answer::Yes, Answer::Yes}));
    ASSERT_EQ(f.dialogs.shown.size(), 2u);
    EXPECT_EQ(f.dialogs.shown[0].text, "www.x.com\n\n May not be a valid URL\nAdd it anyway?");
    EXPECT_EQ(f.dialogs.shown[1].text, "Add \n\n\"\"\n\n to the list of WWW resources\n recognised by Markstow?");
    EXPECT_EQ(f.tables.Resources, before);
    EXPECT_EQ(f.store.Section(settings::sections::Resource_Type), sections_before);
}

// A typed URL whose scheme the settings file cannot hold as a key is saved but
// not remembered, and does not end the program.
TEST(URL_Validate, SchemeTheStoreCannotHoldIsNotStored) {
    // Keys holding "=", starting with ";" or "[", or starting with a blank; comparing the section
    // size with the table size relies on the seeded section holding one key per first-run scheme.
    for (const std::string url : {"a=b:c", ";x:y", "[x:y", " irc:x"}) {
        Fixture f;
        const auto before = f.tables.Resources;
        EXPECT_TRUE(f.Validate(Entry(url), {Answer::Yes, Answer::Yes})) << url;
        EXPECT_EQ(f.tables.Resources, before) << url;
        EXPECT_EQ(f.store.Section(settings::sections::Resource_Type).size(), before.size()) << url;
    }
}

TEST(URL_Validate, StoreWriteFailureIsReportedUnderItsName) {
    test_support::Temp_Dir dir;
    test_support::Scripted_Dialogs dialogs;
    core::Error_Reporter reporter{dialogs, [] { throw Program_Ended(); }};
    // The store's path runs through a folder named config that does not yet exist.
    settings::Settings_Store store(dir.File("config") + "/Markstow.ini");
    // The store's folder turns out to be a file when the time comes to write.
    test_support::Write_Bytes(dir.File("config"), "x");
    auto tables = test_support::First_Run_Tables();
    dialogs.answers = {Answer::Yes, Answer::Yes};
    // The failed write goes to the reporter, whose end action throws, so the call ends with
    // Program_Ended after the two questions and a third message naming URL_Validate.
    EXPECT_THROW(capture::URL_Validate(Entry("irc://x"), false, tables, store, dialogs, reporter), Program_Ended);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_NE(dialogs.shown[2].text.find("in procedure - URL_Validate"), std::string::npos) << dialogs.shown[2].text;
}

TEST(URL_type_Validate, Cases) {
    Fixture f;
    // A key whose value is a blank counts as unlisted, as does the empty scheme, while lookup
    // ignores case.
    f.store.Set(settings::sections::Resource_Type, "blank", " ");
    EXPECT_TRUE(capture::URL_type_Validate(f.store, "http"));
    EXPECT_TRUE(capture::URL_type_Validate(f.store, "HTTP"));
    EXPECT_FALSE(capture::URL_type_Validate(f.store, "irc"));
    EXPECT_FALSE(capture::URL_type_Validate(f.store, ""));
    EXPECT_FALSE(capture::URL_type_Validate(f.store, "blank"));
}

}  // namespace
