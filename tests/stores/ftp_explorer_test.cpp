/*
 * Tests writing an FTP URL as an FTP Explorer profile in the registry. The fixture decodes one URL
 * into the state. Write_URL_to_FTP_Explorer then stores the profile's values under a key named
 * setup.zip, and sets a LastProfile setting only when Make_FTP_Site_Default is on. The tests run
 * against the fake registry in Store_Services and against a Reg_File_Registry backed by a .reg
 * file. They also cover duplicate detection, a registry that fails to write, a malformed registry
 * file and the install check.
 */
#include "stores/ftp_explorer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/reg_file_registry.h"
#include "stores/formats.h"
#include "stores/store_dispatch.h"
#include "stores/ws_ftp.h"
#include "tests/support/store_services.h"

namespace {

using platform::Answer;
using platform::Registry_Type;
using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Write_Bytes;

// The key ends in setup.zip, the last part of the fixture URL's path, which becomes the profile
// name.
const std::string Profile_Key = "Software\\FTP Explorer\\Profiles\\setup.zip";
const std::string Settings_Key = "Software\\FTP Explorer\\FTP Explorer\\Settings\\";

// Every test starts from the FTP Explorer format with its own flags, the "At End of Profile List"
// section and the fields decoded from one FTP URL.
struct FTP_Explorer_Profile : ::testing::Test {
    FTP_Explorer_Profile() {
        state.Current_File = "FTP Explorer Profiles";
        state.Current_Format = "FTP Explorer";
        state.Current_Section = "At End of Profile List";
        state.Format_Flags = stores::Find_Format("FTP Explorer")->flags;
        // The tests below expect this to yield host "ftp.example.com", initial path "/pub/tools/"
        // and the profile name setup.zip.
        stores::Decode_for_WS_FTP(state, "ftp://ftp.example.com/pub/tools/setup.zip");
    }
    Store_Services services;
    // This is built from services, which is declared just above and so is initialized first.
    stores::Store_Context context = services.Context();
    stores::Bookmark_State state;
};

TEST_F(FTP_Explorer_Profile, NewProfileHasExactlyTheFiveValues) {
    stores::Write_URL_to_FTP_Explorer(context, state);
    EXPECT_FALSE(state.Write_Failed);
    const auto& values = services.registry.values;
    // Exactly five values are expected, so without the option no LastProfile value is written.
    ASSERT_EQ(values.size(), 5u);
    // at throws when a value is missing, which fails the test.
    const auto value = [&](const std::string& name) { return values.at({Profile_Key, name}); };
    EXPECT_EQ(value("Host").type, Registry_Type::String);
    EXPECT_EQ(value("Host").text, "ftp.example.com");
    EXPECT_EQ(value("Login").type, Registry_Type::String);
    EXPECT_EQ(value("Login").text, "anonymous");
    EXPECT_EQ(value("InitialPath").type, Registry_Type::String);
    EXPECT_EQ(value("InitialPath").text, "/pub/tools/");
    EXPECT_EQ(value("AnonLogin").type, Registry_Type::Number);
    // The URL names no user, so the login is "anonymous" and AnonLogin is 1.
    EXPECT_EQ(value("AnonLogin").number, 1u);
    EXPECT_EQ(value("CacheData").type, Registry_Type::Number);
    EXPECT_EQ(value("CacheData").number, 1u);
}

TEST_F(FTP_Explorer_Profile, ValuesAreWrittenInTheirOrderToTheRegistryFile) {
    // The registry file keeps values in the order they were first set.
    const std::string path = services.dir.File("registry.reg");
    // The second argument is a lookup that here always answers nullopt.
    platform::Reg_File_Registry registry(path, [](const std::string&) { return std::nullopt; });
    // This context keeps every fake service except the registry, which becomes the file-backed
    // one.
    stores::Store_Context file_context{services.dialogs, services.clock,     services.options,      services.processes,
                                       registry,         services.ini_files, services.holding_file, services.discovered,
                                       services.files};
    services.options.Make_FTP_Site_Default = true;
    // The surrounding spaces are trimmed, so LastProfile is expected to read "setup.zip".
    state.FTP_Profile_Name = "  setup.zip ";
    stores::Write_URL_to_FTP_Explorer(file_context, state);
    EXPECT_FALSE(state.Write_Failed);
    const std::string text = Read_Bytes(path);
    const std::vector<std::string> in_order{
        "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\Profiles\\setup.zip]",
        "\"Host\"=\"ftp.example.com\"",
        "\"Login\"=\"anonymous\"",
        "\"InitialPath\"=\"/pub/tools/\"",
        "\"AnonLogin\"=dword:00000001",
        "\"CacheData\"=dword:00000001",
        "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\FTP Explorer\\Settings]",
        "\"LastProfile\"=\"setup.zip\"",
    };
    // at moves past each match, so the lines must appear in the listed order, with each key's
    // header before its values.
    std::size_t at = 0;
    for (const auto& line : in_order) {
        const auto found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found + line.size();
    }
}

TEST_F(FTP_Explorer_Profile, LastProfileChangesOnlyWithTheOption) {
    stores::Write_URL_to_FTP_Explorer(context, state);
    // With the option off, the first write leaves no LastProfile value.
    EXPECT_FALSE(services.registry.Query(platform::Registry_Root::Current_User, Settings_Key, "LastProfile"));

    services.options.Make_FTP_Site_Default = true;
    state.FTP_Profile_Name = " setup.zip  ";
    stores::Write_URL_to_FTP_Explorer(context, state);
    const auto last = services.registry.Query(platform::Registry_Root::Current_User, Settings_Key, "LastProfile");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, "setup.zip");
    // The second write reuses the same profile key: five profile values plus LastProfile make 6.
    EXPECT_EQ(services.registry.values.size(), 6u);  // the same profile, not a second one
}

TEST_F(FTP_Explorer_Profile, DuplicateWithoutInitialPathLeavesOutTheRemoteDirLine) {
    // Seeding a Host value makes the profile already exist; No is queued as the answer to the
    // prompt.
    services.registry.values[{Profile_Key, "Host"}] = {Registry_Type::String, "h.example.com", 0};
    services.dialogs.answers = {Answer::No};
    EXPECT_TRUE(stores::Duplicate_FTP_Explorer(context, state));
    // No InitialPath value was seeded, so the message has no remote directory line between the
    // host and "already exists".
    EXPECT_EQ(services.dialogs.shown.at(0).text,
              "A duplicate WS_FTP site\r\n\r\nProfile Name : setup.zip\r\nHost Name    : h.example.com\r\n"
              "\r\nalready exists. Overwrite the WS_FTP site?");
}

TEST_F(FTP_Explorer_Profile, UnknownProfileIsNoDuplicate) {
    // Without any value under the profile key, no duplicate is found and no dialog is shown.
    EXPECT_FALSE(stores::Duplicate_FTP_Explorer(context, state));
    EXPECT_TRUE(services.dialogs.shown.empty());
}

TEST_F(FTP_Explorer_Profile, RegistryThatCannotBeWrittenIsReported) {
    services.registry.fail_writes = true;
    // This goes through the generic writer, which the FTP Explorer wording of the message shows
    // reached this store.
    stores::Write_URL_to_Bookmark(context, state);
    EXPECT_TRUE(state.Write_Failed);
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    EXPECT_EQ(services.dialogs.shown[0].text,
              "The FTP Explorer profile setup.zip cannot be saved.\r\n\r\nError in saving to the Registry\n"
              "registry.reg: No space left on device");
}

// The .reg file has an unclosed key header and a value that does not parse.
TEST_F(FTP_Explorer_Profile, MalformedRegistryFileIsLeftAlone) {
    const std::string path = services.dir.File("registry.reg");
    const std::string malformed =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\r\n\"x\"=garbage\r\n";
    Write_Bytes(path, malformed);
    platform::Reg_File_Registry registry(path, [](const std::string&) { return std::nullopt; });
    stores::Store_Context file_context{services.dialogs, services.clock,     services.options,      services.processes,
                                       registry,         services.ini_files, services.holding_file, services.discovered,
                                       services.files};
    // The write fails with one dialog, and the file's bytes must stay exactly as they were.
    stores::Write_URL_to_FTP_Explorer(file_context, state);
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(services.dialogs.shown.size(), 1u);
    EXPECT_EQ(Read_Bytes(path), malformed);
}

TEST(FTP_Explorer, InstalledWhenItsSettingsKeyExists) {
    test_support::Fake_Registry registry;
    // Only a value under the Settings key makes FTP Explorer count as installed.
    EXPECT_FALSE(stores::FTP_Explorer_Installed(registry));
    registry.values[{"Software\\FTP Explorer\\FTP Explorer\\Settings", "Window"}] = {Registry_Type::String, "x", 0};
    EXPECT_TRUE(stores::FTP_Explorer_Installed(registry));
}

}  // namespace
