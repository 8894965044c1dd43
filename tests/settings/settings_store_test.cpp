/*
 * Exercises Settings_Store on real files in temporary folders. The tests cover creation on first
 * write with private modes, case-blind keys that keep their file order and spelling, and parsing
 * of booleans and numbers with defaults. They also cover the Batch and Action scopes, which hold
 * back writing until Commit. Several tests open two stores on one path to show that a write first
 * rereads a file the other changed, so neither loses the other's work. The failure tests check
 * that a write that cannot finish raises core::Run_Error and leaves the old bytes in place.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/atomic_rewrite.h"
#include "core/file_lock.h"
#include "core/run_error.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using settings::Settings_Store;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

// Each Setting_Key bundles a section, a key and a default text, which is what the typed getters
// fall back to.
constexpr settings::Setting_Key Flag{"General", "Flag", "False"};
constexpr settings::Setting_Key Count{"General", "Count", "10"};

TEST(Settings_Store, MissingFileIsEmptyAndFirstWriteCreatesIt) {
    Temp_Dir dir;
    const std::string path = dir.File("config/Markstow/Markstow.ini");
    Settings_Store store(path);
    EXPECT_EQ(store.Get("General", "Anything", "fallback"), "fallback");
    EXPECT_EQ(store.Get(Count), "10");
    // Reading, even with a default, must not create the file or any of its folders.
    EXPECT_FALSE(test_support::Exists(path));
    store.Set("General", "Version", "1");
    store.Set("Positions", "Width", "8265");
    // Two separate writes add the sections in the order they were first used.
    EXPECT_EQ(Read_Bytes(path), "[General]\nVersion=1\n[Positions]\nWidth=8265\n");
}

mode_t Mode_Of(const std::string& path) {
    struct stat st {};
    // Keeps only the permission bits (07777) so the file-type bits do not spoil comparisons; a
    // failed stat gives 0, which matches no expected mode.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The settings list the user's bookmark files and folders: readable by the
// user alone whatever the umask, also a file and folder an older version
// left open.
TEST(Settings_Store, TheFileAndItsFoldersArePrivate) {
    Temp_Dir dir;
    const std::string path = dir.File("config/Markstow/Markstow.ini");
    const std::string old_path = dir.File("old/Markstow/Markstow.ini");
    std::filesystem::create_directories(dir.File("old/Markstow"));
    Write_Bytes(old_path, "[General]\n");
    ::chmod(dir.File("old/Markstow").c_str(), 0755);
    ::chmod(old_path.c_str(), 0644);
    // With umask 0 any mode looser than 0700 or 0600 would show, so the store must set the modes
    // itself.
    const mode_t old_mask = ::umask(0);
    Settings_Store(path).Set("General", "Version", "1");
    Settings_Store(old_path).Set("General", "Version", "1");
    ::umask(old_mask);
    // Every folder created along the way is 0700, not only the last one.
    EXPECT_EQ(Mode_Of(dir.File("config")), 0700u);
    EXPECT_EQ(Mode_Of(dir.File("config/Markstow")), 0700u);
    EXPECT_EQ(Mode_Of(path), 0600u);
    EXPECT_EQ(Mode_Of(dir.File("old/Markstow")), 0700u);
    EXPECT_EQ(Mode_Of(old_path), 0600u);
}

TEST(Settings_Store, KeysAndSectionsIgnoreCaseAndKeepTheirOrder) {
    Temp_Dir dir;
    Write_Bytes(dir.File("s.ini"), "[General]\nExit After Save=True\nb=2\na=1\n");
    Settings_Store store(dir.File("s.ini"));
    EXPECT_EQ(store.Get("general", "EXIT AFTER SAVE"), "True");
    // A key written with different case replaces the existing one and keeps the file's original
    // spelling and place.
    store.Set("GENERAL", "Exit after Save", "False");
    store.Set("General", "c", "3");
    EXPECT_EQ(Read_Bytes(dir.File("s.ini")), "[General]\nExit After Save=False\nb=2\na=1\nc=3\n");
    Settings_Store reopened(dir.File("s.ini"));
    // A new store reading the file shows that the order and spelling came from the file, not from
    // memory.
    const core::Ini_Text::Entries expected{{"Exit After Save", "False"}, {"b", "2"}, {"a", "1"}, {"c", "3"}};
    EXPECT_EQ(reopened.Section("general"), expected);
}

TEST(Settings_Store, BooleanIsOnExactlyWhenTheTextBeginsWithTrue) {
    // Truely is on because it begins with True; TRUE, true and Tru are all off.
    const std::vector<std::pair<std::string, bool>> cases{{"True", true},  {"Truely", true}, {"TRUE", false},
                                                          {"true", false}, {"Tru", false},   {"", false},
                                                          {"False", false}};
    Temp_Dir dir;
    Settings_Store store(dir.File("s.ini"));
    // An absent key gives the key's own default, False.
    EXPECT_FALSE(store.Get_Bool(Flag)) << "absent";
    for (const auto& [text, on] : cases) {
        store.Set(Flag, text);
        EXPECT_EQ(store.Get_Bool(Flag), on) << '"' << text << '"';
    }
}

TEST(Settings_Store, NumbersFallBackToTheirDefault) {
    // Surrounding spaces and a sign are accepted, but trailing text, a decimal, empty text and
    // 99999 all give the default 10.
    const std::vector<std::pair<std::string, long long>> cases{{"12", 12},    {" 7 ", 7}, {"-5", -5},    {"abc", 10},
                                                               {"12abc", 10}, {"", 10},   {"99999", 10}, {"3.5", 10}};
    Temp_Dir dir;
    Settings_Store store(dir.File("s.ini"));
    EXPECT_EQ(store.Get_Number(Count), 10) << "absent";
    for (const auto& [text, number] : cases) {
        store.Set(Count, text);
        EXPECT_EQ(store.Get_Number(Count), number) << '"' << text << '"';
    }
}

TEST(Settings_Store, BatchWritesOnceAtTheEnd) {
    Temp_Dir dir;
    Settings_Store store(dir.File("s.ini"));
    {
        // In nested batches the inner Commit only hands its changes on; the file is written once,
        // at the outer Commit.
        Settings_Store::Batch outer(store);
        store.Set("A", "x", "1");
        {
            Settings_Store::Batch inner(store);
            store.Set("A", "y", "2");
            inner.Commit();
        }
        EXPECT_FALSE(test_support::Exists(dir.File("s.ini")));
        outer.Commit();
    }
    EXPECT_EQ(Read_Bytes(dir.File("s.ini")), "[A]\nx=1\ny=2\n");
}

TEST(Settings_Store, ChangesThatEndWhereTheyBeganWriteNothing) {
    Temp_Dir dir;
    const std::string path = dir.File("s.ini");
    test_support::Write_Bytes(path, "[A]\nx=1\ny=2\n");
    // The inode is taken before any change; the test reads a changed inode as the file having been
    // rewritten.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    Settings_Store store(path);
    {
        // A list rewritten as it was: removed, then set again in the same order.
        Settings_Store::Batch batch(store);
        store.Delete_Section("A");
        store.Set("A", "x", "1");
        store.Set("A", "y", "2");
        // The batch ends with the content it began with, so its Commit writes nothing.
        batch.Commit();
    }
    // A single Set of the value already stored also writes nothing.
    store.Set("A", "x", "1");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was not replaced";

    // A real change still goes through and keeps the existing key order.
    store.Set("A", "x", "3");
    EXPECT_EQ(Read_Bytes(path), "[A]\nx=3\ny=2\n");
}

TEST(Settings_Store, MalformedFileIsReadAsFarAsItMakesSenseAndKept) {
    Temp_Dir dir;
    // An unclosed header, a line without '=', control and high bytes, a CRLF line ending and no
    // final newline.
    static const char raw[] = "[General\nno equals here\n\x01\xff\xfe garbage\n[Good]\nk=v\r\nlast=1";
    const std::string before(raw, sizeof raw - 1);
    Write_Bytes(dir.File("s.ini"), before);
    Settings_Store store(dir.File("s.ini"));
    // Lines after the bad header still parse, and the CR of k's line is not part of its value.
    EXPECT_EQ(store.Get("Good", "k"), "v");
    EXPECT_EQ(store.Get("Good", "last"), "1");
    store.Set("Good", "new", "2");
    // A write keeps every unparsed byte and appends the new key after the last line, adding the
    // missing newline first.
    EXPECT_EQ(Read_Bytes(dir.File("s.ini")), before + "\nnew=2");
}

TEST(Settings_Store, UnreadableOrUnwritableFileIsAClearErrorAndLosesNothing) {
    Temp_Dir dir;
    // A regular file stands where a folder is expected, so the path under it cannot be created.
    Write_Bytes(dir.File("plain"), "not a folder");
    try {
        Settings_Store store(dir.File("plain/Markstow.ini"));
        store.Set("A", "b", "c");
        FAIL() << "writing under a regular file succeeded";
    } catch (const core::Run_Error& e) {
        // The message must name the offending folder and give the system's reason.
        EXPECT_NE(e.Full_Text().find(dir.File("plain")), std::string::npos) << e.Full_Text();
        EXPECT_NE(e.Full_Text().find("Not a directory"), std::string::npos) << e.Full_Text();
    }
    // Here the constructor itself throws, before any write is tried.
    EXPECT_THROW(Settings_Store{dir.Path()}, core::Run_Error);  // a folder is no settings file

    const std::string path = dir.File("s.ini");
    // The 4000-byte value makes the file larger than the 1000-byte limit set below, so the rewrite
    // cannot be written in full.
    const std::string before = "[General]\nKeep=" + std::string(4000, 'k') + "\n";
    Write_Bytes(path, before);
    Settings_Store store(path);
    bool refused = false;
    {
        // The limit lasts only for this scope, so the file checks below run without it.
        test_support::File_Size_Limit limit(1000);
        try {
            store.Set("General", "More", "x");
        } catch (const core::Run_Error&) {
            refused = true;
        }
    }
    EXPECT_TRUE(refused);
    // The original bytes are untouched, and no file named s.MKW is left beside it.
    EXPECT_EQ(Read_Bytes(path), before);
    EXPECT_FALSE(test_support::Exists(dir.File("s.MKW")));
}

// The window runs for days while the command line registers files: neither
// may write back a copy that predates the other's change.
TEST(Settings_Store, TwoCopiesOfTheProgramEachKeepTheirChanges) {
    Temp_Dir dir;
    const std::string path = dir.File("Markstow.ini");
    // Two stores on one path play two running copies. Each Set rereads the file first, so the
    // window's later B=2 keeps the command line's list entry and its removal of A.
    Settings_Store window(path);
    Settings_Store command_line(path);
    window.Set("General", "A", "1");
    command_line.Set("Bookmark List", "File 0", "/home/u/x.htm");
    window.Set("General", "B", "2");
    command_line.Delete_Key("General", "A");
    window.Set_Bool(Flag, true);
    EXPECT_EQ(Read_Bytes(path), "[General]\nB=2\nFlag=True\n[Bookmark List]\nFile 0=/home/u/x.htm\n");
    {
        // What a batch reads is the file as it is when the batch begins.
        Settings_Store::Batch batch(command_line);
        // The batch sees B, which the other store wrote, because it read the file when the batch
        // began.
        EXPECT_EQ(command_line.Get("General", "B"), "2");
        command_line.Set("General", "C", "3");
        batch.Commit();
    }
    EXPECT_EQ(Settings_Store(path).Get("General", "C"), "3");
}

// A batch reads the file again only when it is not the version this store
// last read or wrote; an edit made in place (same file, new bytes) is one.
TEST(Settings_Store, AnEditInPlaceIsReadBeforeTheNextWrite) {
    Temp_Dir dir;
    const std::string path = dir.File("Markstow.ini");
    Settings_Store store(path);
    store.Set("General", "A", "1");
    {
        // Appending keeps the same inode, so the inode alone cannot reveal the change.
        std::ofstream in_place(path, std::ios::binary | std::ios::app);  // the same inode
        in_place << "Edited=yes\n";
    }
    store.Set("General", "B", "2");
    // The outside edit is kept, and B is appended after it.
    EXPECT_EQ(Read_Bytes(path), "[General]\nA=1\nEdited=yes\nB=2\n");
    // Changes not committed are dropped also when nothing needs reading.
    {
        Settings_Store::Batch batch(store);
        store.Set("General", "C", "3");
    }
    // The uncommitted C is gone from what this store reads, not only from the file.
    EXPECT_EQ(store.Get("General", "C"), "");
    store.Set("General", "D", "4");
    EXPECT_EQ(Read_Bytes(path), "[General]\nA=1\nEdited=yes\nB=2\nD=4\n");
}

// A user action (a file chosen, then registered and listed) writes once, and
// holds the lock only from its first change on.
TEST(Settings_Store, AnActionWritesOnceAndLocksOnlyFromItsFirstChange) {
    Temp_Dir dir;
    const std::string path = dir.File("Markstow.ini");
    Settings_Store window(path);
    Settings_Store other(path);
    window.Set("General", "A", "1");
    {
        Settings_Store::Action action(window);
        // Before the action changes anything, another copy writes freely.
        core::Set_Lock_Wait(std::chrono::milliseconds(0));
        other.Set("General", "Other", "x");
        core::Set_Lock_Wait(std::chrono::milliseconds(15000));
        // Stamp taken before the action changes anything; from here on its committed batches and
        // plain Sets only collect in memory.
        const core::File_Stamp before = core::Stamp_Of(path);
        for (const char* key : {"B", "C"}) {
            Settings_Store::Batch batch(window);
            window.Set("General", key, "2");
            batch.Commit();
        }
        window.Set("General", "D", "3");
        EXPECT_EQ(core::Stamp_Of(path), before) << "nothing is written before the action ends";
        action.Commit();
    }
    // Other=x, written before the action's first change, sits ahead of B, C and D.
    EXPECT_EQ(Read_Bytes(path), "[General]\nA=1\nOther=x\nB=2\nC=2\nD=3\n");
    {
        Settings_Store::Action action(window);
        // The action ends without Commit, which drops E.
        window.Set("General", "E", "4");
    }
    EXPECT_EQ(window.Get("General", "E"), "") << "an action that ends without Commit keeps nothing";
    // This write would have to wait for the lock if the dropped action still held it.
    other.Set("General", "F", "5");  // and it let go of the lock
    EXPECT_EQ(Read_Bytes(path), "[General]\nA=1\nOther=x\nB=2\nC=2\nD=3\nF=5\n");
}

}  // namespace
