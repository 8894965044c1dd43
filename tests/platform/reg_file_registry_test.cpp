/*
 * Drives Reg_File_Registry, which keeps registry keys and values in a text file in the .reg export
 * format. The tests cover reading back, file and folder permissions, variable expansion, and
 * writes that are refused or fail. Each test works in its own temporary folder and checks values
 * by reopening the path, so what counts is what reached the disk. A write is expected to start
 * from the file as it is now. When anything fails, the file and the in-memory object must stay
 * unchanged. Under Registry_Changes nothing reaches the file until Commit.
 */
#include "platform/posix/reg_file_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "tests/support/fake_environment.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/registry_checks.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Reg_File_Registry;
using platform::Registry_Root;
using platform::Registry_Type;
using test_support::Expect_Text;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

// Every test writes under the current user's root.
constexpr auto HKCU = Registry_Root::Current_User;
const std::string Profile_Key = "Software\\FTP Explorer\\Profiles\\Home";

using test_support::Fake_Environment;

TEST(Reg_File_Registry, NewFileIsAStandardExportAndReadsBack) {
    Temp_Dir dir;
    // The parent folders do not exist yet, so the first write must create them.
    const std::string path = dir.File("config/Markstow/registry.reg");  // folders do not exist yet
    {
        Reg_File_Registry registry(path);
        // Before any write the file is absent, and it reads as an empty registry.
        EXPECT_FALSE(registry.Key_Exists(HKCU, "Software"));
        registry.Set_String(HKCU, Profile_Key, "Host", "ftp.example.com");
        registry.Set_String(HKCU, Profile_Key, "InitialPath", "C:\\dl \"new\"");
        registry.Set_Number(HKCU, Profile_Key, "AnonLogin", 10);
        // The trailing backslash is dropped: this line and the next land in the same Settings key,
        // as the expected text shows.
        registry.Set_String(HKCU, "Software\\FTP Explorer\\FTP Explorer\\Settings\\", "LastProfile", "Home");
        // An empty value name is the key's default value, written as @.
        registry.Set_String(HKCU, "Software\\FTP Explorer\\FTP Explorer\\Settings", "", "default");
        // Setting AnonLogin again replaces the value where it stands, after InitialPath, instead
        // of adding a line; 0xFFFFFFFF checks the top of the unsigned range.
        registry.Set_Number(HKCU, Profile_Key, "AnonLogin", 0xFFFFFFFF);
    }
    // Expected bytes: the version header, CRLF line ends, a blank line before each key in order of
    // first use, backslashes doubled and quotes escaped in strings, and numbers as eight lowercase
    // hex digits.
    EXPECT_EQ(Read_Bytes(path),
              "Windows Registry Editor Version 5.00\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\Profiles\\Home]\r\n"
              "\"Host\"=\"ftp.example.com\"\r\n"
              "\"InitialPath\"=\"C:\\\\dl \\\"new\\\"\"\r\n"
              "\"AnonLogin\"=dword:ffffffff\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\FTP Explorer\\Settings]\r\n"
              "\"LastProfile\"=\"Home\"\r\n"
              "@=\"default\"\r\n");
    // No registry.MKW is left beside the file after the writes.
    EXPECT_FALSE(test_support::Exists(dir.File("config/Markstow/registry.MKW")));

    // Reopening parses the file with no problems and gets the same values back, the escaped ones
    // included.
    const Reg_File_Registry again(path);
    EXPECT_TRUE(again.Problems().empty());
    Expect_Text(again, Profile_Key, "Host", Registry_Type::String, "ftp.example.com");
    Expect_Text(again, Profile_Key, "InitialPath", Registry_Type::String, "C:\\dl \"new\"");
    Expect_Text(again, "Software\\FTP Explorer\\FTP Explorer\\Settings", "", Registry_Type::String, "default");
    const auto number = again.Query(HKCU, Profile_Key, "AnonLogin");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->type, Registry_Type::Number);
    EXPECT_EQ(number->number, 0xFFFFFFFFu);
    EXPECT_FALSE(again.Query(HKCU, Profile_Key, "Login"));
    // The same key under the local-machine root is a separate key and is absent.
    EXPECT_FALSE(again.Query(Registry_Root::Local_Machine, Profile_Key, "Host"));
}

// The registry file holds what the user keeps in other programs' settings:
// readable by the user alone whatever the umask, when it is made by one value
// and when a group of changes rewrites one an older version left open.
TEST(Reg_File_Registry, TheFileAndItsFolderArePrivate) {
    // Permission bits of a path, or 0 when stat fails, so a missing path fails the mode checks.
    const auto mode_of = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    Temp_Dir dir;
    const std::string made = dir.File("config/Markstow/registry.reg");
    const std::string old = dir.File("registry.reg");
    // The old file starts as 0644 so the test can see a rewrite tighten it.
    Write_Bytes(old, "Windows Registry Editor Version 5.00\r\n");
    ::chmod(old.c_str(), 0644);
    // With the umask cleared, any restriction on the modes must come from the registry code
    // itself.
    const mode_t old_mask = ::umask(0);
    // A single value written to a fresh path makes the nested folders and the file.
    Reg_File_Registry(made).Set_String(HKCU, Profile_Key, "Host", "ftp.example.com");
    {
        Reg_File_Registry registry(old);
        // The group's commit rewrites the older, readable-by-all file.
        registry.Begin_Changes();
        registry.Set_Number(HKCU, Profile_Key, "AnonLogin", 1);
        registry.Commit_Changes();
    }
    ::umask(old_mask);
    // Each folder made is 0700, and both files end at 0600, including the one that started at
    // 0644.
    EXPECT_EQ(mode_of(dir.File("config")), 0700u);
    EXPECT_EQ(mode_of(dir.File("config/Markstow")), 0700u);
    EXPECT_EQ(mode_of(made), 0600u);
    EXPECT_EQ(mode_of(old), 0600u);
}

TEST(Reg_File_Registry, ExpandsBothSyntaxesAndLeavesUnknownReferences) {
    // The file does not exist, so the registry is empty; only the environment given matters to
    // Expand.
    const Reg_File_Registry registry(
        "/nonexistent/registry.reg",
        Fake_Environment({{"HOME", "/home/ann"}, {"USERPROFILE", "C:\\Users\\ann"}, {"A_1", "one"}, {"EMPTY", ""}}));
    // Each case pairs a text with its expected expansion, covering the %NAME%, $NAME and ${NAME}
    // forms.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%USERPROFILE%\\Favorites", "C:\\Users\\ann\\Favorites"},
        {"$HOME/bookmarks", "/home/ann/bookmarks"},
        {"${HOME}x and $A_1.", "/home/annx and one."},
        {"%HOME%%A_1%", "/home/annone"},
        {"[%EMPTY%][$EMPTY]", "[][]"},
        {"%NOPE%\\x $NOPE ${NOPE}", "%NOPE%\\x $NOPE ${NOPE}"},
        {"%NOPE%HOME%", "%NOPE%HOME%"},
        {"100%% sure, 50% off", "100%% sure, 50% off"},
        {"$ $1 ${ ${} ${HOME", "$ $1 ${ ${} ${HOME"},
        {"%home%", "%home%"},  // the lookup decides about case
        {"", ""},
    };
    // In these cases $A_1. stops at the dot, %HOME%%A_1% expands both names back to back, and
    // %NOPE%HOME% stays whole, so the closing % of an unknown name does not open another. An
    // unclosed ${HOME stays as typed although HOME is set, %% is left alone, and an empty variable
    // expands to nothing.
    for (const auto& c : cases) EXPECT_EQ(registry.Expand(c.text), c.expanded) << c.text;
}

// A file with problems is never written: the write is refused naming the file
// and the first problem's line, and the file and the object stay as they were.
TEST(Reg_File_Registry, MalformedFileRefusesWrites) {
    // A good key with one value, so each case can check that the object still answers from it.
    const std::string ok_key = "[HKEY_CURRENT_USER\\Software\\Ok]\r\n\"Good\"=\"yes\"\r\n";
    const struct {
        std::string bytes;
        std::size_t line;  // of the first problem
    } cases[] = {
        {"REGEDIT4\r\n\"Stray\"=\"x\"\r\n" + ok_key, 2}, {ok_key, 1},  // no header
    };
    for (const auto& c : cases) {
        Temp_Dir dir;
        const std::string path = dir.File("registry.reg");
        Write_Bytes(path, c.bytes);
        Reg_File_Registry registry(path);
        // Problems are collected while reading instead of thrown, so the object is built and stays
        // readable.
        ASSERT_FALSE(registry.Problems().empty()) << c.bytes;
        EXPECT_EQ(registry.Problems().front().line, c.line) << registry.Problems().front().what;
        try {
            registry.Set_String(HKCU, "Software\\Ok", "Good", "changed");
            ADD_FAILURE() << "the write was not refused: " << c.bytes;
        } catch (const core::Run_Error& e) {
            // The refusal carries the registry write error number and its fixed description, and
            // the detail starts with the path and the first problem's line.
            EXPECT_EQ(e.Number(), core::Err_Registry_Write);
            EXPECT_EQ(e.Description(), "Error in saving to the Registry");
            EXPECT_EQ(e.Detail().rfind(path + ": line " + std::to_string(c.line) + ": ", 0), 0u) << e.Detail();
        }
        // Neither the file nor the object has changed.
        EXPECT_EQ(Read_Bytes(path), c.bytes);
        Expect_Text(registry, "Software\\Ok", "Good", Registry_Type::String, "yes");
    }
}

TEST(Reg_File_Registry, FailedWriteLeavesTheFileAndTheObjectAsTheyWere) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    const std::string original =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n\"S\"=\"old\"\r\n";
    Write_Bytes(path, original);
    Reg_File_Registry registry(path);

    bool refused = false;
    std::string detail;
    {
        test_support::File_Size_Limit limit(original.size());  // the new text is longer: the disk is "full"
        try {
            // The error is recorded rather than failed on here, so the checks below still run if
            // no error is thrown.
            registry.Set_String(HKCU, "Software\\A", "S", "a longer new text");
        } catch (const core::Run_Error& e) {
            refused = e.Number() == core::Err_Registry_Write && e.Description() == "Error in saving to the Registry";
            detail = e.Detail();
        }
    }
    EXPECT_TRUE(refused);
    // The detail starts with the path and carries the system's message for the size limit.
    EXPECT_EQ(detail.rfind(path + ": ", 0), 0u) << detail;
    EXPECT_NE(detail.find("File too large"), std::string::npos) << detail;
    EXPECT_EQ(Read_Bytes(path), original);
    // No registry.MKW is left behind after the failed write either.
    EXPECT_FALSE(test_support::Exists(dir.File("registry.MKW")));
    Expect_Text(registry, "Software\\A", "S", Registry_Type::String, "old");

    registry.Set_String(HKCU, "Software\\A", "S", "new");  // and it still works afterwards
    // A fresh reader confirms that the value reached the disk.
    Expect_Text(Reg_File_Registry(path), "Software\\A", "S", Registry_Type::String, "new");
}

TEST(Reg_File_Registry, FolderThatCannotBeMadeRefusesTheWrite) {
    Temp_Dir dir;
    const std::string path = dir.File("config/registry.reg");
    Reg_File_Registry registry(path);  // no folder yet: an empty registry
    // A regular file now takes the folder's name, so making the folder must fail at write time.
    Write_Bytes(dir.File("config"), "a file where the folder should be");
    try {
        registry.Set_Number(HKCU, "Software\\A", "N", 1);
        FAIL() << "the write was not refused";
    } catch (const core::Run_Error& e) {
        EXPECT_EQ(e.Number(), core::Err_Registry_Write);
        EXPECT_NE(e.Detail().find(path), std::string::npos) << e.Detail();
        // The detail names the registry path and the system's reason.
        EXPECT_NE(e.Detail().find("Not a directory"), std::string::npos) << e.Detail();
    }
    // The blocking file is neither replaced nor removed.
    EXPECT_EQ(Read_Bytes(dir.File("config")), "a file where the folder should be");
}

TEST(Reg_File_Registry, UnstorableNamesAndTextsAreRefusedBeforeWriting) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    Reg_File_Registry registry(path);
    // The cases are a value name with a line break, a key name with CRLF, and a text and a key
    // name holding bytes the registry refuses.
    const struct {
        const char* key;
        const char* name;
        const char* text;
    } cases[] = {
        {"Software\\A", "two\nlines", "x"},
        {"Software\\Line\r\nBreak", "n", "x"},
        {"Software\\A", "n", "\xC3("},
        {"Software\\\xFF", "n", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(registry.Set_String(HKCU, c.key, c.name, c.text), core::Run_Error) << c.name;
        // Each refusal comes before the file is created, so the path never appears.
        EXPECT_FALSE(test_support::Exists(path));
    }
}

TEST(Reg_File_Registry, UnreadableFileThrowsNamingThePath) {
    Temp_Dir dir;
    try {
        Reg_File_Registry registry(dir.Path());  // a folder cannot be read as a file
        FAIL() << "no error";
    } catch (const core::Run_Error& e) {
        // The error's detail must name the path that could not be read.
        EXPECT_NE(e.Detail().find(dir.Path()), std::string::npos) << e.Detail();
    }
}

// Two copies of the program share the file: a write starts from what is there now.
TEST(Reg_File_Registry, WriteKeepsWhatAnotherWriterStoredMeanwhile) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    // Both objects exist before either one writes.
    Reg_File_Registry first(path);
    Reg_File_Registry second(path);
    first.Set_String(HKCU, "Software\\A", "From first", "1");
    // This write must start from the file as it is now, or it would drop the first object's value.
    second.Set_String(HKCU, "Software\\A", "From second", "2");
    const Reg_File_Registry reader(path);
    Expect_Text(reader, "Software\\A", "From first", Registry_Type::String, "1");
    Expect_Text(reader, "Software\\A", "From second", Registry_Type::String, "2");
}

}  // namespace

namespace {

TEST(Reg_File_Registry, GroupedChangesLandTogetherOrNotAtAll) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    const std::string key = "Software\\FTP Explorer\\Profiles\\site";
    {
        Reg_File_Registry registry(path);
        // A baseline file with one value, whose bytes every failed group below must leave
        // untouched.
        registry.Set_String(Registry_Root::Current_User, key, "Keep", "old");
    }
    const std::string before = Read_Bytes(path);

    {  // a refused value drops the values written before it in the group
        Reg_File_Registry registry(path);
        // The guard is destroyed at the end of this block without Commit.
        platform::Registry_Changes changes(registry);
        registry.Set_String(Registry_Root::Current_User, key, "Host", "ftp.example.com");
        // The \xE9 byte is refused, and since the group is never committed, the Host set before it
        // does not reach the file either.
        EXPECT_THROW(registry.Set_String(Registry_Root::Current_User, key, "InitialPath", "/caf\xE9"), core::Run_Error);
    }
    EXPECT_EQ(Read_Bytes(path), before);
    // A fresh reader confirms that Host was not written.
    EXPECT_FALSE(Reg_File_Registry(path).Query(Registry_Root::Current_User, key, "Host"));

    {  // a failed commit leaves the file and the object as they were
        Reg_File_Registry registry(path);
        platform::Registry_Changes changes(registry);
        // A 4000-character value cannot fit in the 100 spare bytes allowed below, so the commit
        // must fail.
        registry.Set_String(Registry_Root::Current_User, key, "Host", std::string(4000, 'h'));
        bool refused = false;
        {
            test_support::File_Size_Limit limit(before.size() + 100);
            try {
                changes.Commit();
            } catch (const core::Run_Error& e) {
                refused = e.Number() == core::Err_Registry_Write;
            }
        }
        EXPECT_TRUE(refused);
        // After the failed commit the object also drops the uncommitted Host.
        EXPECT_FALSE(registry.Query(Registry_Root::Current_User, key, "Host"));
    }
    EXPECT_EQ(Read_Bytes(path), before);

    Reg_File_Registry registry(path);
    {
        platform::Registry_Changes changes(registry);
        registry.Set_String(Registry_Root::Current_User, key, "Host", "ftp.example.com");
        registry.Set_Number(Registry_Root::Current_User, key, "AnonLogin", 1);
        EXPECT_EQ(Read_Bytes(path), before) << "nothing is written before the commit";
        // Commit writes both values together and keeps the Keep value stored earlier.
        changes.Commit();
    }
    // A fresh reader sees the group's values and the older value side by side.
    const Reg_File_Registry reread(path);
    EXPECT_EQ(reread.Query(Registry_Root::Current_User, key, "Host")->text, "ftp.example.com");
    EXPECT_EQ(reread.Query(Registry_Root::Current_User, key, "AnonLogin")->number, 1u);
    EXPECT_EQ(reread.Query(Registry_Root::Current_User, key, "Keep")->text, "old");
}

}  // namespace
