#include "stores/registration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_store.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/store_services.h"

namespace {

namespace fs = std::filesystem;
using platform::Answer;
using stores::Registration;
using test_support::Exists;
using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Write_Bytes;

using Row = std::vector<std::string>;
using Entries = std::vector<std::pair<std::string, std::string>>;

struct Registering : ::testing::Test {
    Registering() : store(services.dir.File("Markstow.ini")) {}

    Registration Register(const std::string& path, const std::string& format,
                          const std::optional<std::string>& folder = std::nullopt) {
        return stores::Register_Bookmark_File(context, store, files, path, format, folder);
    }
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        for (const auto& f : files) rows.push_back({f.File, f.Folder, f.Format});
        return rows;
    }
    Entries List() {
        Entries entries;
        for (const auto& entry : store.Section("Bookmark List")) entries.push_back(entry);
        return entries;
    }
    void Install_FTP_Explorer() {
        services.registry.values[{"Software\\FTP Explorer\\FTP Explorer\\Settings", "Window"}] = {
            platform::Registry_Type::String, "0", 0};
    }

    Store_Services services;
    stores::Store_Context context = services.Context();
    settings::Settings_Store store;
    stores::Registered_Files files;
};

TEST_F(Registering, MissingFileIsCreatedFromItsFormatsTemplate) {
    const std::string path = services.dir.File("new bookmarks.htm");
    EXPECT_EQ(Register(path, "Netscape"), Registration::Added);
    const std::string created = Read_Bytes(path);
    EXPECT_EQ(created.rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n", 0), 0u);
    EXPECT_NE(created.find("<title>new bookmarks.htm</title>"), std::string::npos);
    EXPECT_EQ(Rows(), (std::vector<Row>{{path, "Top Level of Listing", "Netscape"}}));
    EXPECT_EQ(List(), (Entries{{"File 0", path}, {"Section 0", "Top Level of Listing"}, {"Format 0", "Netscape"}}));
    EXPECT_TRUE(services.dialogs.shown.empty());
}

TEST_F(Registering, ExistingFileIsRegisteredAsItIs) {
    const std::string path = services.dir.File("hot.csv");
    Write_Bytes(path, "\"URL\",\"Name\",\"Description\"\r\n");
    EXPECT_EQ(Register(path, "CSV", std::string("My Folder")), Registration::Added);
    EXPECT_EQ(Read_Bytes(path), "\"URL\",\"Name\",\"Description\"\r\n");
    EXPECT_EQ(Rows(), (std::vector<Row>{{path, "My Folder", "CSV"}}));
}

TEST_F(Registering, SamePathAgainAsksAddItAgain) {
    const std::string path = services.dir.File("bookmark.htm");
    Write_Bytes(path, "");
    ASSERT_EQ(Register(path, "Netscape"), Registration::Added);

    services.dialogs.answers = {Answer::No};
    EXPECT_EQ(Register(path, "Netscape"), Registration::Declined);
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    const auto& asked = services.dialogs.shown[0];
    EXPECT_EQ(asked.text, "Bookmark file  \"" + path + "\" already added.\r\rAdd it again?");
    EXPECT_EQ(asked.buttons, platform::Buttons::Yes_No);
    EXPECT_EQ(asked.icon, platform::Icon::Exclamation);
    EXPECT_EQ(asked.help_context, 3580);
    EXPECT_EQ(files.size(), 1u);

    services.dialogs.answers = {Answer::Yes};
    EXPECT_EQ(Register(path, "Netscape"), Registration::Added);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(store.Get("Bookmark List", "File 1"), path);
}

TEST_F(Registering, FileThatCannotBeOpenedIsGivingProblems) {
    Write_Bytes(services.dir.File("plain"), "");
    const std::string path = services.dir.File("plain/bookmark.htm");  // its folder is a file
    EXPECT_EQ(Register(path, "Netscape"), Registration::Bad_Input);
    ASSERT_EQ(services.dialogs.shown.size(), 2u);
    EXPECT_EQ(services.dialogs.shown[0].text, "Bookmark File is giving problems\n" + path);
    EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Critical);
    EXPECT_EQ(services.dialogs.shown[0].help_context, 3580);
    EXPECT_EQ(services.dialogs.shown[1].text, "Error 76\nPath not found");
    EXPECT_EQ(services.dialogs.shown[1].icon, platform::Icon::Critical);
    EXPECT_EQ(services.dialogs.shown[1].help_context, 3140);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(List().empty());
}

TEST_F(Registering, FileThatCannotBeCreatedIsReportedWithTheError) {
    const std::string path = services.dir.File("full.htm");
    Registration result;
    {
        test_support::File_Size_Limit full_disk(16);
        result = Register(path, "Netscape");
    }
    EXPECT_EQ(result, Registration::Bad_Input);
    ASSERT_EQ(services.dialogs.shown.size(), 2u);
    EXPECT_EQ(services.dialogs.shown[0].text, "Bookmark File cannot be created\n" + path);
    EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Critical);
    EXPECT_EQ(services.dialogs.shown[0].help_context, 3570);
    EXPECT_EQ(services.dialogs.shown[1].text, "Error 61\nDisk full");
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(List().empty());
}

TEST_F(Registering, FormatsThatNeedAnExistingFileRefuseAMissingOne) {
    for (const std::string format : {"WS_FTP", "Internet Explorer 16"}) {
        services.dialogs.shown.clear();
        const std::string path = services.dir.File("missing.ini");
        EXPECT_EQ(Register(path, format), Registration::Bad_Input) << format;
        ASSERT_EQ(services.dialogs.shown.size(), 1u);
        EXPECT_EQ(services.dialogs.shown[0].text, "Bookmark file \n" + path + "\ncannot be found");
        EXPECT_FALSE(Exists(path));
    }
    EXPECT_TRUE(files.empty());
}

TEST_F(Registering, FirstWSFTPFileIsRememberedForFTPSelection) {
    const std::string first = services.dir.File("WS_FTP.INI");
    const std::string second = services.dir.File("other.ini");
    Write_Bytes(first, "[_config_]\r\n");
    Write_Bytes(second, "");
    ASSERT_EQ(Register(first, "WS_FTP"), Registration::Added);
    ASSERT_EQ(Register(second, "WS_FTP"), Registration::Added);
    EXPECT_EQ(files.FTP_File(), first);
    EXPECT_EQ(Rows(), (std::vector<Row>{{first, "At end of file", "WS_FTP"}, {second, "At end of file", "WS_FTP"}}));

    // Unregistering a WS_FTP file forgets the remembered one.
    ASSERT_TRUE(files.Remove(store, 1));
    EXPECT_EQ(files.FTP_File(), "");
}

TEST_F(Registering, FTPExplorerProfilesOnceOnly) {
    EXPECT_EQ(Register("anything", "FTP Explorer"), Registration::Refused);  // not installed
    EXPECT_EQ(services.dialogs.shown.at(0).text,
              "FTP Explorer is not installed.\r\n\r\nFTP Explorer Profiles cannot be added.");
    EXPECT_TRUE(files.empty());

    Install_FTP_Explorer();
    services.dialogs.shown.clear();
    EXPECT_EQ(Register("", "FTP Explorer"), Registration::Added);
    EXPECT_EQ(Rows(), (std::vector<Row>{{"FTP Explorer Profiles", "At end of profile list", "FTP Explorer"}}));
    EXPECT_TRUE(services.dialogs.shown.empty());

    EXPECT_EQ(Register("", "FTP Explorer"), Registration::Refused);
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    EXPECT_EQ(services.dialogs.shown[0].text, "FTP Explorer Profiles already added");
    EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::None);
    EXPECT_EQ(services.dialogs.shown[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(Registering, FavoritesFolderIsRegisteredWithAFinalSlash) {
    const std::string folder = services.dir.File("Favorites");
    fs::create_directory(folder);
    EXPECT_EQ(Register(folder, "Internet Explorer"), Registration::Added);
    EXPECT_EQ(Rows(), (std::vector<Row>{{folder + "/", "In Favorites Folder", "Internet Explorer"}}));

    services.dialogs.answers = {Answer::No};
    EXPECT_EQ(Register(folder + "/", "Internet Explorer"), Registration::Declined);
    EXPECT_EQ(services.dialogs.shown.at(0).text, "Bookmark file  \"" + folder + "/\" already added.\r\rAdd it again?");

    services.dialogs.shown.clear();
    EXPECT_EQ(Register(services.dir.File("Nowhere"), "Internet Explorer"), Registration::Bad_Input);
    EXPECT_EQ(services.dialogs.shown.at(0).text,
              "Favourites folder \r\n\r\n\"" + services.dir.File("Nowhere") + "/\"\r\n\r\n cannot be found.");
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(Registering, RegistryFavoritesFolderIsOfferedUntilRegistered) {
    const std::string folder = services.dir.File("Favorites") + "/";
    fs::create_directory(folder);
    services.registry.values[{"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                              "Favorites"}] = {platform::Registry_Type::String, folder, 0};
    EXPECT_EQ(stores::Favorites_Folder_To_Offer(context, files), folder);
    ASSERT_EQ(Register(folder, "Internet Explorer"), Registration::Added);
    EXPECT_EQ(stores::Favorites_Folder_To_Offer(context, files), "");
}

TEST_F(Registering, UnknownFormatIsRefused) {
    EXPECT_EQ(Register(services.dir.File("x.ftp"), "CuteFTP"), Registration::Bad_Input);
    EXPECT_EQ(services.dialogs.shown.at(0).text, "Unknown File Format - CuteFTP");
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(Exists(services.dir.File("x.ftp")));
}

TEST_F(Registering, RemovingTheMiddleRowRenumbersTheRest) {
    for (const std::string name : {"a.htm", "b.htm", "c.htm"}) {
        Write_Bytes(services.dir.File(name), "");
        ASSERT_EQ(Register(services.dir.File(name), "Netscape"), Registration::Added);
    }
    store.Set("Bookmark List", "Current Bookmark File", services.dir.File("b.htm"));
    ASSERT_TRUE(files.Remove(store, 1));
    EXPECT_EQ(List(), (Entries{{"Current Bookmark File", services.dir.File("b.htm")},
                               {"Section 0", "Top Level of Listing"},
                               {"File 0", services.dir.File("a.htm")},
                               {"Format 0", "Netscape"},
                               {"Section 1", "Top Level of Listing"},
                               {"File 1", services.dir.File("c.htm")},
                               {"Format 1", "Netscape"}}));
    EXPECT_TRUE(Exists(services.dir.File("b.htm")));  // the file itself stays

    EXPECT_FALSE(files.Remove(store, 2));  // no such row
    EXPECT_EQ(files.size(), 2u);

    ASSERT_TRUE(files.Remove(store, 0));
    ASSERT_TRUE(files.Remove(store, 0));
    EXPECT_EQ(List(), (Entries{{"Current Bookmark File", services.dir.File("b.htm")}}));
}

// Another copy of the program (the command line, a second window) registers
// and removes files while this one holds its list.
TEST_F(Registering, RowsAnotherCopyRegisteredMeanwhileAreKept) {
    for (const std::string name : {"a.htm", "b.htm", "c.htm"}) Write_Bytes(services.dir.File(name), "");
    settings::Settings_Store other_store(store.Path());
    stores::Registered_Files other_files;
    ASSERT_EQ(Register(services.dir.File("a.htm"), "Netscape"), Registration::Added);
    ASSERT_EQ(stores::Register_Bookmark_File(context, other_store, other_files, services.dir.File("c.htm"), "Netscape"),
              Registration::Added);
    ASSERT_EQ(Register(services.dir.File("b.htm"), "Netscape"), Registration::Added);
    const auto stored = [&] {
        std::vector<std::string> paths;
        for (const auto& row : settings::Stored_Files(settings::Settings_Store(store.Path())))
            paths.push_back(row.File);
        return paths;
    };
    EXPECT_EQ(stored(), (std::vector<std::string>{services.dir.File("a.htm"), services.dir.File("c.htm"),
                                                  services.dir.File("b.htm")}));
    // This copy's row 0 is a.htm; the other copy's removal of c.htm must not take b.htm with it.
    ASSERT_TRUE(files.Remove(store, 0));
    ASSERT_TRUE(other_files.Remove(other_store, 0));
    EXPECT_EQ(stored(), (std::vector<std::string>{services.dir.File("b.htm")}));
}

TEST_F(Registering, ARelativePathIsStoredAbsolute) {
    const fs::path before = fs::current_path();
    fs::current_path(services.dir.Path());
    const Registration result = Register("sub/../list.csv", "CSV");
    fs::current_path(before);
    ASSERT_EQ(result, Registration::Added);
    EXPECT_EQ(Rows(), (std::vector<Row>{{services.dir.File("list.csv"), "End of file", "CSV"}}));
    EXPECT_TRUE(Exists(services.dir.File("list.csv")));
    EXPECT_EQ(stores::Absolute_Bookmark_Path("FTP Explorer Profiles", "FTP Explorer"), "FTP Explorer Profiles");
    EXPECT_EQ(stores::Absolute_Bookmark_Path("/a/./b/../Favorites/", "Internet Explorer"), "/a/Favorites/");
}

TEST_F(Registering, AlreadyAddedComparesWholePathsWithCase) {
    files.Load({{"/home/a/Bookmark.htm", "x", "Netscape"}});
    EXPECT_TRUE(files.Contains("/home/a/Bookmark.htm"));
    EXPECT_FALSE(files.Contains("/home/a/bookmark.htm"));
    EXPECT_FALSE(files.Contains("/home/a/Bookmark"));
    files.Load({{"/home/a/Bookmark.htm", "x", "Netscape"}, {" ", "x", "Netscape"}});
    EXPECT_FALSE(files.Contains(" "));
}

}  // namespace
