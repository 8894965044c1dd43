/*
 * Tests Register_Bookmark_File, which takes a path, a format name and an optional folder, checks
 * or creates the file, and answers with a Registration value. On Added it appends a row to a
 * Registered_Files list and stores File, Section and Format entries plus the current-file entries
 * under "Bookmark List". Refusals are read from the dialogs the fake services record, and stored
 * entries from the settings file the fixture owns. Later tests cover removal and renumbering, rows
 * written by a second copy sharing the settings file, choosing the FTP site file, the Favorites
 * folder and path normalisation.
 */
#include "stores/registration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/encodings.h"
#include "settings/settings_store.h"
#include "stores/store_dispatch.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/real_fixtures.h"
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

// The smallest Netscape file used as an existing one: doctype line, an opening and a closing list,
// LF endings.
const char* const Netscape_File = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n</DL><p>\n";

struct Registering : ::testing::Test {
    // store is built from services.dir, which works because services is declared before store and
    // so is constructed first.
    Registering() : store(services.dir.File("Markstow.ini")) {}

    Registration Register(const std::string& path, const std::string& format,
                          const std::optional<std::string>& folder = std::nullopt) {
        // With no folder given, the format's default section is recorded, for example "Top Level
        // of Listing" for Netscape and "End of file" for CSV.
        return stores::Register_Bookmark_File(context, store, files, path, format, folder);
    }
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        for (const auto& f : files) rows.push_back({f.File, f.Folder, f.Format});
        return rows;
    }
    Entries List() {
        Entries entries;
        // Entries come in stored order, which the removal test shows can differ from the order
        // they were registered in.
        for (const auto& entry : store.Section("Bookmark List")) entries.push_back(entry);
        return entries;
    }
    // The bytes of the file the format's template makes.
    std::string Template_Of(const std::string& format) {
        const std::string path = services.dir.File("template of " + format);
        // The template is created once per format per test and reused, titled "Listed", so later
        // cases compare against the same bytes.
        if (!Exists(path)) {
            EXPECT_EQ(stores::Create_New_Bookmark_File(context, path, "Listed", format), 0) << format;
        }
        return Read_Bytes(path);
    }
    // Registering path under format is refused with "Bookmark file", the path
    // and the problem, and registers nothing.
    void Expect_Refused(const std::string& path, const std::string& format, const std::string& problem) {
        services.dialogs.shown.clear();
        // The row count is taken first so a refusal can be shown to add no row.
        const std::size_t before = files.size();
        EXPECT_EQ(Register(path, format), Registration::Bad_Input) << path;
        ASSERT_EQ(services.dialogs.shown.size(), 1u) << path;
        EXPECT_EQ(services.dialogs.shown[0].text, "Bookmark file\n" + path + "\n" + problem);
        EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Exclamation);
        EXPECT_EQ(services.dialogs.shown[0].help_context, 3580);
        EXPECT_EQ(files.size(), before);
    }
    void Install_FTP_Explorer() {
        // Setting the Window value under FTP Explorer's settings key in the fake registry is what
        // the FTP Explorer test treats as installed.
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
    // A missing path is created from the template with CRLF endings and the file's own name as its
    // title.
    EXPECT_EQ(Register(path, "Netscape"), Registration::Added);
    const std::string created = Read_Bytes(path);
    EXPECT_EQ(created.rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n", 0), 0u);
    EXPECT_NE(created.find("<title>new bookmarks.htm</title>"), std::string::npos);
    EXPECT_EQ(Rows(), (std::vector<Row>{{path, "Top Level of Listing", "Netscape"}}));
    // Registering chooses the file: it is stored as the current one in the same write.
    EXPECT_EQ(List(), (Entries{{"File 0", path},
                               {"Section 0", "Top Level of Listing"},
                               {"Format 0", "Netscape"},
                               {"Current Bookmark File", path},
                               {"Current Bookmark Section", "Top Level of Listing"},
                               {"Current Bookmark Format", "Netscape"}}));
    // Creating the file and registering it succeed with no dialog at all.
    EXPECT_TRUE(services.dialogs.shown.empty());
}

TEST_F(Registering, ExistingFileIsRegisteredAsItIs) {
    const std::string path = services.dir.File("hot.csv");
    Write_Bytes(path, "\"URL\",\"Name\",\"Description\"\r\n");
    // The existing bytes stay as they were, and the given folder replaces the default.
    EXPECT_EQ(Register(path, "CSV", std::string("My Folder")), Registration::Added);
    EXPECT_EQ(Read_Bytes(path), "\"URL\",\"Name\",\"Description\"\r\n");
    EXPECT_EQ(Rows(), (std::vector<Row>{{path, "My Folder", "CSV"}}));
}

TEST_F(Registering, SamePathAgainAsksAddItAgain) {
    const std::string path = services.dir.File("bookmark.htm");
    Write_Bytes(path, Netscape_File);
    ASSERT_EQ(Register(path, "Netscape"), Registration::Added);

    // Answering No to the ask-again question yields Declined and keeps one row; the text has two
    // spaces before the quote and uses "\r\r" as its break.
    services.dialogs.answers = {Answer::No};
    EXPECT_EQ(Register(path, "Netscape"), Registration::Declined);
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    const auto& asked = services.dialogs.shown[0];
    EXPECT_EQ(asked.text, "Bookmark file  \"" + path + "\" already added.\r\rAdd it again?");
    EXPECT_EQ(asked.buttons, platform::Buttons::Yes_No);
    EXPECT_EQ(asked.icon, platform::Icon::Exclamation);
    EXPECT_EQ(asked.help_context, 3580);
    EXPECT_EQ(files.size(), 1u);

    // Answering Yes adds a second row with the same path, stored as File 1.
    services.dialogs.answers = {Answer::Yes};
    EXPECT_EQ(Register(path, "Netscape"), Registration::Added);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(store.Get("Bookmark List", "File 1"), path);
}

TEST_F(Registering, FileThatCannotBeOpenedIsGivingProblems) {
    Write_Bytes(services.dir.File("plain"), "");
    const std::string path = services.dir.File("plain/bookmark.htm");  // its folder is a file
    EXPECT_EQ(Register(path, "Netscape"), Registration::Bad_Input);
    // Two critical dialogs: the problem with its path, then the system error 76 under its own help
    // context, 3140.
    ASSERT_EQ(services.dialogs.shown.size(), 2u);
    EXPECT_EQ(services.dialogs.shown[0].text, "Bookmark File is giving problems\n" + path);
    EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Critical);
    EXPECT_EQ(services.dialogs.shown[0].help_context, 3580);
    EXPECT_EQ(services.dialogs.shown[1].text, "Error 76\nPath not found");
    EXPECT_EQ(services.dialogs.shown[1].icon, platform::Icon::Critical);
    EXPECT_EQ(services.dialogs.shown[1].help_context, 3140);
    // Neither the list nor the settings file gains an entry when the file cannot be opened.
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(List().empty());
}

TEST_F(Registering, FileThatCannotBeCreatedIsReportedWithTheError) {
    const std::string path = services.dir.File("full.htm");
    Registration result;
    {
        // While full_disk is in scope, writes past 16 bytes fail, so the template cannot be
        // written; the limit ends with the block before any check runs.
        test_support::File_Size_Limit full_disk(16);
        result = Register(path, "Netscape");
    }
    EXPECT_EQ(result, Registration::Bad_Input);
    ASSERT_EQ(services.dialogs.shown.size(), 2u);
    EXPECT_EQ(services.dialogs.shown[0].text, "Bookmark File cannot be created\n" + path);
    EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Critical);
    EXPECT_EQ(services.dialogs.shown[0].help_context, 3570);
    EXPECT_EQ(services.dialogs.shown[1].text, "Error 61\nDisk full");
    // The partly written file is not left behind.
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(List().empty());
}

TEST_F(Registering, FormatsThatNeedAnExistingFileRefuseAMissingOne) {
    // Neither format has a template used here, so a missing file is refused as not found and never
    // created.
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

// Each case is an existing file picked for a format: taken as it is, or refused
// with the problem its store would meet, and left as it was.
TEST_F(Registering, AnExistingFileMustBeOneItsFormatsStoreCanWorkWith) {
    // Builds a UTF-16LE file with a byte order mark; value() assumes the conversion succeeds for
    // these ASCII texts.
    const auto utf16 = [](const std::string& text) {
        return std::string(core::Utf16le_Bom) + core::Utf8_To_Utf16le(text).value();
    };
    const std::string not_netscape =
        "is not a Netscape bookmark file: it does not start with <!DOCTYPE NETSCAPE-Bookmark-file-1>";
    const std::string opera_version =
        "\", not \"Opera Hot List Version 1.0\": Markstow adds only to hot lists of that version";
    struct Case {
        std::string format;
        std::string bytes;
        std::string problem;  // "" when it is registered
    };
    // Accepted cases include a Netscape file opening with a BOM, a comment and a lower-case
    // doctype, and for WS_FTP a UTF-16 file. CSV, Compuserve, Internet Explorer 16 and WS_FTP
    // accept an empty file, while Netscape, Opera and Websurfer refuse one, even one holding only
    // a CRLF.
    const std::vector<Case> cases{
        // What each format's own template writes, or its own kind of file.
        {"Netscape", Template_Of("Netscape"), ""},
        {"Opera", Template_Of("Opera"), ""},
        {"Mosaic", Template_Of("Mosaic"), ""},
        {"Compuserve", Template_Of("Compuserve"), ""},
        {"Websurfer", Template_Of("Websurfer"), ""},
        {"CSV", Template_Of("CSV"), ""},
        {"Internet Explorer 16", "<a href=\"http://a.example/\">A</a><br>\r\n", ""},
        {"WS_FTP", "; sites\r\n[_config_]\r\nSESSION=a\r\n", ""},
        {"WS_FTP", utf16("[_config_]\r\nSESSION=a\r\n"), ""},  // its INI files may be UTF-16
        {"Netscape", "\xEF\xBB\xBF\n<!-- saved -->\n<!doctype netscape-bookmark-file-1>\n<DL><p>\n</DL><p>\n", ""},
        // Another format's file.
        {"Netscape", Template_Of("Opera"), not_netscape},
        {"Opera", Template_Of("Netscape"),
         "is not an Opera hot list Markstow can add to: the first line is \"<!DOCTYPE NETSCAPE-Bookmark-file-1>" +
             opera_version},
        {"Mosaic", Template_Of("Websurfer"), "is not a Mosaic hotlist: it names no menu (no \"Menu_Name=\" line)"},
        {"Compuserve", Template_Of("Mosaic"), "is not a Compuserve hotlist: it has no \"Hotlist\" line"},
        // "[User Menu0]" is a Mosaic section, with no quoted name.
        {"Websurfer", Template_Of("Mosaic"),
         "is not a Websurfer hotlist: it has no section header such as [\"Sections\"]"},
        {"Internet Explorer 16", Template_Of("Opera"),
         "is not a 16-bit Internet Explorer hotlist: it is not an HTML page"},
        {"WS_FTP", Template_Of("Netscape"), "is not a WS_FTP site file: it does not start with a [section] line"},
        // What every later save would refuse.
        {"CSV", "\"http://a.example/,A\r\n",
         "is not a CSV file Markstow can add to: the file ends inside a quoted field"},
        {"CSV", "Name,Description\r\nA,B\r\n",
         "is not a CSV file Markstow can add to: its header row names no URL column"},
        {"Netscape", "<!DOCTYPE html>\n<html><title>Links</title><body><a href=\"http://a.example/\">A</a></body>\n",
         not_netscape},
        {"Netscape", utf16(Netscape_File),
         "is a UTF-16 text file: Markstow reads Netscape bookmark files only as UTF-8"},
        {"Opera", "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n#FOLDER\n\tNAME=Trash\n",
         "is not an Opera hot list Markstow can add to: the first line is \"Opera Hotlist version 2.0" + opera_version},
        // Empty: taken only where the writer can start from nothing.
        {"Netscape", "", "is empty: to start a new Netscape bookmark file, choose a file name that does not exist yet"},
        {"Opera", "\r\n", "is empty: to start a new Opera hot list, choose a file name that does not exist yet"},
        {"Websurfer", "", "is empty: to start a new Websurfer hotlist, choose a file name that does not exist yet"},
        {"CSV", "", ""},
        {"Compuserve", "", ""},
        {"Internet Explorer 16", "", ""},
        {"WS_FTP", "", ""},
    };
    // Only accepted cases take a row, so the expected File numbers count registrations, not case
    // indexes.
    Entries registered;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string path = services.dir.File("case " + std::to_string(i));
        Write_Bytes(path, c.bytes);
        SCOPED_TRACE(c.format + " case " + std::to_string(i));
        if (c.problem.empty()) {
            services.dialogs.shown.clear();
            EXPECT_EQ(Register(path, c.format), Registration::Added);
            EXPECT_TRUE(services.dialogs.shown.empty());
            registered.push_back({"File " + std::to_string(registered.size()), path});
        } else {
            Expect_Refused(path, c.format, c.problem);
        }
        // Accepted or refused, the file must keep its bytes.
        EXPECT_EQ(Read_Bytes(path), c.bytes);
    }
    Entries listed;
    // Only File keys are compared, since the section also holds Section, Format and the
    // current-file entries.
    for (const auto& entry : List())
        if (entry.first.rfind("File ", 0) == 0) listed.push_back(entry);
    EXPECT_EQ(listed, registered);
}

TEST_F(Registering, RealExportsAreTakenUnderTheirFormat) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    struct Kind {
        std::string folder;
        std::string format;
    };
    // Copied, so the test does not depend on who may write the shared folder,
    // and writable, as a file one registers is.
    const auto copy_of = [&](const fs::path& real) {
        const std::string path = services.dir.File(real.filename().string());
        fs::copy_file(real, path);
        // Owner write is added because a read-only file is refused at registration.
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        return path;
    };
    std::size_t taken = 0;
    for (const Kind& kind : {Kind{"netscape", "Netscape"}, Kind{"csv", "CSV"}, Kind{"ini", "WS_FTP"}}) {
        for (const auto& entry : fs::directory_iterator(test_support::Real_Fixture(kind.folder))) {
            const std::string name = entry.path().filename().string();
            // Only files whose names start with WS_FTP in the ini folder are registered as site
            // files.
            if (kind.format == "WS_FTP" && name.rfind("WS_FTP", 0) != 0) continue;
            EXPECT_EQ(Register(copy_of(entry.path()), kind.format), Registration::Added) << name;
            ++taken;
        }
    }
    // The three folders hold twelve files in total, all accepted without a dialog.
    EXPECT_EQ(taken, 12u);
    EXPECT_TRUE(services.dialogs.shown.empty());

    // Opera writes version 2.0 hot lists, which this store does not rewrite.
    for (const auto& entry : fs::directory_iterator(test_support::Real_Fixture("opera"))) {
        // Each copied Opera export is refused with the full version message, and the copy is left
        // as it was.
        const std::string path = copy_of(entry.path());
        Expect_Refused(path, "Opera",
                       "is not an Opera hot list Markstow can add to: the first line is \"Opera Hotlist version 2.0\", "
                       "not \"Opera Hot List Version 1.0\": Markstow adds only to hot lists of that version");
    }
}

TEST_F(Registering, WhatIsNoFileIsRefusedBeforeItIsOpened) {
    const std::string folder = services.dir.File("folder.htm");
    fs::create_directory(folder);
    // Nothing may open a pipe to read it: that waits for a writer.
    const std::string pipe = services.dir.File("pipe.csv");
    // A fifo is made so the check must reject it without opening it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A new file would be made where the link points: in a folder that is not there.
    const std::string away = services.dir.File("away.csv");
    fs::create_symlink("gone/list.csv", away);
    // canonical resolves the temp folder's own links, so the expected message names the real path
    // the link reaches.
    const std::string gone = fs::canonical(services.dir.Path()).string() + "/gone/list.csv";
    const std::string loop = services.dir.File("loop.htm");
    // A link to itself, which cannot be resolved to any file.
    fs::create_symlink("loop.htm", loop);
    const struct {
        std::string path;
        std::string format;
        std::string problem;
    } cases[] = {
        {folder, "Netscape", "is a folder, not a file"},
        {folder + "/", "CSV", "is a folder, not a file"},
        {pipe, "CSV", "is not a regular file"},
        {pipe, "WS_FTP", "is not a regular file"},
        {"/dev/null", "Opera", "is not a regular file"},
        {away, "CSV", "is a link to " + gone + ", whose folder cannot be found"},
        {loop, "Netscape", "is a link that leads back to itself, not a file"},
    };
    // After every refusal, nothing is created in the folder, the dangling link still points at its
    // target, and its missing folder is not made.
    for (const auto& c : cases) Expect_Refused(c.path, c.format, c.problem);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(fs::read_symlink(away), "gone/list.csv");
    EXPECT_FALSE(Exists(services.dir.File("gone")));
    EXPECT_TRUE(List().empty());
}

// The file a link names is made where it points, and the link stays a link.
TEST_F(Registering, ALinkToAFileNotThereYetGetsItsFileWhereItPoints) {
    fs::create_directory(services.dir.File("synced"));
    const std::string link = services.dir.File("list.csv");
    // The link's target is in an existing folder but does not exist yet.
    fs::create_symlink("synced/list.csv", link);
    EXPECT_EQ(Register(link, "CSV"), Registration::Added);
    // Registering leaves the link as a link and writes the template at its target; the stored row
    // names the link, with the CSV default "End of file".
    EXPECT_EQ(fs::read_symlink(link), "synced/list.csv");
    EXPECT_EQ(Read_Bytes(services.dir.File("synced/list.csv")), Template_Of("CSV"));
    EXPECT_EQ(Rows(), (std::vector<Row>{{link, "End of file", "CSV"}}));
}

// A file no save could replace is refused when it is picked, in the words a
// save would use; the mode bits decide, so this holds for root too.
TEST_F(Registering, AReadOnlyFileIsRefused) {
    const std::string path = services.dir.File("bookmarks.htm");
    Write_Bytes(path, Netscape_File);
    // Only read bits are left, so the check rests on the mode bits rather than on what the process
    // may do.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Expect_Refused(path, "Netscape", "cannot be written: the file is read-only");
    EXPECT_EQ(Read_Bytes(path), Netscape_File);
    EXPECT_TRUE(List().empty());
}

TEST_F(Registering, AFileThatCannotBeReadOrSavedIsRefused) {
    // Skipped when the process can read and write regardless of mode bits, as root does.
    if (!test_support::Permissions_Apply()) GTEST_SKIP() << "root reads and writes everything";
    const std::string unreadable = services.dir.File("unreadable.htm");
    Write_Bytes(unreadable, Netscape_File);
    // With no permissions the open fails: two dialogs, the problem and error 70.
    fs::permissions(unreadable, fs::perms::none);
    EXPECT_EQ(Register(unreadable, "Netscape"), Registration::Bad_Input);
    ASSERT_EQ(services.dialogs.shown.size(), 2u);
    EXPECT_EQ(services.dialogs.shown[0].text, "Bookmark File is giving problems\n" + unreadable);
    EXPECT_EQ(services.dialogs.shown[1].text, "Error 70\nPermission denied");

    // Every save replaces the file through a new one beside it: in the folder
    // the file is in, also when a link in another folder names it.
    const std::string locked = services.dir.File("locked");
    fs::create_directory(locked);
    Write_Bytes(locked + "/bookmarks.htm", Netscape_File);
    const std::string link = services.dir.File("link.htm");
    fs::create_symlink(locked + "/bookmarks.htm", link);
    // The folder keeps read and search rights only, so the file can be read but no file can be
    // made beside it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string problem = "is in a folder that cannot be written, so it could never be saved:\n" + locked;
    Expect_Refused(locked + "/bookmarks.htm", "Netscape", problem);
    // The link sits in a writable folder, yet the problem names the folder its target is in.
    Expect_Refused(link, "Netscape", problem);
    EXPECT_TRUE(List().empty());
}

TEST_F(Registering, TheFirstFTPSiteFileIsTheOneFTPURLsSwitchTo) {
    const std::string first = services.dir.File("WS_FTP.INI");
    const std::string second = services.dir.File("other.ini");
    // The first file holds a config section; the second is empty, which WS_FTP accepts.
    Write_Bytes(first, "[_config_]\r\n");
    Write_Bytes(second, "");
    ASSERT_EQ(Register(first, "WS_FTP"), Registration::Added);
    ASSERT_EQ(Register(second, "WS_FTP"), Registration::Added);
    EXPECT_EQ(files.FTP_File(), first);
    EXPECT_EQ(Rows(), (std::vector<Row>{{first, "At end of file", "WS_FTP"}, {second, "At end of file", "WS_FTP"}}));

    // The rule is the list's: the first site file still registered, whatever was removed.
    ASSERT_TRUE(files.Remove(store, 1));
    // Removing the second row leaves the first as the FTP file; removing the first too leaves
    // none, shown as an empty string.
    EXPECT_EQ(files.FTP_File(), first);
    ASSERT_TRUE(files.Remove(store, 0));
    EXPECT_EQ(files.FTP_File(), "");
    ASSERT_EQ(Register(second, "WS_FTP"), Registration::Added);
    files.Load(settings::Stored_Files(store));  // as the next start reads the list
    // After reloading the stored rows, the re-registered second file is the first site file.
    EXPECT_EQ(files.FTP_File(), second);
}

TEST_F(Registering, FTPExplorerProfilesOnceOnly) {
    // With no registry value the format is refused and the path is ignored; the later calls pass
    // an empty path.
    EXPECT_EQ(Register("anything", "FTP Explorer"), Registration::Refused);  // not installed
    EXPECT_EQ(services.dialogs.shown.at(0).text,
              "FTP Explorer is not installed.\r\n\r\nFTP Explorer Profiles cannot be added.");
    EXPECT_TRUE(files.empty());

    Install_FTP_Explorer();
    services.dialogs.shown.clear();
    EXPECT_EQ(Register("", "FTP Explorer"), Registration::Added);
    // The row stores a fixed name in place of a path and "At end of profile list" as its folder.
    EXPECT_EQ(Rows(), (std::vector<Row>{{"FTP Explorer Profiles", "At end of profile list", "FTP Explorer"}}));
    EXPECT_TRUE(services.dialogs.shown.empty());

    // A second registration is refused with a plain OK message and no icon, not the ask-again
    // question files get.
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
    // The folder is stored with a final slash added.
    EXPECT_EQ(Rows(), (std::vector<Row>{{folder + "/", "In Favorites Folder", "Internet Explorer"}}));

    services.dialogs.answers = {Answer::No};
    // Passing the slashed form finds the stored row and asks again, so both spellings compare
    // equal once slashed.
    EXPECT_EQ(Register(folder + "/", "Internet Explorer"), Registration::Declined);
    EXPECT_EQ(services.dialogs.shown.at(0).text, "Bookmark file  \"" + folder + "/\" already added.\r\rAdd it again?");

    services.dialogs.shown.clear();
    // A missing folder is refused, and the message quotes it with the slash appended.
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
    // The registry's Favorites value is offered while no row holds it, and not once it is
    // registered.
    EXPECT_EQ(stores::Favorites_Folder_To_Offer(context, files), folder);
    ASSERT_EQ(Register(folder, "Internet Explorer"), Registration::Added);
    EXPECT_EQ(stores::Favorites_Folder_To_Offer(context, files), "");
}

TEST_F(Registering, UnknownFormatIsRefused) {
    // An unknown format is refused by name before any file is created.
    EXPECT_EQ(Register(services.dir.File("x.ftp"), "CuteFTP"), Registration::Bad_Input);
    EXPECT_EQ(services.dialogs.shown.at(0).text, "Unknown File Format - CuteFTP");
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(Exists(services.dir.File("x.ftp")));
}

TEST_F(Registering, RemovingTheMiddleRowRenumbersTheRest) {
    for (const std::string name : {"a.htm", "b.htm", "c.htm"}) {
        Write_Bytes(services.dir.File(name), Netscape_File);
        ASSERT_EQ(Register(services.dir.File(name), "Netscape"), Registration::Added);
    }
    // The current file is pointed at b so the test can show removal leaves the current-file
    // entries alone.
    store.Set("Bookmark List", "Current Bookmark File", services.dir.File("b.htm"));
    ASSERT_TRUE(files.Remove(store, 1));
    // c's entries are renumbered to 1 and written after the current-file entries; the current
    // entries still name b.
    EXPECT_EQ(List(), (Entries{{"Current Bookmark File", services.dir.File("b.htm")},
                               {"Current Bookmark Section", "Top Level of Listing"},
                               {"Current Bookmark Format", "Netscape"},
                               {"Section 0", "Top Level of Listing"},
                               {"File 0", services.dir.File("a.htm")},
                               {"Format 0", "Netscape"},
                               {"Section 1", "Top Level of Listing"},
                               {"File 1", services.dir.File("c.htm")},
                               {"Format 1", "Netscape"}}));
    EXPECT_TRUE(Exists(services.dir.File("b.htm")));  // the file itself stays

    // Only two rows remain, so index 2 is refused and nothing changes.
    EXPECT_FALSE(files.Remove(store, 2));  // no such row
    EXPECT_EQ(files.size(), 2u);

    ASSERT_TRUE(files.Remove(store, 0));
    ASSERT_TRUE(files.Remove(store, 0));
    // Removing every row leaves only the current-file entries.
    EXPECT_EQ(List(), (Entries{{"Current Bookmark File", services.dir.File("b.htm")},
                               {"Current Bookmark Section", "Top Level of Listing"},
                               {"Current Bookmark Format", "Netscape"}}));
}

// Another copy of the program (the command line, a second window) registers
// and removes files while this one holds its list.
TEST_F(Registering, RowsAnotherCopyRegisteredMeanwhileAreKept) {
    for (const std::string name : {"a.htm", "b.htm", "c.htm"}) Write_Bytes(services.dir.File(name), Netscape_File);
    // A second store on the same settings file, with its own empty list, stands in for the other
    // copy.
    settings::Settings_Store other_store(store.Path());
    stores::Registered_Files other_files;
    ASSERT_EQ(Register(services.dir.File("a.htm"), "Netscape"), Registration::Added);
    ASSERT_EQ(stores::Register_Bookmark_File(context, other_store, other_files, services.dir.File("c.htm"), "Netscape"),
              Registration::Added);
    ASSERT_EQ(Register(services.dir.File("b.htm"), "Netscape"), Registration::Added);
    const auto stored = [&] {
        std::vector<std::string> paths;
        // A fresh store reads the file each time, so this reflects what is on disk, not either
        // copy's list.
        for (const auto& row : settings::Stored_Files(settings::Settings_Store(store.Path())))
            paths.push_back(row.File);
        return paths;
    };
    // The stored order a, c, b shows each registration appends after the rows already on disk,
    // including those the other copy wrote.
    EXPECT_EQ(stored(), (std::vector<std::string>{services.dir.File("a.htm"), services.dir.File("c.htm"),
                                                  services.dir.File("b.htm")}));
    // This copy's row 0 is a.htm; the other copy's removal of c.htm must not take b.htm with it.
    ASSERT_TRUE(files.Remove(store, 0));
    // The other copy's row 0 is c in its own list; only b must remain after both removals.
    ASSERT_TRUE(other_files.Remove(other_store, 0));
    EXPECT_EQ(stored(), (std::vector<std::string>{services.dir.File("b.htm")}));
}

TEST_F(Registering, ARelativePathIsStoredAbsolute) {
    const fs::path before = fs::current_path();
    // The working directory is changed only for this call and restored before any assertion, so a
    // failure cannot leave it changed.
    fs::current_path(services.dir.Path());
    // sub does not exist, yet the path is stored as list.csv in the temp folder.
    const Registration result = Register("sub/../list.csv", "CSV");
    fs::current_path(before);
    ASSERT_EQ(result, Registration::Added);
    EXPECT_EQ(Rows(), (std::vector<Row>{{services.dir.File("list.csv"), "End of file", "CSV"}}));
    EXPECT_TRUE(Exists(services.dir.File("list.csv")));
    // The FTP Explorer name is kept as given, and a Favorites path loses its dot segments but
    // keeps its final slash.
    EXPECT_EQ(stores::Absolute_Bookmark_Path("FTP Explorer Profiles", "FTP Explorer"), "FTP Explorer Profiles");
    EXPECT_EQ(stores::Absolute_Bookmark_Path("/a/./b/../Favorites/", "Internet Explorer"), "/a/Favorites/");
}

TEST_F(Registering, AlreadyAddedComparesWholePathsWithCase) {
    // Contains compares whole paths with case, so a different case or a path without its extension
    // is not found.
    files.Load({{"/home/a/Bookmark.htm", "x", "Netscape"}});
    EXPECT_TRUE(files.Contains("/home/a/Bookmark.htm"));
    EXPECT_FALSE(files.Contains("/home/a/bookmark.htm"));
    EXPECT_FALSE(files.Contains("/home/a/Bookmark"));
    files.Load({{"/home/a/Bookmark.htm", "x", "Netscape"}, {" ", "x", "Netscape"}});
    // A row whose path is a single space is not matched, even by that same string.
    EXPECT_FALSE(files.Contains(" "));
}

}  // namespace
