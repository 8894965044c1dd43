/*
 * Runs the option-settings functions against a real settings file in a temporary folder and
 * compares the exact bytes each one leaves behind. Set_Up_Ini is checked three ways: seeding an
 * empty store, leaving an existing choice alone, and refilling one group without disturbing the
 * others. Find_Settings is checked for reading each Option_Table entry into its own flag, for
 * falling back on bad text and for writing options that are on back to the file. Save_All_Files is
 * checked for replacing the numbered file list while keeping the other keys of its section. Each
 * test opens its own Settings_Store, so no state passes between tests.
 */
#include "settings/option_settings.h"
#include "settings/file_list.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using settings::Settings_Store;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

// The whole file Set_Up_Ini must write into an empty store, byte for byte: four sections in this
// order, with 13 Resource Type schemes, 11 Popup Control entries and 3 Resource Prefix entries,
// and the double space of the version text kept.
const std::string Seeded =
    "[General]\n"
    "Version=4.3  64 bit Build 1\n"
    "Use ZivezadIvevu=True\n"
    "Modern URL Finder=False\n"
    "[Resource Type]\n"
    "http=http\nhttps=https\nftp=ftp\ngopher=gopher\nmailto=mailto\nmid=mid\ncid=cid\n"
    "news=news\nnntp=nntp\nprospero=prospero\ntelnet=telnet\nwais=wais\nnfs=nfs\n"
    "[Popup Control]\n"
    "http=False\nhttps=False\nftp=False\ngopher=False\nmailto=False\nmid=False\n"
    "news=False\nnntp=False\ntelnet=False\nwais=False\nnfs=False\n"
    "[Resource Prefix]\n"
    "ftp.=ftp://\nwww.=http://\ngopher.=gopher://\n";

TEST(Set_Up_Ini, SeedsAnEmptyStoreInOrder) {
    Temp_Dir dir;
    Settings_Store store(dir.File("s.ini"));
    settings::Set_Up_Ini(store, "4.3  64 bit Build 1");
    // Comparing the whole file pins down the section order, the key order and the line endings
    // together.
    EXPECT_EQ(Read_Bytes(dir.File("s.ini")), Seeded);
}

TEST(Set_Up_Ini, SecondStartAddsNothingAndKeepsChoices) {
    Temp_Dir dir;
    // Only one General key exists beforehand, and its False must survive seeding rather than be
    // replaced by the seeded True.
    Write_Bytes(dir.File("s.ini"), "[General]\nUse ZivezadIvevu=False\n");
    {
        Settings_Store store(dir.File("s.ini"));
        settings::Set_Up_Ini(store, "4.3  64 bit Build 1");
    }
    // The first run's output is the reference: a second start on that file must leave the very
    // same bytes.
    const std::string once = Read_Bytes(dir.File("s.ini"));
    EXPECT_NE(once.find("Use ZivezadIvevu=False\n"), std::string::npos);
    EXPECT_EQ(once.find("Use ZivezadIvevu=True"), std::string::npos);
    Settings_Store again(dir.File("s.ini"));
    settings::Set_Up_Ini(again, "4.3  64 bit Build 1");
    EXPECT_EQ(Read_Bytes(dir.File("s.ini")), once);
}

TEST(Set_Up_Ini, EachGroupIsSeededOnItsOwn) {
    Temp_Dir dir;
    {
        Settings_Store store(dir.File("s.ini"));
        settings::Set_Up_Ini(store, "4.3  64 bit Build 1");
        // Removing Popup Control entirely and blanking one Resource Type value leaves two groups
        // that need seeding again, while Resource Prefix stays complete.
        store.Delete_Section("Popup Control");
        store.Set("Resource Type", "http", " ");  // a blank probe counts as absent
        store.Set("Resource Type", "custom", "custom");
    }
    Settings_Store store(dir.File("s.ini"));
    // A newer version string shows that Version is rewritten on a later start even though the
    // other seeded keys are already present.
    settings::Set_Up_Ini(store, "4.4  64 bit Build 2");
    EXPECT_EQ(store.Get("General", "Version"), "4.4  64 bit Build 2");
    EXPECT_EQ(store.Section("Popup Control").size(), 11u);
    // Resource Prefix was already complete, so it still holds 3 keys rather than getting
    // duplicates.
    EXPECT_EQ(store.Section("Resource Prefix").size(), 3u);
    const auto types = store.Section("Resource Type");
    // 13 seeded schemes plus the user's custom key: the blank http value is refilled where it
    // stood, at the front, and custom stays last.
    ASSERT_EQ(types.size(), 14u);
    EXPECT_EQ(types[0], (std::pair<std::string, std::string>{"http", "http"}));
    EXPECT_EQ(types[13], (std::pair<std::string, std::string>{"custom", "custom"}));
}

TEST(Find_Settings, EachOptionReadsItsOwnKey) {
    // Sets one table key to True at a time in a fresh file and expects exactly that entry's flag,
    // reached through its pointer-to-member, to come out true. Two options sharing a key or a flag
    // would fail here.
    const auto& table = settings::Option_Table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        Temp_Dir dir;
        Settings_Store store(dir.File("s.ini"));
        store.Set(table[i].key, "True");
        const settings::Options options = settings::Find_Settings(store);
        for (std::size_t j = 0; j < table.size(); ++j)
            EXPECT_EQ(options.*table[j].flag, i == j) << table[i].key.key << " set, flag " << j;
    }
}

TEST(Find_Settings, ReadsSpellingsIgnoringCaseAndWritesOnOptionsBack) {
    Temp_Dir dir;
    // Odd input: Trueish still begins with True, lowercase true does not, soon is no number, and
    // one key is spelled with a different case from the table's.
    Write_Bytes(dir.File("s.ini"),
                "[General]\nExit After Save=True\nMinimise after Save=Trueish\nDuplicate URL Check=true\n"
                "Watch for New Bookmarks Delay=soon\nWatch for New Bookmarks Max Length=2000\n"
                "Netscape No Add Date=True\nURL Colour=-1\n"
                "[Bookmark List]\nDownload Directory=/home/me/Downloads\n");
    Settings_Store store(dir.File("s.ini"));
    const settings::Options options = settings::Find_Settings(store);
    EXPECT_TRUE(options.Exit_After_Save);
    EXPECT_TRUE(options.Minimise_After_Save);
    // Lowercase true is off, because only text beginning with the exact True counts as on.
    EXPECT_FALSE(options.Duplicate_URL_Check);
    // The text soon is not a number, so the option's default of 10 is used instead.
    EXPECT_EQ(options.Watch_Delay, 10);
    EXPECT_EQ(options.Watch_Max_Length, 2000);
    EXPECT_TRUE(options.Netscape_No_Add_Date);
    EXPECT_EQ(options.Download_Directory, "/home/me/Downloads");
    // The stored -1 does not come through; this is the value Find_Settings gives in its place, and
    // the font name, which is never set, gets its default too.
    EXPECT_EQ(options.Display.URL_Colour, 8388736);
    EXPECT_EQ(options.Display.URL_Font_Name, "MS Sans Serif");
    // An option found on is written back as True, so Trueish becomes True; the off Duplicate URL
    // Check keeps its own lowercase text untouched.
    EXPECT_EQ(store.Get("General", "Minimise after Save"), "True");
    EXPECT_EQ(store.Get("General", "Duplicate URL Check"), "true");
    // The write-back happens in place: the rewritten key stays right after Exit After Save instead
    // of moving to the end of the section.
    EXPECT_NE(Read_Bytes(dir.File("s.ini")).find("Exit After Save=True\nMinimise after Save=True\n"),
              std::string::npos);
}

TEST(Save_All_Files, RewritesTheListAndKeepsTheCurrentChoice) {
    Temp_Dir dir;
    // The old list has three numbered entries, with two non-list keys interleaved among them and
    // an unrelated File 9 in another section.
    Write_Bytes(dir.File("s.ini"),
                "[Bookmark List]\n"
                "Section 0=Top Level of Listing\nFile 0=/a.htm\nFormat 0=Netscape\n"
                "Current Bookmark File=/b.adr\n"
                "Section 1=News\nFile 1=/b.adr\nFormat 1=Opera\n"
                "Section 2=Top Level of Listing\nFile 2=/c.csv\nFormat 2=CSV\n"
                "Download Directory=/tmp\n"
                "[Other]\nFile 9=stays\n");
    Settings_Store store(dir.File("s.ini"));
    // Only two files are passed, the middle one dropped, so the numbering must close up to 0 and
    // 1.
    settings::Save_All_Files(
        store, {{"/a.htm", "Top Level of Listing", "Netscape"}, {"/c.csv", "Top Level of Listing", "CSV"}});
    // Non-list keys move ahead of the new list in their old relative order. Current Bookmark File
    // is kept even though its file left the list, and the other section's File 9 is untouched.
    EXPECT_EQ(Read_Bytes(dir.File("s.ini")),
              "[Bookmark List]\n"
              "Current Bookmark File=/b.adr\n"
              "Download Directory=/tmp\n"
              "Section 0=Top Level of Listing\nFile 0=/a.htm\nFormat 0=Netscape\n"
              "Section 1=Top Level of Listing\nFile 1=/c.csv\nFormat 1=CSV\n"
              "[Other]\nFile 9=stays\n");
}

TEST(Save_All_Files, WritesTheListIntoAnEmptySection) {
    Temp_Dir dir;
    Settings_Store store(dir.File("s.ini"));
    // With no file at all, the section is created holding nothing but the list.
    settings::Save_All_Files(store, {{"/a.htm", "Top Level of Listing", "Netscape"}});
    EXPECT_EQ(Read_Bytes(dir.File("s.ini")),
              "[Bookmark List]\nSection 0=Top Level of Listing\nFile 0=/a.htm\nFormat 0=Netscape\n");
}

}  // namespace
