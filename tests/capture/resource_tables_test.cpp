/*
 * Checks capture::Find_Resources, which reads the Resource Type, Resource Prefix and Popup Control
 * sections of a Settings_Store into tables, and checks capture::Add_Popup_Resource. Each test
 * writes an INI file into a temporary directory, opens a store on it and passes an Error_Reporter
 * whose dialogs are scripted. Resource types become one list, and prefixes and their aliases
 * become two parallel lists. Popup Control keys go into a collection looked up ignoring case, in
 * which the first of any duplicate keys wins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/resource_tables.h"
#include "core/report_error.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Program_Ended;

struct Fixture {
    test_support::Temp_Dir dir;
    test_support::Scripted_Dialogs dialogs;
    // Members are built in declaration order, so dialogs already exists when the reporter takes
    // it. Ending the program throws Program_Ended, so the test unwinds instead of the process
    // exiting.
    core::Error_Reporter reporter{dialogs, [] { throw Program_Ended(); }};

    // Each call overwrites the same Markstow.ini and opens a new store on it.
    settings::Settings_Store Store_With(const std::string& ini) {
        test_support::Write_Bytes(dir.File("Markstow.ini"), ini);
        return settings::Settings_Store(dir.File("Markstow.ini"));
    }
};

TEST(Find_Resources, ReadsTheThreeSectionsInTheStoresOrder) {
    Fixture f;
    const auto store = f.Store_With(
        "[General]\nUse ZivezadIvevu=True\n"
        "[Popup Control]\nhttp=True\nwww.=False\nftp=False\n"
        "[Resource Type]\nnews=news\nhttp=http\nirc=irc\n"
        "[Resource Prefix]\nwww.=http://\nirc.=irc://\n");
    const auto tables = capture::Find_Resources(store, f.reporter);

    // Types keep the order of the file, not a sorted order: news, http, irc.
    EXPECT_EQ(tables.Resources, (std::vector<std::string>{"news", "http", "irc"}));
    // Prefixes are the keys and aliases the values, in the same order, so index i of one list
    // pairs with index i of the other.
    EXPECT_EQ(tables.Resource_Prefix, (std::vector<std::string>{"www.", "irc."}));
    EXPECT_EQ(tables.Resource_Alias, (std::vector<std::string>{"http://", "irc://"}));
    // The General section adds nothing here; only the three Popup Control keys are counted.
    ASSERT_EQ(tables.PopUp_Resources.Count(), 3u);
    std::vector<std::string> names;
    for (const auto& resource : tables.PopUp_Resources) names.push_back(resource.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"http", "www.", "ftp"}));
    // Lookup ignores case, so "HTTP" finds the key written as "http".
    ASSERT_NE(tables.PopUp_Resources.Find("HTTP"), nullptr);
    EXPECT_TRUE(tables.PopUp_Resources.Find("HTTP")->Popup);
    EXPECT_FALSE(tables.PopUp_Resources.Find("Www.")->Popup);
    EXPECT_EQ(tables.PopUp_Resources.Find("gopher"), nullptr);
    // An empty dialog record means nothing in the file was reported as an error.
    EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(Find_Resources, KeepsTheSeededOrder) {
    Fixture f;
    auto store = f.Store_With("");
    // The seeding writes go through a Batch that is committed before the tables are read.
    settings::Settings_Store::Batch batch(store);
    for (const auto scheme : settings::Seed_Resource_Types)
        store.Set(settings::sections::Resource_Type, scheme, scheme);
    for (const auto& [prefix, alias] : settings::Seed_Resource_Prefixes)
        store.Set(settings::sections::Resource_Prefix, prefix, alias);
    batch.Commit();
    const auto tables = capture::Find_Resources(store, f.reporter);
    EXPECT_EQ(tables.Resources,
              std::vector<std::string>(settings::Seed_Resource_Types.begin(), settings::Seed_Resource_Types.end()));
    EXPECT_EQ(tables.Resource_Prefix, (std::vector<std::string>{"ftp.", "www.", "gopher."}));
    EXPECT_EQ(tables.Resource_Alias, (std::vector<std::string>{"ftp://", "http://", "gopher://"}));
    // No Popup Control section was written, so the popup collection stays empty.
    EXPECT_EQ(tables.PopUp_Resources.Count(), 0u);
}

TEST(Find_Resources, EmptyStoreGivesEmptyTables) {
    Fixture f;
    const auto tables = capture::Find_Resources(f.Store_With(""), f.reporter);
    EXPECT_TRUE(tables.Resources.empty());
    EXPECT_TRUE(tables.Resource_Prefix.empty());
    EXPECT_EQ(tables.PopUp_Resources.Count(), 0u);
}

// Hand-edited values are read as every Boolean setting is read, on exactly
// when the text begins with "True", and never end the program.
TEST(Find_Resources, AHandEditedPopupValueIsOnOnlyWhenItBeginsWithTrue) {
    Fixture f;
    const std::string ini =
        "[Popup Control]\nhttp=true\nftp=\ngopher=1\nnews=Yes\nmid\nwais=TRUE\n"
        "https=True\ntelnet=Trueish\nnntp=  True  \n";
    const auto store = f.Store_With(ini);
    const auto tables = capture::Find_Resources(store, f.reporter);

    // The lower-case "true" and the upper-case "TRUE" are off, so the prefix check is
    // case-sensitive. "Trueish" and the padded "  True  " are on, so text after the prefix and
    // blanks around it do not matter.
    const std::vector<std::pair<std::string, bool>> expected{{"http", false}, {"ftp", false},   {"gopher", false},
                                                             {"news", false}, {"mid", false},   {"wais", false},
                                                             {"https", true}, {"telnet", true}, {"nntp", true}};
    ASSERT_EQ(tables.PopUp_Resources.Count(), expected.size());
    for (const auto& [name, on] : expected) {
        const auto* resource = tables.PopUp_Resources.Find(name);
        ASSERT_NE(resource, nullptr) << name;
        EXPECT_EQ(resource->Name, name);
        EXPECT_EQ(resource->Popup, on) << name;
    }
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(test_support::Read_Bytes(store.Path()), ini);  // left as the user wrote it
}

// The store lists every key line, so a file can hold a key twice; the first
// line wins, as it does when the store reads or changes that key.
TEST(Find_Resources, AKeyGivenTwiceKeepsItsFirstValue) {
    Fixture f;
    const auto store = f.Store_With("[Popup Control]\nhttp=True\nftp=False\nHTTP=False\nftp=True\n");
    const auto tables = capture::Find_Resources(store, f.reporter);
    ASSERT_EQ(tables.PopUp_Resources.Count(), 2u);
    // The later "HTTP=False" line is neither added nor applied, so the entry keeps its lower-case
    // name and its True value.
    EXPECT_EQ(tables.PopUp_Resources.Find("http")->Name, "http");
    EXPECT_TRUE(tables.PopUp_Resources.Find("http")->Popup);
    EXPECT_FALSE(tables.PopUp_Resources.Find("ftp")->Popup);
    EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(Add_Popup_Resource, RefusesAKeyAlreadyPresentIgnoringCase) {
    capture::Popup_Resource_Collection popups;
    // Add returns true when it stores a new key, and false when a key equal ignoring case is
    // already there; in that case the existing entry and its Popup value stay as they were.
    EXPECT_TRUE(capture::Add_Popup_Resource(popups, "http", false));
    EXPECT_TRUE(capture::Add_Popup_Resource(popups, "www.", true));
    EXPECT_FALSE(capture::Add_Popup_Resource(popups, "HTTP", true));
    EXPECT_EQ(popups.Count(), 2u);
    EXPECT_FALSE(popups.Find("http")->Popup);

    // The key is the name it was added under; renaming does not move it.
    popups.Find("www.")->Name = "web.";
    // Lookup still goes by the name the entry was added under, in any case, while the entry's Name
    // field now reads "web.".
    EXPECT_NE(popups.Find("WWW."), nullptr);
    EXPECT_EQ(popups.Find("web."), nullptr);
    EXPECT_EQ(popups.Find("www.")->Name, "web.");
}

}  // namespace
