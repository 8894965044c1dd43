/*
 * Tests the popup-prefix helpers: each test keeps its settings file in a temporary folder and
 * starts with one popup prefix. It calls a helper, then checks both the table entry and what a
 * second store, opened on the same file, reads back. A value counts as stored only once it has
 * reached the file.
 */
#include "watch/popup_prefixes.h"

#include <gtest/gtest.h>

#include "settings/setting_keys.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Popup_Prefixes, MovingAPrefixIsStoredAtOnce) {
    test_support::Temp_Dir dir;
    settings::Settings_Store store(dir.File("s.ini"));
    capture::Resource_Tables tables;
    capture::Add_Popup_Resource(tables.PopUp_Resources, "ftp", false);
    EXPECT_TRUE(watch::Set_Popup(tables, store, "ftp", true));
    EXPECT_TRUE(tables.PopUp_Resources.Find("ftp")->Popup);
    EXPECT_EQ(settings::Settings_Store(dir.File("s.ini")).Get("Popup Control", "ftp"), "True");
    EXPECT_TRUE(watch::Set_Popup(tables, store, "ftp", false));
    EXPECT_EQ(settings::Settings_Store(dir.File("s.ini")).Get("Popup Control", "ftp"), "False");
    // No prefix named "gopher" was ever added, so Find finds nothing and Set_Popup returns false
    // without writing.
    EXPECT_FALSE(watch::Set_Popup(tables, store, "gopher", true));
}

TEST(Popup_Prefixes, ANewPrefixStartsAvailableAndExistingOrEmptyOnesAreIgnored) {
    test_support::Temp_Dir dir;
    settings::Settings_Store store(dir.File("s.ini"));
    capture::Resource_Tables tables;
    capture::Add_Popup_Resource(tables.PopUp_Resources, "ftp", true);
    EXPECT_EQ(watch::Add_Popup_Prefix(tables, store, "  www.example.org "), "www.example.org");
    EXPECT_FALSE(tables.PopUp_Resources.Find("www.example.org")->Popup);
    EXPECT_EQ(settings::Settings_Store(dir.File("s.ini")).Get("Popup Control", "www.example.org"), "False");
    EXPECT_EQ(watch::Add_Popup_Prefix(tables, store, "FTP"), std::nullopt) << "an existing name in another case";
    EXPECT_EQ(watch::Add_Popup_Prefix(tables, store, "   "), std::nullopt);
    EXPECT_TRUE(tables.PopUp_Resources.Find("ftp")->Popup) << "the existing prefix is untouched";
}

TEST(Popup_Prefixes, TheDelayAndSizeBoxesKeepThePreviousValueForWhatTheyCannotHold) {
    struct Case {
        const char* text;
        std::optional<int> want;
    };
    // "32768" has five characters and passes the length check but fails the range check. "999999"
    // has six and is refused by length alone, and "1a" stops at the letter.
    for (const Case& c : {Case{"10", 10}, Case{"0", 0}, Case{"32767", 32767}, Case{"32768", std::nullopt},
                          Case{"999999", std::nullopt}, Case{"", std::nullopt}, Case{"1a", std::nullopt}})
        EXPECT_EQ(watch::Watch_Number(c.text), c.want) << c.text;
}

}  // namespace
