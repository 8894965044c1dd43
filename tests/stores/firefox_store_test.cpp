#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/file_lock.h"
#include "core/run_error.h"
#include "stores/firefox.h"
#include "stores/firefox_image.h"
#include "stores/firefox_places.h"
#include "stores/formats.h"
#include "stores/holding.h"
#include "stores/store_dispatch.h"
#include "tests/stores/firefox_profile.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/store_services.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Firefox_Profile;
using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Write_Bytes;

bool Never_In_Use(const platform::Processes&, const std::string&) { return false; }
bool Always_In_Use(const platform::Processes&, const std::string&) { return true; }

// Firefox holds the profile while this lives (when `running`): its lock link
// names a live process of the services.
class Firefox_Running {
public:
    Firefox_Running(const Firefox_Profile& profile, bool running = true) : lock_(profile.dir.File("lock")) {
        if (running)
            std::filesystem::create_symlink("127.0.1.1:+" + std::to_string(test_support::Fake_Processes::Browser_Pid),
                                            lock_);
    }
    ~Firefox_Running() { std::filesystem::remove(lock_); }
    Firefox_Running(const Firefox_Running&) = delete;
    Firefox_Running& operator=(const Firefox_Running&) = delete;

private:
    std::string lock_;
};

constexpr std::int64_t Now_Us = 857916309LL * 1000000;  // the fake clock's time, in microseconds

// A profile with folders under the menu and the toolbar, a tag, and a bookmark.
struct Filled : Firefox_Profile {
    Filled() {
        Exec(R"sql(
INSERT INTO moz_origins (id, prefix, host, frecency) VALUES (1, 'https://', 'old.example', 250);
INSERT INTO moz_places (id, url, url_hash, rev_host, frecency, guid, foreign_count, origin_id, visit_count)
  VALUES (1, 'https://old.example/', 47357882911532, 'elpmaxe.dlo.', 250, 'placeGuid001', 2, 1, 3);
INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, dateAdded, lastModified, guid, syncStatus,
  syncChangeCounter) VALUES
  (10, 2, NULL, 2, 0, 'News', 2000, 2000, 'folderNews01', 1, 1),
  (11, 2, NULL, 10, 0, 'Local', 2000, 2000, 'folderLocal1', 1, 1),
  (12, 1, 1, 10, 1, 'Old', 2000, 2000, 'bookmarkOld1', 1, 1),
  (13, 3, NULL, 10, 2, NULL, 2000, 2000, 'separator001', 1, 1),
  (14, 2, NULL, 3, 0, 'Work', 2000, 2000, 'folderWork01', 1, 1),
  (15, 2, NULL, 14, 0, '', 2000, 2000, 'folderNoName', 1, 1),
  (16, 2, NULL, 15, 0, 'Hidden', 2000, 2000, 'folderHidden', 1, 1),
  (17, 2, NULL, 4, 0, 'sometag', 2000, 2000, 'folderTag001', 1, 1),
  (18, 1, 1, 17, 0, NULL, 2000, 2000, 'tagEntry0001', 1, 1);
)sql");
    }
};

// A store operation on a profile, with its services.
struct Firefox_Save {
    Store_Services services;
    stores::Store_Context context = services.Context();
    stores::Bookmark_State state;

    explicit Firefox_Save(const Firefox_Profile& profile, const std::string& folder = "News") {
        state.Current_File = profile.path;
        state.Current_Section = folder;
        state.Current_Format = std::string(stores::formats::Firefox);
        services.options.New_Bookmarks_First = false;
        services.options.Use_Holding_For_Netscape = false;
    }
    void Add(const std::string& url, const std::string& title) {
        state.Bookmark_URL = url;
        state.Bookmark_Description = title;
        stores::Write_URL_to_Firefox(context, state, stores::Firefox_Entry(context, state), state.Current_File,
                                     stores::Chosen_Folder(state));
    }
};

// Temporary files go to the folder while it lives.
class Temporary_Folder {
public:
    Temporary_Folder() { ::setenv("TMPDIR", folder.Path().c_str(), 1); }
    ~Temporary_Folder() { ::unsetenv("TMPDIR"); }
    Temporary_Folder(const Temporary_Folder&) = delete;
    Temporary_Folder& operator=(const Temporary_Folder&) = delete;

    const test_support::Temp_Dir folder;
};

// Adds `count` places from number `from` on, each row most of a page long.
void Add_Places(const Firefox_Profile& profile, int from, int count) {
    profile.Exec("WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) +
                 " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(from + count - 1) +
                 ") INSERT INTO moz_places (url, url_hash, guid, title) SELECT 'https://site-' || i || '.example/', "
                 "i, 'place-' || i, hex(randomblob(1500)) FROM n");
}

// Makes the profile one Firefox runs on: its "lock" link names a live process.
void Mark_Firefox_Running(const Firefox_Profile& profile) {
    ASSERT_EQ(::symlink(("127.0.1.1:+" + std::to_string(test_support::Fake_Processes::Browser_Pid)).c_str(),
                        profile.dir.File("lock").c_str()),
              0);
}

// The names of the files in the folder, sorted.
std::vector<std::string> File_Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Firefox_Places, UrlIsStoredInTheFormFirefoxWrites) {
    const struct {
        const char* name;
        std::string url;
        std::string stored;
    } cases[] = {
        {"scheme and host lower case", "HTTPS://Example.COM/Path", "https://example.com/Path"},
        {"empty path of a web URL", "http://example.com", "http://example.com/"},
        {"default port dropped", "https://example.com:443/a", "https://example.com/a"},
        {"other port kept", "http://example.com:8080/a", "http://example.com:8080/a"},
        {"IDN host in punycode",
         "https://b\xC3\xBC"
         "cher.example/",
         "https://xn--bcher-kva.example/"},
        {"upper-case non-ASCII host mapped first",
         "https://B\xC3\x9C"
         "CHER.de/",
         "https://xn--bcher-kva.de/"},
        {"full-width letters and dot",
         "https://\xEF\xBD\x85\xEF\xBD\x98\xEF\xBC\x8E"
         "com/a",
         "https://ex.com/a"},
        {"sharp s kept, not ss", "https://fa\xC3\x9F.de/", "https://xn--fa-hia.de/"},
        {"mixed ASCII and IDN labels, with a port",
         "http://www.B\xC3\xBC"
         "cher.Example:8080/x",
         "http://www.xn--bcher-kva.example:8080/x"},
        {"escaped host decoded first",
         "https://b%C3%BC"
         "cher.de/",
         "https://xn--bcher-kva.de/"},
        {"hyphens and lengths DNS forbids are no matter", "https://-a-.ab--cd." + std::string(70, 'x') + "/",
         "https://-a-.ab--cd." + std::string(70, 'x') + "/"},
        {"IPv6 host as written", "http://[::1]:8080/", "http://[::1]:8080/"},
        {"non-ASCII path percent-encoded", "https://example.com/caf\xC3\xA9", "https://example.com/caf%C3%A9"},
        {"blank in the query", "https://example.com/?q=a b", "https://example.com/?q=a%20b"},
        {"escapes kept as written", "https://example.com/a%2Fb?x=%41", "https://example.com/a%2Fb?x=%41"},
        {"dot segments resolved", "https://example.com/a/./b/../c", "https://example.com/a/c"},
        {"fragment", "https://example.com/#top \xC3\xA9", "https://example.com/#top%20%C3%A9"},
        {"user info kept", "ftp://User:p@ss@Files.example/pub", "ftp://User:p%40ss@files.example/pub"},
        {"opaque URL keeps its case", "mailto:Someone@Example.com", "mailto:Someone@Example.com"},
        {"place query", "place:sort=8&maxResults=10", "place:sort=8&maxResults=10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stores::Firefox_Url_Form(c.url), c.stored);
        EXPECT_EQ(stores::Firefox_Url_Problem(c.url), "");
        EXPECT_EQ(stores::Firefox_Url_Form(c.stored), c.stored) << "the stored form is stored as it is";
    }
}

TEST(Firefox_Places, HostsFirefoxRefusesAreToldByNameAndWhy) {
    const struct {
        const char* name;
        std::string url;
        std::string host;
        std::string why;
    } cases[] = {
        {"a joiner out of place",
         "https://a\xE2\x80\x8D"
         "b.example/",
         "a\xE2\x80\x8D"
         "b.example",
         "joiner"},
        {"left-to-right and right-to-left in a label", "https://a\xD7\x90.example/", "a\xD7\x90.example",
         "right-to-left"},
        {"a private-use character", "https://a\xEE\x80\x80.example/", "a\xEE\x80\x80.example", "no domain name"},
        {"a blank", "https://exa mple.com/", "exa mple.com", "no host name"},
        {"an escape that decodes to a forbidden character", "https://exa%3Cmple.com/", "exa<mple.com", "no host name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = stores::Firefox_Url_Problem(c.url);
        EXPECT_EQ(problem.rfind("Firefox does not take the host \"" + c.host + "\": ", 0), 0u) << problem;
        EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
        // The stored form holds no blank and is refused alike, as the holding file keeps it.
        const std::string stored = stores::Firefox_Url_Form(c.url);
        EXPECT_EQ(stored.find(' '), std::string::npos) << stored;
        EXPECT_EQ(stores::Firefox_Url_Problem(stored), problem);
    }
    // A host that is no UTF-8 cannot be a domain name either.
    EXPECT_NE(stores::Firefox_Url_Problem("https://ex%FFample.com/"), "");
}

TEST(Firefox_Places, TitlesAreCutToFirefoxsLimitInUtf16Units) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    std::string e_acutes;
    for (int i = 0; i < 4097; ++i) e_acutes += "\xC3\xA9";
    const struct {
        const char* name;
        std::string title;
        std::string kept;
    } cases[] = {
        {"at the limit", std::string(4096, 'a'), std::string(4096, 'a')},
        {"one past it", std::string(4097, 'a'), std::string(4096, 'a')},
        {"two-byte characters count one each", e_acutes, e_acutes.substr(0, 2 * 4096)},
        {"a pair that ends at the limit stays", std::string(4094, 'a') + emoji + "b", std::string(4094, 'a') + emoji},
        {"a pair that would straddle it goes whole", std::string(4095, 'a') + emoji, std::string(4095, 'a')},
        {"short", "Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stores::Firefox_Title(c.title), c.kept);
    }
}

// Each browser's own answer for the same text, taken from Firefox 153 ESR
// (new URL(text).href) and Chromium 156 (the URL of a bookmark made from it).
TEST(Firefox_Places, UrlFormsAreTheBrowsersOwn) {
    const struct {
        std::string text, firefox, chromium;
    } cases[] = {
        {"https://example.org/a?b=c&d=<e>", "https://example.org/a?b=c&d=%3Ce%3E",
         "https://example.org/a?b=c&d=%3Ce%3E"},
        {"https://example.org/it's?q='x'#f'g", "https://example.org/it's?q=%27x%27#f'g",
         "https://example.org/it's?q=%27x%27#f'g"},
        {"https://Example.ORG:443/p a/b\"c?d e#f g", "https://example.org/p%20a/b%22c?d%20e#f%20g",
         "https://example.org/p%20a/b%22c?d%20e#f%20g"},
        {"https://B\xC3\x9C"
         "CHER.example/Neue B\xC3\xBC"
         "cher?q=\xC3\xBC#\xC3\xA4",
         "https://xn--bcher-kva.example/Neue%20B%C3%BCcher?q=%C3%BC#%C3%A4",
         "https://xn--bcher-kva.example/Neue%20B%C3%BCcher?q=%C3%BC#%C3%A4"},
        {"http://example.com/{a}|b`c^d?{x}|y`z^#{f}|`^", "http://example.com/%7Ba%7D|b%60c%5Ed?{x}|y`z^#{f}|%60^",
         "http://example.com/%7Ba%7D%7Cb%60c%5Ed?{x}|y`z^#{f}|%60^"},
        {"http://example.com/a/../b/./c", "http://example.com/b/c", "http://example.com/b/c"},
        {"HTTP://WWW.Example.com:80", "http://www.example.com/", "http://www.example.com/"},
        {"ftp://ftp.example.com/pub/file name.txt", "ftp://ftp.example.com/pub/file%20name.txt",
         "ftp://ftp.example.com/pub/file%20name.txt"},
        {"https://example.org/%7euser/%41", "https://example.org/%7euser/%41", "https://example.org/%7euser/%41"},
        {"https://fa\xC3\x9F.de/", "https://xn--fa-hia.de/", "https://xn--fa-hia.de/"},
        {"mailto:Someone@Example.COM", "mailto:Someone@Example.COM", "mailto:Someone@Example.COM"},
        {"file:///tmp/a b.html", "file:///tmp/a%20b.html", "file:///tmp/a%20b.html"},
        {"https://example.org/a\\b", "https://example.org/a/b", "https://example.org/a/b"},
        {"https://user:pa ss@example.org/", "https://user:pa%20ss@example.org/", "https://user:pa%20ss@example.org/"},
        {"https://example.org/?q=%zz&r=\xC3\xA9", "https://example.org/?q=%zz&r=%C3%A9",
         "https://example.org/?q=%zz&r=%C3%A9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stores::Firefox_Url_Form(c.text), c.firefox);
        EXPECT_EQ(stores::Chromium_Url_Form(c.text), c.chromium);
    }
}

TEST(Firefox_Places, ColumnsDerivedFromTheUrlMatchFirefoxs) {
    // Hashes worked out apart from this code, from mozilla::HashString (golden
    // ratio 0x9E3779B9, rotate left 5) over the bytes, the scheme's 16 bits above.
    EXPECT_EQ(stores::Places_Url_Hash("http://www.mozilla.org/"), 125511243481084);
    EXPECT_EQ(stores::Places_Url_Hash("https://example.com/"), 47357371248711);
    EXPECT_EQ(stores::Places_Url_Hash("place:sort=8&maxResults=10"), 268505095842199);
    EXPECT_EQ(stores::Places_Url_Hash("no colon here"), 1346982265);

    const struct {
        const char* url;
        const char* rev_host;
        const char* prefix;
        const char* host;
    } cases[] = {
        {"https://www.example.com/a", "moc.elpmaxe.www.", "https://", "www.example.com"},
        {"http://user:pw@example.com:8080/", "0808:moc.elpmaxe.", "http://", "example.com:8080"},
        {"file:///home/me/a.html", ".", "file://", ""},
        {"mailto:someone@example.com", ".", "mailto:", "example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(stores::Reversed_Host(c.url), c.rev_host);
        EXPECT_EQ(stores::Origin_Prefix(c.url), c.prefix);
        EXPECT_EQ(stores::Origin_Host(c.url), c.host);
    }

    const std::string guid = stores::New_Places_Guid();
    EXPECT_EQ(guid.size(), 12u);
    EXPECT_EQ(guid.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_NE(guid, stores::New_Places_Guid());
}

TEST(Firefox_Store, ListsTheRootsAndTheirTitledFoldersNestedButNotTheTags) {
    const Filled profile;
    Firefox_Save save(profile);
    stores::Folder_List folders;
    stores::Read_Firefox_Folders(save.context, save.state, folders);
    const std::vector<std::pair<std::string, int>> expected{
        {"Bookmarks Menu", 0},    {"News", 1}, {"Local", 2},
        {"Bookmarks Toolbar", 0}, {"Work", 1}, {"Other Bookmarks", 0},
        {"Mobile Bookmarks", 0}};
    ASSERT_EQ(folders.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(folders[i].Text, expected[i].first);
        EXPECT_EQ(folders[i].Level, expected[i].second);
    }
}

// Firefox holds its database to itself while it runs: its folders and
// bookmarks are read from its image in memory, the files are left as they
// were, and no copy is made among the temporary files.
// A held record whose write a killed flush cut short is written again only when
// the database lacks it.
TEST(Firefox_Store, AnInterruptedHeldRecordIsWrittenOnlyIfTheDatabaseLacksIt) {
    const Filled profile;
    Firefox_Save save(profile);
    save.Add("https://written.example/", "Written");
    ASSERT_FALSE(save.state.Write_Failed)
        << (save.services.dialogs.shown.empty() ? "" : save.services.dialogs.shown[0].text);
    EXPECT_TRUE(stores::Firefox_Holds(save.context, "https://written.example/ Written", profile.path));
    EXPECT_FALSE(stores::Firefox_Holds(save.context, "https://written.example/ Other title", profile.path));
    EXPECT_FALSE(stores::Firefox_Holds(save.context, "https://lost.example/ Lost", profile.path));

    const auto count_of = [&](const std::string& url) {
        return profile.Int("SELECT COUNT(*) FROM moz_bookmarks b JOIN moz_places h ON h.id = b.fk WHERE h.url = '" +
                           url + "'");
    };
    Write_Bytes(save.context.Holding_File,
                "||Writing||||Firefox||" + profile.path + "||News||https://written.example/ Written\r\n" +
                    "||Writing||||Firefox||" + profile.path + "||News||https://lost.example/ Lost\r\n");
    stores::Flush_Holding(save.context, save.state, stores::Flush_Scope::Every_Record);
    EXPECT_EQ(count_of("https://written.example/"), 1);
    EXPECT_EQ(count_of("https://lost.example/"), 1);
    EXPECT_FALSE(test_support::Exists(save.context.Holding_File));
}

TEST(Firefox_Store, WhileTheDatabaseIsLockedItIsReadFromItsImageInMemory) {
    const Filled profile;
    profile.Exec("PRAGMA locking_mode = EXCLUSIVE");
    // Takes the lock and keeps it; the new title is in the log only.
    profile.Exec("UPDATE moz_bookmarks SET title = 'News today' WHERE id = 10");
    const std::string file = Read_Bytes(profile.path), log = Read_Bytes(profile.path + "-wal");
    Firefox_Save save(profile);
    const Temporary_Folder temporary;
    test_support::Creations_Watch watch(temporary.folder.Path());

    stores::Folder_List folders;
    stores::Read_Firefox_Folders(save.context, save.state, folders);
    std::vector<std::string> names;
    for (const auto& folder : folders) names.push_back(folder.Text);
    EXPECT_EQ(names, (std::vector<std::string>{"Bookmarks Menu", "News today", "Local", "Bookmarks Toolbar", "Work",
                                               "Other Bookmarks", "Mobile Bookmarks"}));

    save.state.Bookmark_URL = "https://old.example/";
    save.services.dialogs.answers = {platform::Answer::No};
    EXPECT_TRUE(stores::Duplicate_Firefox_URL(save.context, save.state));

    EXPECT_EQ(Read_Bytes(profile.path), file);
    EXPECT_EQ(Read_Bytes(profile.path + "-wal"), log);
    EXPECT_EQ(File_Names(profile.dir.Path()),
              (std::vector<std::string>{"places.sqlite", "places.sqlite-shm", "places.sqlite-wal"}));
    EXPECT_EQ(watch.Made(), std::vector<std::string>{}) << "a copy was made";
    EXPECT_TRUE(std::filesystem::is_empty(temporary.folder.Path()));
}

// A reader killed while Firefox runs, in the middle of a read, leaves nothing
// of the user's history among the temporary files: it never puts any there.
TEST(Firefox_Store, AReaderKilledMidReadLeavesNothingBehind) {
    const Filled profile;
    Add_Places(profile, 1, 500);
    profile.Exec("PRAGMA locking_mode = EXCLUSIVE");
    profile.Exec("UPDATE moz_bookmarks SET title = 'News today' WHERE id = 10");
    Mark_Firefox_Running(profile);
    Firefox_Save save(profile);
    const Temporary_Folder temporary;
    test_support::Creations_Watch watch(temporary.folder.Path());
    int reads[2];
    ASSERT_EQ(::pipe(reads), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(reads[0]);
        for (;;) {
            stores::Folder_List folders;
            stores::Read_Firefox_Folders(save.context, save.state, folders);
            const char listed = folders.size() > 1 && folders[1].Text == "News today" ? 'y' : 'n';
            if (::write(reads[1], &listed, 1) != 1) ::_exit(1);
        }
    }
    ::close(reads[1]);
    // Killed once it has read three times, somewhere in its fourth read.
    std::string listed;
    char one = 0;
    while (listed.size() < 3 && ::read(reads[0], &one, 1) == 1) listed += one;
    ::kill(reader, SIGKILL);
    ::waitpid(reader, nullptr, 0);
    ::close(reads[0]);
    EXPECT_EQ(listed, "yyy") << "the folder whose title is in the log only";
    EXPECT_EQ(watch.Made(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_empty(temporary.folder.Path()));
}

// Copies earlier versions made among the temporary files and left when they
// were killed are removed by the next read; one a reader still uses, or one
// being made, stays.
TEST(Firefox_Store, CopiesEarlierVersionsLeftAreRemovedOnceNoReaderUsesThem) {
    const Filled profile;
    Firefox_Save save(profile);
    const Temporary_Folder temporary;
    const std::time_t now = std::time(nullptr), long_ago = now - 7200;
    const auto copy = [&](const std::string& name, std::time_t changed) {
        const std::string folder = temporary.folder.File(name);
        std::filesystem::create_directory(folder);
        Write_Bytes(folder + "/places.sqlite", Read_Bytes(profile.path));
        const timespec times[2] = {{changed, 0}, {changed, 0}};
        ::utimensat(AT_FDCWD, (folder + "/places.sqlite").c_str(), times, 0);
        ::utimensat(AT_FDCWD, folder.c_str(), times, 0);
        return folder;
    };
    const std::string left = copy("markstow-places-Ab3dEf", long_ago);
    const std::string in_use = copy("markstow-places-Gh5jKl", long_ago);
    const std::string being_made = copy("markstow-places-Mn7pQr", now);
    const std::string not_a_copy = copy("markstow-places-of-mine", long_ago);
    // A reader holds it open.
    save.services.processes.open_files = {std::filesystem::canonical(in_use).string() + "/places.sqlite"};

    stores::Folder_List folders;
    stores::Read_Firefox_Folders(save.context, save.state, folders);
    EXPECT_FALSE(test_support::Exists(left));
    EXPECT_TRUE(test_support::Exists(in_use + "/places.sqlite"));
    EXPECT_TRUE(test_support::Exists(being_made + "/places.sqlite"));
    EXPECT_TRUE(test_support::Exists(not_a_copy + "/places.sqlite"));
}

// What SQLite reads from an image of the database: its schema and rows, and
// whether it is whole.
std::string Image_Dump(std::string image) {
    if (image.size() >= 20) image[18] = image[19] = 1;  // memory holds no write-ahead log
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    const auto size = static_cast<sqlite3_int64>(image.size());
    std::string dump;
    if (sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(image.data()), size, size,
                            SQLITE_DESERIALIZE_READONLY) == SQLITE_OK)
        dump = test_support::Dump_Database(db) + test_support::Rows_Of(db, "PRAGMA integrity_check");
    sqlite3_close(db);
    return dump;
}

// What SQLite reads through the profile's connection, in the same form, and the bytes it takes.
struct Seen {
    std::string dump;
    std::int64_t size;
};
Seen Seen_By(const Firefox_Profile& profile) {
    return {profile.Dump() + "ok|\n", profile.Int("PRAGMA page_count") * profile.Int("PRAGMA page_size")};
}

// Damages the log as a crash in the middle of writing its last frame would.
void Cut_Log(const Firefox_Profile& profile, std::size_t bytes) {
    const std::string log = Read_Bytes(profile.path + "-wal");
    Write_Bytes(profile.path + "-wal", log.substr(0, log.size() - bytes));
}

TEST(Firefox_Image, HoldsWhatSQLiteReadsFromTheFileAndItsLog) {
    using test_support::Stopped;
    const auto wal_size = [](const Firefox_Profile& profile) { return Read_Bytes(profile.path + "-wal").size(); };
    const struct {
        const char* what;
        std::function<Seen(Firefox_Profile&)> make;  // what SQLite reads when it is made
    } cases[] = {
        {"Firefox holding the file, the newest rows in the log",
         [](Firefox_Profile& profile) {
             profile.Exec("PRAGMA locking_mode = EXCLUSIVE");
             profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
             profile.Exec("UPDATE moz_bookmarks SET title = 'News today' WHERE id = 10");
             Add_Places(profile, 1, 20);
             profile.Exec("UPDATE moz_bookmarks SET title = 'News tonight' WHERE id = 10");
             return Seen_By(profile);
         }},
        {"grown in the log past the end of the file",
         [](Firefox_Profile& profile) {
             profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
             Add_Places(profile, 1, 300);
             return Seen_By(profile);
         }},
        {"shrunk in the log by a vacuum",
         [&](Firefox_Profile& profile) {
             Add_Places(profile, 1, 300);
             profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
             profile.Exec("DELETE FROM moz_places WHERE id > 1");
             profile.Exec("VACUUM");
             const Seen seen = Seen_By(profile);
             EXPECT_GT(static_cast<std::int64_t>(Read_Bytes(profile.path).size()), seen.size);
             return seen;
         }},
        {"a log started again over the frames of its last round",
         [&](Firefox_Profile& profile) {
             Add_Places(profile, 1, 300);
             profile.Exec("PRAGMA wal_checkpoint(PASSIVE)");
             const std::size_t before = wal_size(profile);
             profile.Exec("UPDATE moz_bookmarks SET title = 'News today' WHERE id = 10");
             EXPECT_EQ(wal_size(profile), before) << "the log was not started again";
             return Seen_By(profile);
         }},
        {"a transaction not yet committed",
         [&](Firefox_Profile& profile) {
             const Seen seen = Seen_By(profile);
             const std::size_t before = wal_size(profile);
             profile.Exec("PRAGMA cache_size = 2");
             profile.Exec("BEGIN");
             profile.Exec("UPDATE moz_bookmarks SET title = 'News today' WHERE id = 10");
             Add_Places(profile, 1, 300);  // more than the cache holds: written to the log uncommitted
             EXPECT_GT(wal_size(profile), before + 100000);
             return seen;
         }},
        {"the last frame cut short by a crash",
         [](Firefox_Profile& profile) {
             profile.Exec("UPDATE moz_bookmarks SET title = 'News today' WHERE id = 10");
             const Seen seen = Seen_By(profile);
             profile.Exec("UPDATE moz_bookmarks SET title = 'News tonight' WHERE id = 10");
             profile.Stop(Stopped::Killed);
             Cut_Log(profile, 100);
             return seen;
         }},
        {"the last frame's page damaged",
         [](Firefox_Profile& profile) {
             profile.Exec("UPDATE moz_bookmarks SET title = 'News today' WHERE id = 10");
             const Seen seen = Seen_By(profile);
             profile.Exec("UPDATE moz_bookmarks SET title = 'News tonight' WHERE id = 10");
             profile.Stop(Stopped::Killed);
             std::string log = Read_Bytes(profile.path + "-wal");
             log[log.size() - 100] ^= 0x55;
             Write_Bytes(profile.path + "-wal", log);
             return seen;
         }},
        {"no log",
         [](Firefox_Profile& profile) {
             const Seen seen = Seen_By(profile);
             profile.Stop(Stopped::Cleanly);
             return seen;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Filled profile;
        const Seen seen = c.make(profile);
        const std::optional<std::string> image = stores::Read_Places_Image(profile.path);
        ASSERT_TRUE(image);
        EXPECT_EQ(static_cast<std::int64_t>(image->size()), seen.size);
        EXPECT_EQ(Image_Dump(*image), seen.dump);
    }
}

// With Firefox stopped, every operation leaves the profile folder as it found
// it: no log, index or journal file of its own is left beside the database,
// and a log Firefox left (it stopped without writing it into the database)
// stays, with the rows in it, where Firefox looks for them.
TEST(Firefox_Store, EveryOperationLeavesTheProfileFolderAsItFoundIt) {
    using test_support::Stopped;
    const struct {
        const char* what;
        const char* journal_mode;
        Stopped how;
        std::vector<std::string> files;
    } cases[] = {
        {"stopped cleanly", "WAL", Stopped::Cleanly, {"places.sqlite"}},
        {"killed, its log left", "WAL", Stopped::Killed, {"places.sqlite", "places.sqlite-wal"}},
        {"killed, its log and index left",
         "WAL",
         Stopped::Killed_Sharing_Index,
         {"places.sqlite", "places.sqlite-shm", "places.sqlite-wal"}},
        {"a rollback journal", "DELETE", Stopped::Cleanly, {"places.sqlite"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Filled profile;
        profile.Exec(std::string("PRAGMA journal_mode = ") + c.journal_mode);
        profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        profile.Exec("UPDATE moz_bookmarks SET title = 'News today' WHERE id = 10");  // in the log, if one is left
        profile.Stop(c.how);
        ASSERT_EQ(File_Names(profile.dir.Path()), c.files);
        const std::string file = Read_Bytes(profile.path);
        const std::string log = c.how == Stopped::Cleanly ? "" : Read_Bytes(profile.path + "-wal");
        Firefox_Save save(profile, "News today");
        const auto expect_as_found = [&](const char* after) {
            EXPECT_EQ(File_Names(profile.dir.Path()), c.files) << after;
        };

        stores::Folder_List folders;
        stores::Read_Firefox_Folders(save.context, save.state, folders);
        ASSERT_GT(folders.size(), 1u);
        EXPECT_EQ(folders[1].Text, "News today");
        expect_as_found("listing the folders");
        save.state.Bookmark_URL = "https://old.example/";
        save.services.dialogs.answers = {platform::Answer::No};
        EXPECT_TRUE(stores::Duplicate_Firefox_URL(save.context, save.state));
        expect_as_found("the duplicate check");
        EXPECT_EQ(stores::Firefox_Format_Problem(Read_Bytes(profile.path)), "");
        expect_as_found("the format check");
        EXPECT_EQ(Read_Bytes(profile.path), file) << "reading changed the database";
        if (!log.empty()) {
            EXPECT_EQ(Read_Bytes(profile.path + "-wal"), log) << "reading changed the log";
        }

        save.Add("https://new.example/", "New");
        EXPECT_FALSE(save.state.Write_Failed);
        expect_as_found("adding a bookmark");
        stores::Add_Firefox_Folder(save.context, save.state, "Later", Never_In_Use);
        EXPECT_FALSE(save.state.Write_Failed);
        expect_as_found("adding a folder");
        stores::Add_Firefox_Separator(save.context, save.state, Never_In_Use);
        EXPECT_FALSE(save.state.Write_Failed);
        expect_as_found("adding a separator");
        if (!log.empty()) {
            EXPECT_EQ(Read_Bytes(profile.path), file) << "the log was written into the database";
        }

        // Firefox, started again, finds its own rows and the new ones.
        EXPECT_EQ(profile.Text("SELECT title FROM moz_bookmarks WHERE id = 10"), "News today");
        EXPECT_EQ(profile.Int("SELECT count(*) FROM moz_bookmarks WHERE parent = 10"), 6);
        EXPECT_EQ(profile.Text("PRAGMA integrity_check"), "ok");
    }
}

TEST(Firefox_Store, NewPageBookmarkedLastWithEveryColumnFirefoxKeeps) {
    const Filled profile;
    Firefox_Save save(profile);
    save.Add("https://New.Example/caf\xC3\xA9", "Caf\xC3\xA9 & more");
    ASSERT_FALSE(save.state.Write_Failed);

    const std::string url = "https://new.example/caf%C3%A9";
    const std::string page = "(SELECT id FROM moz_places WHERE url = '" + url + "')";
    EXPECT_EQ(profile.Int("SELECT url_hash FROM moz_places WHERE id = " + page), stores::Places_Url_Hash(url));
    EXPECT_EQ(profile.Text("SELECT rev_host || '|' || hidden || '|' || frecency || '|' || foreign_count || '|' || "
                           "recalc_frecency || '|' || recalc_alt_frecency || '|' || visit_count || '|' || "
                           "typeof(title) || '|' || length(guid) FROM moz_places WHERE id = " +
                           page),
              "elpmaxe.wen.|0|1|1|1|1|0|null|12");
    EXPECT_EQ(profile.Text("SELECT o.prefix || '|' || o.host || '|' || o.frecency || '|' || o.recalc_frecency || "
                           "'|' || o.recalc_alt_frecency FROM moz_origins o JOIN moz_places h ON h.origin_id = o.id "
                           "WHERE h.id = " +
                           page),
              "https://|new.example|-1|1|1");
    EXPECT_EQ(profile.Text("SELECT type || '|' || parent || '|' || position || '|' || title || '|' || dateAdded || "
                           "'|' || lastModified || '|' || syncStatus || '|' || syncChangeCounter || '|' || "
                           "length(guid) FROM moz_bookmarks WHERE fk = " +
                           page),
              "1|10|3|Caf\xC3\xA9 & more|" + std::to_string(Now_Us) + "|" + std::to_string(Now_Us) + "|1|1|12");
    // The folder and every folder above it are modified; only the folder counts a change for Sync.
    EXPECT_EQ(profile.Text("SELECT group_concat(id || ':' || lastModified || ':' || syncChangeCounter, ' ') FROM "
                           "(SELECT * FROM moz_bookmarks WHERE id IN (1, 2, 3, 10) ORDER BY id)"),
              "1:" + std::to_string(Now_Us) + ":1 2:" + std::to_string(Now_Us) +
                  ":1 3:1000:1 10:" + std::to_string(Now_Us) + ":2");
    EXPECT_EQ(profile.Text("SELECT group_concat(position) FROM (SELECT position FROM moz_bookmarks WHERE parent = 10 "
                           "ORDER BY id)"),
              "0,1,2,3");
    EXPECT_EQ(profile.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(profile.Int("PRAGMA user_version"), 86);
}

TEST(Firefox_Store, FirstPlacesTheBookmarkAtTheTopAndCountsTheSeparatorsThatMoved) {
    const Filled profile;
    Firefox_Save save(profile);
    save.services.options.New_Bookmarks_First = true;
    save.Add("https://old.example/", "Again");
    ASSERT_FALSE(save.state.Write_Failed);
    EXPECT_EQ(profile.Text("SELECT group_concat(id || ':' || position || ':' || syncChangeCounter, ' ') FROM "
                           "(SELECT * FROM moz_bookmarks WHERE parent = 10 ORDER BY position)"),
              profile.Text("SELECT max(id) FROM moz_bookmarks") + ":0:1 11:1:1 12:2:1 13:3:2");
    // The page was there: no second row, one more use, its frecency left for Firefox to recompute.
    EXPECT_EQ(profile.Int("SELECT count(*) FROM moz_places"), 1);
    EXPECT_EQ(profile.Text("SELECT frecency || '|' || foreign_count || '|' || recalc_frecency || '|' || guid FROM "
                           "moz_places"),
              "250|3|1|placeGuid001");
    EXPECT_EQ(profile.Text("SELECT count(*) || '|' || recalc_frecency FROM moz_origins"), "1|0");
}

TEST(Firefox_Store, NewPageOfAKnownOriginSharesItsRow) {
    const Filled profile;
    Firefox_Save save(profile);
    save.Add("https://old.example/other", "Other");
    EXPECT_EQ(profile.Int("SELECT count(*) FROM moz_origins"), 1);
    EXPECT_EQ(profile.Text("SELECT origin_id FROM moz_places WHERE url = 'https://old.example/other'"), "1");
    EXPECT_EQ(profile.Text("SELECT frecency || '|' || recalc_frecency || '|' || recalc_alt_frecency FROM moz_origins"),
              "250|1|1");
}

TEST(Firefox_Store, FoldersAndSeparatorsAreItemsWithoutAPage) {
    const Filled profile;
    Firefox_Save save(profile, "bookmarks toolbar");
    stores::Add_Firefox_Folder(save.context, save.state, "Projects", Never_In_Use);
    ASSERT_FALSE(save.state.Write_Failed);
    stores::Add_Firefox_Separator(save.context, save.state, Never_In_Use);
    ASSERT_FALSE(save.state.Write_Failed);
    EXPECT_EQ(profile.Text("SELECT group_concat(type || ':' || position || ':' || IFNULL(title, 'NULL') || ':' || "
                           "IFNULL(fk, 'NULL') || ':' || syncStatus, ' ') FROM (SELECT * FROM moz_bookmarks "
                           "WHERE parent = 3 ORDER BY position)"),
              "2:0:Work:NULL:1 2:1:Projects:NULL:1 3:2:NULL:NULL:1");
    EXPECT_EQ(profile.Text("SELECT syncChangeCounter FROM moz_bookmarks WHERE id = 3"), "3");
    EXPECT_EQ(profile.Int("SELECT count(*) FROM moz_places"), 1);

    stores::Folder_List folders;
    stores::Read_Firefox_Folders(save.context, save.state, folders);
    EXPECT_EQ(folders[5].Text, "Projects");
    EXPECT_EQ(folders[5].Level, 1);
}

// "Local" in News and, listed after it, in Other Bookmarks: the second one
// chosen is the one written to.
TEST(Firefox_Store, TheChosenOfTwoFoldersWithOneNameTakesTheBookmark) {
    const Filled profile;
    Firefox_Save save(profile, "Other Bookmarks");
    stores::Add_Firefox_Folder(save.context, save.state, "Local", Never_In_Use);
    ASSERT_FALSE(save.state.Write_Failed);
    stores::Folder_List folders;
    stores::Read_Firefox_Folders(save.context, save.state, folders);
    const auto second = stores::Find_Listed_Folder(folders, "Other Bookmarks/Local");
    ASSERT_TRUE(second.has_value());
    stores::Choose_Listed_Folder(save.state, folders, *second);
    EXPECT_EQ(save.state.Current_Section_Occurrence, 1);
    save.Add("https://second.example/", "Second");
    ASSERT_FALSE(save.state.Write_Failed);
    EXPECT_EQ(profile.Text("SELECT f.guid = 'unfiled_____' FROM moz_bookmarks b JOIN moz_bookmarks l ON b.parent = "
                           "l.id JOIN moz_bookmarks f ON l.parent = f.id WHERE b.title = 'Second'"),
              "1");
}

TEST(Firefox_Store, AFolderNotThereRefusesAndWritesNothing) {
    const Filled profile;
    const std::string before = profile.Dump();
    Firefox_Save save(profile, "Nowhere");
    save.Add("https://new.example/", "New");
    EXPECT_TRUE(save.state.Write_Failed);
    ASSERT_EQ(save.services.dialogs.Texts().size(), 1u);
    EXPECT_EQ(save.services.dialogs.Texts()[0], "'Nowhere' header not found in Bookmark File.\n\nURL cannot be added.");
    EXPECT_EQ(profile.Dump(), before);
}

TEST(Firefox_Store, AUrlFirefoxWouldRefuseIsNeitherWrittenNorHeld) {
    const Filled profile;
    const std::string before = profile.Dump();
    const std::string long_url = "https://example.com/" + std::string(stores::Firefox_Url_Length_Max - 19, 'a');
    const struct {
        const char* name;
        std::string url;
        std::string told;
    } cases[] = {
        {"a joiner in the host",
         "https://a\xE2\x80\x8D"
         "b.example/",
         "Firefox does not take the host \"a\xE2\x80\x8D"
         "b.example\": it holds a joiner where no domain name may"},
        {"one character too long", long_url,
         "Firefox keeps no address longer than 65536 characters, and this one has 65537"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool running : {false, true}) {
            Firefox_Save save(profile);
            save.services.options.Use_Holding_For_Netscape = true;
            save.state.Bookmark_URL = c.url;
            save.state.Bookmark_Description = "Refused";
            const Firefox_Running firefox(profile, running);
            stores::Write_URL_to_Bookmark(save.context, save.state);
            EXPECT_TRUE(save.state.Write_Failed);
            EXPECT_EQ(save.services.dialogs.Texts(), std::vector<std::string>{"The bookmark cannot be added to " +
                                                                              profile.path + ":\n" + c.told + "."});
            EXPECT_FALSE(test_support::Exists(save.context.Holding_File));
        }
        // The holding file's writer refuses the entry alike.
        Firefox_Save save(profile);
        save.Add(c.url, "Refused");
        EXPECT_TRUE(save.state.Write_Failed);
        EXPECT_EQ(save.services.dialogs.Texts().size(), 1u);
    }
    EXPECT_EQ(profile.Dump(), before);

    // At the limit the URL is Firefox's to keep.
    Firefox_Save save(profile);
    save.Add(long_url.substr(0, long_url.size() - 1), "Longest");
    ASSERT_FALSE(save.state.Write_Failed);
    EXPECT_EQ(profile.Int("SELECT max(length(url)) FROM moz_places"), 65536);
}

TEST(Firefox_Store, LongTitlesOfBookmarksAndFoldersAreCutAsFirefoxCutsThem) {
    const Filled profile;
    const std::string emoji = "\xF0\x9F\x98\x80";
    Firefox_Save save(profile);
    save.Add("https://long.example/", std::string(4095, 'b') + emoji + "tail");
    ASSERT_FALSE(save.state.Write_Failed);
    EXPECT_EQ(profile.Text("SELECT title FROM moz_bookmarks WHERE fk = (SELECT id FROM moz_places WHERE url = "
                           "'https://long.example/')"),
              std::string(4095, 'b'));
    stores::Add_Firefox_Folder(save.context, save.state, std::string(4094, 'f') + emoji + "tail", Never_In_Use);
    ASSERT_FALSE(save.state.Write_Failed);
    EXPECT_EQ(profile.Text("SELECT title FROM moz_bookmarks WHERE type = 2 AND parent = 10 AND position = 4"),
              std::string(4094, 'f') + emoji);
}

TEST(Firefox_Store, AFailureInTheMiddleLeavesTheDatabaseAsItWas) {
    const Filled profile;
    // The page and its origin are added before the bookmark row fails.
    profile.Exec("CREATE TRIGGER refuse AFTER INSERT ON moz_bookmarks BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string before = profile.Dump();
    Firefox_Save save(profile);
    try {
        save.Add("https://new.example/", "New");
        FAIL() << "the failure was not reported";
    } catch (const core::Run_Error& error) {
        EXPECT_EQ(error.Number(), core::Err_Invalid_File_Format);
        EXPECT_NE(error.Detail().find("refused"), std::string::npos) << error.Detail();
    }
    EXPECT_TRUE(save.state.Write_Failed);
    EXPECT_EQ(profile.Dump(), before);
}

TEST(Firefox_Store, DuplicateCheckFindsBookmarksByHashAndUrlButNotTags) {
    const Filled profile;
    Firefox_Save save(profile);
    save.state.Bookmark_URL = "HTTPS://old.example";
    save.services.dialogs.answers = {platform::Answer::No};
    EXPECT_TRUE(stores::Duplicate_Firefox_URL(save.context, save.state));
    ASSERT_EQ(save.services.dialogs.Texts().size(), 1u);
    EXPECT_EQ(save.services.dialogs.Texts()[0],
              "Bookmark \nhttps://old.example/ Old\nhas been found in your bookmark file\n\nAdd the duplicate URL?");

    // A page only tagged is no bookmark; nor is one whose hash differs from the URL's.
    profile.Exec("DELETE FROM moz_bookmarks WHERE id = 12");
    EXPECT_FALSE(stores::Duplicate_Firefox_URL(save.context, save.state));
    profile.Exec("INSERT INTO moz_bookmarks (id, type, fk, parent, position, guid) VALUES (30, 1, 1, 10, 5, 'x')");
    profile.Exec("UPDATE moz_places SET url_hash = 1");
    EXPECT_FALSE(stores::Duplicate_Firefox_URL(save.context, save.state));
    EXPECT_EQ(save.services.dialogs.Texts().size(), 1u);
}

// Dates the link itself, not what it names, as when it was made.
void Date_Link(const std::string& link, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Holds the profile's ".parentlock" from another process, as Firefox does, until destroyed.
class Parent_Lock_Holder {
public:
    explicit Parent_Lock_Holder(const std::string& profile) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            const int fd = ::open((profile + "/.parentlock").c_str(), O_RDWR | O_CREAT, 0644);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const char done = ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &done, 1);
            ::pause();
            ::_exit(0);
        }
        char done = 'n';
        (void)!::read(ready[0], &done, 1);
        locked_ = done == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~Parent_Lock_Holder() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    bool Locked() const { return locked_; }

private:
    pid_t child_ = -1;
    bool locked_ = false;
};

TEST(Firefox_Store, ProfileIsInUseWhileFirefoxHoldsItsLocks) {
    const Firefox_Profile profile;
    const test_support::Fake_Processes processes;
    const std::string lock = profile.dir.File("lock");
    EXPECT_FALSE(stores::Firefox_Profile_In_Use(processes, profile.path));
    // The link a crashed Firefox left names a process that is gone.
    ASSERT_EQ(::symlink("127.0.1.1:+2147483646", lock.c_str()), 0);
    EXPECT_FALSE(stores::Firefox_Profile_In_Use(processes, profile.path));
    ::unlink(lock.c_str());
    // A live process that started before the link was made may own it.
    ASSERT_EQ(
        ::symlink(("127.0.1.1:+" + std::to_string(test_support::Fake_Processes::Browser_Pid)).c_str(), lock.c_str()),
        0);
    EXPECT_TRUE(stores::Firefox_Profile_In_Use(processes, profile.path));
    // One that started after it cannot have made it: the pid was reused after a crash.
    Date_Link(lock, std::time(nullptr) - 3600);
    EXPECT_FALSE(stores::Firefox_Profile_In_Use(processes, profile.path));
    ::unlink(lock.c_str());

    Write_Bytes(profile.dir.File(".parentlock"), "");
    EXPECT_FALSE(stores::Firefox_Profile_In_Use(processes, profile.path));
    const Parent_Lock_Holder holder(profile.dir.Path());
    ASSERT_TRUE(holder.Locked());
    EXPECT_TRUE(stores::Firefox_Profile_In_Use(processes, profile.path));
    // Reached through a link from another folder, the profile is still the one in use.
    const test_support::Temp_Dir elsewhere;
    const std::string link = elsewhere.File("places.sqlite");
    ASSERT_EQ(::symlink(profile.path.c_str(), link.c_str()), 0);
    EXPECT_TRUE(stores::Firefox_Profile_In_Use(processes, link));
}

TEST(Firefox_Store, WhileFirefoxRunsTheSaveIsRefusedOrHeld) {
    const Filled profile;
    const std::string before = profile.Dump();
    {
        Firefox_Save save(profile);
        save.state.Bookmark_URL = "https://new.example/";
        save.state.Bookmark_Description = "New";
        const Firefox_Running firefox(profile);
        stores::Write_URL_to_Bookmark(save.context, save.state);
        EXPECT_TRUE(save.state.Write_Failed);
        ASSERT_EQ(save.services.dialogs.Texts().size(), 1u);
        EXPECT_EQ(save.services.dialogs.Texts()[0],
                  "Firefox is running.\n\nCannot add the bookmark to the Firefox bookmark database\n\n" + profile.path +
                      "\n\nPlease close Firefox and retry.");
        EXPECT_FALSE(test_support::Exists(save.context.Holding_File));
    }
    {
        Firefox_Save save(profile);
        save.services.options.Use_Holding_For_Netscape = true;
        save.state.Bookmark_URL = "https://new.example/";
        save.state.Bookmark_Description = "New one";
        const Firefox_Running firefox(profile);
        stores::Write_URL_to_Bookmark(save.context, save.state);
        EXPECT_FALSE(save.state.Write_Failed);
        EXPECT_TRUE(save.state.Holding_Timer_Enabled);
        ASSERT_EQ(save.services.dialogs.shown.size(), 1u);
        EXPECT_EQ(save.services.dialogs.shown[0].buttons, platform::Buttons::Yes_No);
        EXPECT_EQ(Read_Bytes(save.context.Holding_File),
                  "||Firefox||" + profile.path + "||News||https://new.example/ New one\r\n");
    }
    EXPECT_EQ(profile.Dump(), before);
    {
        Firefox_Save save(profile);
        stores::Add_Firefox_Folder(save.context, save.state, "Later", Always_In_Use);
        EXPECT_TRUE(save.state.Write_Failed);
        EXPECT_NE(save.services.dialogs.Texts()[0].find("Cannot add a new folder"), std::string::npos);
    }
    EXPECT_EQ(profile.Dump(), before);
}

// How long a writer waits for another, for as long as it lives.
class Lock_Wait_Of {
public:
    explicit Lock_Wait_Of(std::chrono::milliseconds wait) { core::Set_Lock_Wait(wait); }
    ~Lock_Wait_Of() { core::Set_Lock_Wait(kept_); }
    Lock_Wait_Of(const Lock_Wait_Of&) = delete;
    Lock_Wait_Of& operator=(const Lock_Wait_Of&) = delete;

private:
    const std::chrono::milliseconds kept_ = core::Lock_Wait();
};

constexpr const char* New_Bookmarks =
    "SELECT count(*) FROM moz_bookmarks b JOIN moz_places h ON h.id = b.fk WHERE h.url = 'https://new.example/'";

// A database another program writes to is waited for as long as a file
// another Markstow writes; only Firefox's own lock means Firefox runs.
TEST(Firefox_Store, AnotherWritersLockIsWaitedForAndOnlyFirefoxsIsFirefoxRunning) {
    using namespace std::chrono_literals;
    {
        SCOPED_TRACE("held a second, by another program");
        const Filled profile;
        profile.Exec("BEGIN IMMEDIATE");
        std::thread writer([&] {
            std::this_thread::sleep_for(1s);
            profile.Exec("COMMIT");
        });
        Firefox_Save save(profile);
        save.Add("https://new.example/", "New");
        writer.join();
        EXPECT_FALSE(save.state.Write_Failed);
        EXPECT_EQ(save.services.dialogs.Texts(), std::vector<std::string>{});
        EXPECT_EQ(profile.Int(New_Bookmarks), 1);
    }
    {
        SCOPED_TRACE("held past the wait");
        const Lock_Wait_Of wait(300ms);
        const Filled profile;
        const std::string before = profile.Dump();
        profile.Exec("BEGIN IMMEDIATE");
        Firefox_Save save(profile);
        try {
            save.Add("https://new.example/", "New");
            ADD_FAILURE() << "written past another writer's lock";
        } catch (const core::Run_Error& error) {
            EXPECT_EQ(error.Detail(), profile.path +
                                          ": the database is busy: another program kept it locked for 1 second; "
                                          "nothing was written, please try again");
        }
        EXPECT_TRUE(save.state.Write_Failed);
        EXPECT_EQ(save.services.dialogs.Texts(), std::vector<std::string>{});
        profile.Exec("ROLLBACK");
        EXPECT_EQ(profile.Dump(), before);
    }
    {
        SCOPED_TRACE("held by Firefox");
        const Lock_Wait_Of wait(60s);
        const Filled profile;
        profile.Exec("PRAGMA locking_mode = EXCLUSIVE");
        profile.Exec("UPDATE moz_bookmarks SET title = 'News today' WHERE id = 10");
        Mark_Firefox_Running(profile);
        Firefox_Save save(profile);
        const auto start = std::chrono::steady_clock::now();
        save.Add("https://new.example/", "New");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "Firefox's lock lasts while it runs";
        EXPECT_TRUE(save.state.Write_Failed);
        ASSERT_EQ(save.services.dialogs.Texts().size(), 1u);
        EXPECT_EQ(save.services.dialogs.Texts()[0].rfind("Firefox is running.", 0), 0u);
        EXPECT_EQ(profile.Int(New_Bookmarks), 0);
    }
}

// How many pages a connection may give the database, set on each one opened
// while Cap_Pages is an automatic extension.
int Full_Pages = 0;
int Cap_Pages(sqlite3* db, const char**, const sqlite3_api_routines*) {
    return sqlite3_exec(db, ("PRAGMA max_page_count = " + std::to_string(Full_Pages)).c_str(), nullptr, nullptr,
                        nullptr);
}

// A full disk is told as it is for any file, not as a damaged database, and
// the database stays as it was.
TEST(Firefox_Store, AFullDiskIsToldAsForAnyFileAndNothingIsWritten) {
    const auto add_failure = [](Firefox_Save& save, const std::string& title) -> std::optional<core::Run_Error> {
        try {
            save.Add("https://new.example/", title);
        } catch (const core::Run_Error& error) {
            return error;
        }
        return std::nullopt;
    };
    {
        SCOPED_TRACE("no room for another page (SQLite's \"database or disk is full\")");
        const Filled profile;
        const std::string before = profile.Dump();
        Firefox_Save save(profile);
        // Every connection from here on may not make the database larger.
        Full_Pages = profile.Int("PRAGMA page_count");
        ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(Cap_Pages)), SQLITE_OK);
        const auto error = add_failure(save, std::string(4000, 't'));  // a title longer than a page holds
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(Cap_Pages));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Number(), core::Err_Disk_Full) << error->Full_Text();
        EXPECT_EQ(error->Detail(), profile.path + ": " + std::strerror(ENOSPC));
        EXPECT_TRUE(save.state.Write_Failed);
        EXPECT_EQ(profile.Dump(), before);
    }
    {
        SCOPED_TRACE("a file that may grow no more (SQLite's \"disk I/O error\")");
        const Filled profile;
        profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const std::string before = profile.Dump();
        Firefox_Save save(profile);
        std::optional<core::Run_Error> error;
        {
            test_support::File_Size_Limit limit(0);
            error = add_failure(save, "New");
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Number(), core::Err_Disk_Full) << error->Full_Text();
        EXPECT_EQ(error->Detail(), profile.path + ": " + std::strerror(EFBIG));
        EXPECT_TRUE(save.state.Write_Failed);
        EXPECT_EQ(profile.Dump(), before);
    }
}

TEST(Firefox_Store, DatabasesItDoesNotWriteAreRefusedAndLeftAsTheyWere) {
    const struct {
        const char* name;
        const char* change;
        const char* problem;
        bool seen_in_file_alone;  // else only through a connection, which reads the log too
    } cases[] = {
        {"older schema", "PRAGMA user_version = 73", "schema version 73", true},
        {"newer schema", "PRAGMA user_version = 87", "schema version 87", true},
        {"a column missing", "ALTER TABLE moz_origins DROP COLUMN recalc_alt_frecency", "no column recalc_alt_frecency",
         true},
        {"no roots", "DELETE FROM moz_bookmarks WHERE guid = 'toolbar_____'", "bookmark roots", false},
        {"other tables", "DROP TABLE moz_bookmarks", "not Firefox's places.sqlite", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Filled profile;
        profile.Exec(c.change);
        profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const std::string bytes = Read_Bytes(profile.path);
        EXPECT_EQ(stores::Firefox_Format_Problem(bytes).find(c.problem) != std::string::npos, c.seen_in_file_alone)
            << stores::Firefox_Format_Problem(bytes);
        Firefox_Save save(profile);
        try {
            save.Add("https://new.example/", "New");
            ADD_FAILURE() << "written";
        } catch (const core::Run_Error& e) {
            EXPECT_NE(e.Full_Text().find(c.problem), std::string::npos) << e.Full_Text();
        }
        EXPECT_EQ(Read_Bytes(profile.path), bytes);
    }

    const Filled good;
    good.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string bytes = Read_Bytes(good.path);
    EXPECT_EQ(stores::Firefox_Format_Problem(bytes), "");
    // The oldest and a middle version taken: their bookmark columns are the same.
    for (const int version : {74, 83}) {
        const Filled older;
        older.Exec("PRAGMA user_version = " + std::to_string(version));
        Firefox_Save save(older);
        save.Add("https://new.example/", "New");
        EXPECT_FALSE(save.state.Write_Failed) << version;
    }
    EXPECT_NE(stores::Firefox_Format_Problem("<!DOCTYPE NETSCAPE-Bookmark-file-1>").find("no SQLite database"),
              std::string::npos);
    // A file cut short after its first page.
    EXPECT_NE(stores::Firefox_Format_Problem(bytes.substr(0, 4096)), "");
}

// While Firefox runs, and after it stops without a checkpoint, the newest rows
// (the roots of a new profile among them) are in the write-ahead log only.
TEST(Firefox_Store, AFileWhoseRowsAreStillInItsLogIsAPlacesDatabase) {
    const Filled profile;
    const std::string toolbar = "(3, 2, 1, 1, 'toolbar', 1000, 1000, 'toolbar_____', 1, 1)";
    profile.Exec("DELETE FROM moz_bookmarks WHERE id = 3");
    profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    profile.Exec(
        "INSERT INTO moz_bookmarks (id, type, parent, position, title, dateAdded, lastModified, guid, "
        "syncStatus, syncChangeCounter) VALUES " +
        toolbar);
    ASSERT_GT(Read_Bytes(profile.path + "-wal").size(), 0u);
    EXPECT_EQ(stores::Firefox_Format_Problem(Read_Bytes(profile.path)), "");
    Firefox_Save save(profile);
    save.Add("https://new.example/", "New");
    EXPECT_FALSE(save.state.Write_Failed);
    EXPECT_EQ(profile.Int("SELECT count(*) FROM moz_places WHERE url = 'https://new.example/'"), 1);
}

TEST(Firefox_Store, ACorruptFileIsRefusedAndNeverRepaired) {
    const Filled profile;
    profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    std::string bytes = Read_Bytes(profile.path);
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    Write_Bytes(profile.path, bytes);
    Firefox_Save save(profile);
    EXPECT_THROW(save.Add("https://new.example/", "New"), core::Run_Error);
    EXPECT_EQ(Read_Bytes(profile.path), bytes);
}

TEST(Firefox_Store, AReadOnlyFileIsRefused) {
    const Filled profile;
    profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string bytes = Read_Bytes(profile.path);
    ::chmod(profile.path.c_str(), 0444);
    Firefox_Save save(profile);
    try {
        save.Add("https://new.example/", "New");
        FAIL() << "a read-only database was not refused";
    } catch (const core::Run_Error& error) {
        EXPECT_NE(error.Detail().find("read-only"), std::string::npos) << error.Detail();
    }
    EXPECT_EQ(Read_Bytes(profile.path), bytes);
}

TEST(Firefox_Store, OnlyFirefoxCreatesItsDatabase) {
    Store_Services services;
    stores::Store_Context context = services.Context();
    const std::string path = services.dir.File("places.sqlite");
    EXPECT_NE(stores::Firefox_Procedures.Create_New(context, path, "title"), 0);
    EXPECT_FALSE(test_support::Exists(path));
    ASSERT_EQ(services.dialogs.Texts().size(), 1u);
    EXPECT_EQ(services.dialogs.Texts()[0].rfind("Only Firefox can create its bookmark database", 0), 0u);
}

}  // namespace
