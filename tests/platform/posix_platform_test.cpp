/*
 * Exercises the POSIX side of the platform layer with fake environments, temporary folders and a
 * hand-built process tree. It covers XDG and Wine folder lookup, console dialogs that answer from
 * a fixed policy, INI reading and one-line rewriting, and process queries by name, start time,
 * liveness and open files. Each Proc_Processes test builds its own folder of numbered entries and
 * passes it to the constructor. The default-constructed instance is checked against the running
 * system, so those checks depend on this test binary and the machine. One test reads a real site
 * file after MARKSTOW_REQUIRE_REAL_FIXTURES.
 */
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "core/run_error.h"
#include "platform/posix/console_dialogs.h"
#include "platform/posix/ini_file_access.h"
#include "platform/posix/posix_paths.h"
#include "tests/support/fake_environment.h"
#include "tests/support/real_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

// Shorthand for building an environment from name-value pairs, so each case states exactly which
// variables exist.
const auto Env = test_support::Fake_Environment;

TEST(Posix_Paths, FollowXdgFoldersWithHomeFallbacks) {
    // With both XDG variables absolute, each folder is that variable plus the program's folder
    // name, and HOME is not used.
    const platform::Posix_Paths set(
        Env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}}));
    EXPECT_EQ(set.Config_Dir(), "/cfg/Markstow");
    EXPECT_EQ(set.Data_Dir(), "/data/Markstow");
    // A relative XDG_CONFIG_HOME is treated like an unset one, so both folders fall back to
    // .config and .local/share under HOME.
    const platform::Posix_Paths unset(Env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "relative/ignored"}}));
    EXPECT_EQ(unset.Config_Dir(), "/home/u/.config/Markstow");
    EXPECT_EQ(unset.Data_Dir(), "/home/u/.local/share/Markstow");
}

TEST(Posix_Paths, WindowsFolderRule) {
    // HOME is a real temporary folder, so the last case can create the default Wine folder and see
    // the answer change from none to that path.
    Temp_Dir home;
    // MARKSTOW_WINDOWS_DIR wins over WINEPREFIX and is returned as given, without drive_c
    // appended.
    EXPECT_EQ(
        platform::Posix_Paths(Env({{"HOME", home.Path()}, {"MARKSTOW_WINDOWS_DIR", "/win"}, {"WINEPREFIX", "/wp"}}))
            .Windows_Dir(),
        "/win");
    // WINEPREFIX alone gives its drive_c/windows folder, whether or not that folder exists.
    EXPECT_EQ(platform::Posix_Paths(Env({{"HOME", home.Path()}, {"WINEPREFIX", "/wp"}})).Windows_Dir(),
              "/wp/drive_c/windows");
    // With neither variable set and no .wine/drive_c/windows under HOME, there is no Windows
    // folder.
    EXPECT_EQ(platform::Posix_Paths(Env({{"HOME", home.Path()}})).Windows_Dir(), std::nullopt);
    std::filesystem::create_directories(home.File(".wine/drive_c/windows"));
    // Once the folder exists under HOME it is found, so this fallback is decided by what is on
    // disk.
    EXPECT_EQ(platform::Posix_Paths(Env({{"HOME", home.Path()}})).Windows_Dir(), home.File(".wine/drive_c/windows"));
}

TEST(Console_Dialogs, PrintsTheExactTextAndAnswersFromThePolicy) {
    // Both dialog objects write to this one stream, so the final check sees every message in call
    // order.
    std::ostringstream err;
    platform::Console_Dialogs yes(err, platform::Console_Dialogs::Policy::Answer_Yes);
    platform::Console_Dialogs no(err, platform::Console_Dialogs::Policy::Answer_No);
    // The text keeps its carriage returns to show they are printed untouched; the expected output
    // carries nothing from the last two fields.
    platform::Message question{"Add it again?\r\rReally", platform::Buttons::Yes_No, platform::Icon::Question, "", 3};
    EXPECT_EQ(yes.Show(question), platform::Answer::Yes);
    EXPECT_EQ(no.Show(question), platform::Answer::No);
    // Under the No policy, Yes_No and Yes_No_Cancel both answer No, while Ok_Cancel answers
    // Cancel.
    question.buttons = platform::Buttons::Yes_No_Cancel;
    EXPECT_EQ(no.Show(question), platform::Answer::No);
    question.buttons = platform::Buttons::Ok_Cancel;
    EXPECT_EQ(no.Show(question), platform::Answer::Cancel);
    // A lone Ok button answers Ok even under the No policy.
    EXPECT_EQ(no.Show({"Done", platform::Buttons::Ok, platform::Icon::Information, "", 0}), platform::Answer::Ok);
    // Five calls give five lines: each message's text exactly as passed, then one newline, with no
    // button or icon words added.
    EXPECT_EQ(err.str(),
              "Add it again?\r\rReally\nAdd it again?\r\rReally\nAdd it again?\r\rReally\n"
              "Add it again?\r\rReally\nDone\n");
}

TEST(Ini_File_Access, ReadsDefaultsAndWritesOneLine) {
    Temp_Dir dir;
    platform::Ini_File_Access ini;
    const std::string path = dir.File("site.ini");
    // A file that does not exist yet yields the default rather than an error.
    EXPECT_EQ(ini.Read_String(path, "S", "k", "dflt"), "dflt");
    ini.Write_String(path, "S", "k", "v");
    // Writing to a missing file creates it with just the section header and the key, each line
    // ending in CRLF.
    EXPECT_EQ(Read_Bytes(path), "[S]\r\nk=v\r\n");
    // Section and key names are matched ignoring case.
    EXPECT_EQ(ini.Read_String(path, "s", "K", "dflt"), "v");
    EXPECT_EQ(ini.Read_String(path, "S", "other", "dflt"), "dflt");
}

TEST(Ini_File_Access, RealSiteFileKeepsEveryOtherByte) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    Temp_Dir dir;
    const std::string before = Read_Bytes(test_support::Real_Fixture("ini/WS_FTP_6.05_sites_WS_FTP.ini"));
    const std::string path = dir.File("WS_FTP.ini");
    Write_Bytes(path, before);
    platform::Ini_File_Access ini;
    ini.Write_String(path, "_config_", "SESSION", "New Site");
    std::string expected = before;
    // 28 is the length of "SESSION=My Documents ( UofW)", so only that line's value is swapped and
    // every other byte of the real file must match.
    expected.replace(expected.find("SESSION=My Documents ( UofW)"), 28, "SESSION=New Site");
    EXPECT_EQ(Read_Bytes(path), expected);
}

TEST(Ini_File_Access, RefusesToRewriteWhatItCouldNotDecodeOrReach) {
    Temp_Dir dir;
    platform::Ini_File_Access ini;
    // The file must not be rewritten from text that could not be read, so the write throws and the
    // bytes stay exactly as written.
    const std::string broken = std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k", 13);  // cut short inside a character
    const std::string path = dir.File("broken.ini");
    Write_Bytes(path, broken);
    EXPECT_THROW(ini.Write_String(path, "S", "k", "v"), core::Run_Error);
    EXPECT_EQ(Read_Bytes(path), broken);

    // A regular file named plain makes plain/x.ini unreachable, and the error text must name that
    // blocking path.
    Write_Bytes(dir.File("plain"), "x");
    try {
        ini.Write_String(dir.File("plain/x.ini"), "S", "k", "v");
        FAIL() << "wrote under a regular file";
    } catch (const core::Run_Error& e) {
        EXPECT_NE(e.Full_Text().find(dir.File("plain")), std::string::npos) << e.Full_Text();
    }
    EXPECT_THROW(ini.Read_String(dir.Path(), "S", "k", "d"), core::Run_Error);  // a folder cannot be read
}

}  // namespace

#include "platform/posix/proc_processes.h"

namespace {

TEST(Proc_Processes, MatchesTheProgramFileNameIgnoringCase) {
    Temp_Dir proc;
    // Each fake process is a numbered folder holding cmdline, with NUL-separated arguments, and
    // comm.
    const auto add = [&](const std::string& pid, const std::string& cmdline, const std::string& comm) {
        std::filesystem::create_directories(proc.File(pid));
        Write_Bytes(proc.File(pid + "/cmdline"), cmdline);
        Write_Bytes(proc.File(pid + "/comm"), comm);
    };
    // The program path is a Windows path, so its file name lies after the last backslash; the
    // explicit length keeps the embedded NULs, which would otherwise end the string.
    add("12", std::string("C:\\Program Files\\Netscape\\NETSCAPE.EXE\0-x\0", 41), "NETSCAPE.EXE\n");
    add("40", std::string("/usr/bin/bash\0", 14), "bash\n");
    add("self", std::string("/opt/netscape\0", 14), "netscape\n");  // not a process folder
    const platform::Proc_Processes processes(proc.Path());
    // Any one name in the list is enough: Netscape.exe matches process 12 ignoring case, while
    // netscape alone matches only the non-numeric self folder, which is skipped.
    EXPECT_TRUE(processes.Is_Running({"netscape", "Netscape.exe"}));
    EXPECT_FALSE(processes.Is_Running({"netscape"}));
    EXPECT_TRUE(processes.Is_Running({"BASH"}));
    // A proc folder that does not exist means nothing is running, not an error.
    EXPECT_FALSE(platform::Proc_Processes(proc.File("missing")).Is_Running({"bash"}));
    EXPECT_TRUE(platform::Proc_Processes().Is_Running({"platform_tests"}));  // this very test program
}

}  // namespace

namespace {

TEST(Proc_Processes, TellsWhetherAProcessLivesAndWhenItStarted) {
    Temp_Dir proc;
    std::filesystem::create_directories(proc.File("77"));
    // The start, field 22, follows a name that holds blanks and parentheses: 500 ticks after boot.
    Write_Bytes(proc.File("77/stat"), "77 (odd (name) x) S 1 77 77 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 500 0 0\n");
    // The boot time comes from the btime line of the stat file at the top of the proc folder.
    Write_Bytes(proc.File("stat"), "cpu  1 2 3\nbtime 1700000000\n");
    const platform::Proc_Processes processes(proc.Path());
    const std::optional<double> started = processes.Started(77);
    ASSERT_TRUE(started);
    // The start is boot time plus the start ticks over clock ticks per second; with 100 ticks a
    // second that is 1700000005.
    EXPECT_DOUBLE_EQ(*started, 1700000000.0 + 500.0 / static_cast<double>(::sysconf(_SC_CLK_TCK)));
    EXPECT_EQ(processes.Started(78), std::nullopt) << "no such process";
    Write_Bytes(proc.File("77/stat"), "77 (cut) S 1 77\n");
    EXPECT_EQ(processes.Started(77), std::nullopt) << "a stat line cut short";
    Write_Bytes(proc.File("77/stat"), "77 (x) S 1 77 77 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 500 0 0\n");
    Write_Bytes(proc.File("stat"), "cpu  1 2 3\n");
    EXPECT_EQ(processes.Started(77), std::nullopt) << "no boot time";

    // Default-constructed, the object is expected to see the live system.
    const platform::Proc_Processes system;
    EXPECT_TRUE(system.Alive(::getpid()));
    // Process 1 belongs to another user, and it must still be reported alive.
    EXPECT_TRUE(system.Alive(1)) << "another user's process runs too";
    EXPECT_FALSE(system.Alive(2147483000));  // beyond any pid_max
    EXPECT_TRUE(system.Started(::getpid()));
    EXPECT_FALSE(system.Host_Name().empty());
}

}  // namespace

namespace {

TEST(Proc_Processes, ListsTheOpenFilesUnderAFolder) {
    Temp_Dir proc;
    // Each open file is a symlink in the process's fd folder; only the link target is looked at,
    // so the targets need not exist.
    const auto open = [&](const std::string& pid, const std::string& fd, const std::string& target) {
        std::filesystem::create_directories(proc.File(pid + "/fd"));
        std::filesystem::create_symlink(target, proc.File(pid + "/fd/" + fd));
    };
    open("12", "3", "/tmp/markstow-places-Ab3dEf/places.sqlite");
    open("12", "4", "/home/me/notes.txt");
    open("40", "7", "/tmp/markstow-places-Gh5jKl/places.sqlite-wal");
    open("self", "3", "/tmp/markstow-places-Zz9zZz/places.sqlite");  // not a process folder
    // The folder is matched as a text prefix of the targets, so a -wal file under another temp
    // folder counts too; the sort keeps the check independent of scan order.
    std::vector<std::string> found = platform::Proc_Processes(proc.Path()).Open_Files_Under("/tmp/markstow-places-");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"/tmp/markstow-places-Ab3dEf/places.sqlite",
                                               "/tmp/markstow-places-Gh5jKl/places.sqlite-wal"}));
    // A missing proc folder gives an empty list even for the root prefix.
    EXPECT_TRUE(platform::Proc_Processes(proc.File("missing")).Open_Files_Under("/").empty());
}

}  // namespace
