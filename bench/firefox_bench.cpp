// A Firefox places.sqlite of 100,000 bookmarks of 100,000 pages on 5,000
// origins, in 1,000 folders under the menu. Adding a bookmark of a new page to
// a folder (Firefox_Add: open, check the schema, list the folders, then the
// page, its origin, the bookmark and the folders' bookkeeping in one
// transaction) is measured against SQLite's own time for the same rows written
// by hand (Hand_Inserts: open, one transaction of the same statements with the
// values worked out beforehand, close). Each adds a new page at every
// iteration, to its own copy of the database. Wall time is what the user waits
// for: both wait on the same syncs to disk. The goal is in bench/goals.tsv.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "bench/mean_times.h"
#include "stores/firefox.h"
#include "stores/firefox_places.h"
#include "tests/stores/firefox_profile.h"

namespace {

constexpr int Bookmark_Count = 100'000;
constexpr int Folder_Count = 1'000;
constexpr int Origin_Count = 5'000;
constexpr std::int64_t First_Folder_Id = 100;
constexpr int Target_Folder = 777;  // its title is "Folder 777"

// The bench's database, filled in one transaction, and a copy for each contender.
struct Bench_Files {
    test_support::Firefox_Profile profile;
    std::string store_copy = profile.dir.File("store.sqlite");
    std::string hand_copy = profile.dir.File("hand.sqlite");

    Bench_Files() {
        profile.Exec("BEGIN");
        profile.Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                     std::to_string(Folder_Count) +
                     ") INSERT INTO moz_bookmarks (id, type, parent, position, title, dateAdded, lastModified, guid, "
                     "syncStatus) SELECT " +
                     std::to_string(First_Folder_Id) +
                     " + i, 2, 2, i, 'Folder ' || i, 1, 1, printf('folder%06d', i), 1 FROM n");
        profile.Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                     std::to_string(Origin_Count) +
                     ") INSERT INTO moz_origins (id, prefix, host, frecency) "
                     "SELECT i + 1, 'https://', 'host' || i || '.example', 100 FROM n");
        sqlite3_stmt* place = nullptr;
        sqlite3_stmt* mark = nullptr;
        sqlite3_prepare_v2(profile.Db(),
                           "INSERT INTO moz_places (id, url, url_hash, rev_host, frecency, guid, foreign_count, "
                           "origin_id) VALUES (?1, ?2, ?3, ?4, 100, printf('place%07d', ?1), 1, ?5)",
                           -1, &place, nullptr);
        sqlite3_prepare_v2(profile.Db(),
                           "INSERT INTO moz_bookmarks (type, fk, parent, position, title, dateAdded, lastModified, "
                           "guid, syncStatus) VALUES (1, ?1, ?2, ?3, 'Page ' || ?1, 1, 1, printf('mark%08d', ?1), 1)",
                           -1, &mark, nullptr);
        for (int i = 0; i < Bookmark_Count; ++i) {
            const int origin = i % Origin_Count;
            const std::string host = "host" + std::to_string(origin) + ".example";
            const std::string url = "https://" + host + "/page/" + std::to_string(i);
            sqlite3_bind_int(place, 1, i + 1);
            sqlite3_bind_text(place, 2, url.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(place, 3, stores::Places_Url_Hash(url));
            sqlite3_bind_text(place, 4, stores::Reversed_Host(url).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(place, 5, origin + 1);
            sqlite3_step(place);
            sqlite3_reset(place);
            sqlite3_bind_int(mark, 1, i + 1);
            sqlite3_bind_int64(mark, 2, First_Folder_Id + i % Folder_Count);
            sqlite3_bind_int(mark, 3, i / Folder_Count);
            sqlite3_step(mark);
            sqlite3_reset(mark);
        }
        sqlite3_finalize(place);
        sqlite3_finalize(mark);
        profile.Exec("COMMIT");
        profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        std::filesystem::copy_file(profile.path, store_copy);
        std::filesystem::copy_file(profile.path, hand_copy);
    }
};

// Every iteration of every repetition adds a page and an origin of its own.
std::int64_t Next_Page() {
    static std::int64_t pages = 0;
    return ++pages;
}

std::string Bench_Url(const char* who, std::int64_t n) { return "https://new" + std::to_string(n) + ".example/" + who; }

void Firefox_Add(benchmark::State& state, const Bench_Files& files) {
    bench_support::Quiet_Services services;
    services.options.New_Bookmarks_First = false;
    stores::Bookmark_State bookmark;
    bookmark.Current_File = files.store_copy;
    bookmark.Current_Section = "Folder " + std::to_string(Target_Folder);
    for (auto _ : state) {
        const std::string entry = Bench_Url("store", Next_Page()) + " New page";
        stores::Write_URL_to_Firefox(services.context, bookmark, entry, bookmark.Current_File,
                                     bookmark.Current_Section);
        if (bookmark.Write_Failed) return state.SkipWithError("the store refused the bookmark");
    }
}

// The same rows, by hand: what SQLite itself needs for them.
void Hand_Inserts(benchmark::State& state, const Bench_Files& files) {
    constexpr std::int64_t folder = First_Folder_Id + Target_Folder;
    constexpr std::int64_t now = 1'700'000'000'000'000;
    for (auto _ : state) {
        const std::string url = Bench_Url("hand", Next_Page());
        const std::int64_t hash = stores::Places_Url_Hash(url);
        const std::string rev_host = stores::Reversed_Host(url), host = stores::Origin_Host(url);
        const std::string place_guid = stores::New_Places_Guid(), mark_guid = stores::New_Places_Guid();
        sqlite3* db = nullptr;
        sqlite3_open_v2(files.hand_copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const auto run = [db](const std::string& sql) {
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
        };
        run("INSERT INTO moz_origins (prefix, host, frecency, recalc_frecency, recalc_alt_frecency) "
            "VALUES ('https://', '" +
            host + "', -1, 1, 1)");
        const std::int64_t origin = sqlite3_last_insert_rowid(db);
        run("INSERT INTO moz_places (url, url_hash, rev_host, hidden, frecency, guid, origin_id) VALUES ('" + url +
            "', " + std::to_string(hash) + ", '" + rev_host + "', 0, -1, '" + place_guid + "', " +
            std::to_string(origin) + ")");
        const std::string page = std::to_string(sqlite3_last_insert_rowid(db));
        run("INSERT INTO moz_bookmarks (fk, type, parent, position, title, dateAdded, lastModified, guid, "
            "syncStatus, syncChangeCounter) VALUES (" +
            page + ", 1, " + std::to_string(folder) +
            ", (SELECT count(*) FROM moz_bookmarks WHERE parent = " + std::to_string(folder) + "), 'New page', " +
            std::to_string(now) + ", " + std::to_string(now) + ", '" + mark_guid + "', 1, 1)");
        run("UPDATE moz_places SET frecency = 1, foreign_count = foreign_count + 1, recalc_frecency = 1, "
            "recalc_alt_frecency = 1 WHERE id = " +
            page);
        run("UPDATE moz_bookmarks SET lastModified = " + std::to_string(now) + " WHERE id IN (1, 2, " +
            std::to_string(folder) + ")");
        run("UPDATE moz_bookmarks SET syncChangeCounter = syncChangeCounter + 1 WHERE id = " + std::to_string(folder));
        run("COMMIT");
        sqlite3_close(db);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Bench_Files files;
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Hand_Inserts", Hand_Inserts, std::cref(files))->Unit(ms);
    benchmark::RegisterBenchmark("Firefox_Add", Firefox_Add, std::cref(files))->Unit(ms);
    benchmark::Initialize(&argc, argv);
    bench_support::Mean_Times reporter(bench_support::Mean_Times::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench_support::Report_Ratio(reporter, "firefox_add", "Firefox_Add", "Hand_Inserts", "wall");
    return 0;
}
