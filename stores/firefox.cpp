#include "stores/firefox.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "core/file_lock.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "platform/help.h"
#include "stores/browser_bridge.h"
#include "stores/browser_locks.h"
#include "stores/firefox_image.h"
#include "stores/firefox_places.h"
#include "stores/formats.h"
#include "stores/running_program.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Sqlite_Header{"SQLite format 3\0", 16};
// Firefox keeps its database locked as long as it runs, so under its lock only
// a short write of its own is waited for; any other writer is waited for as
// long as a file's writer waits for another (core::Lock_Wait()).
constexpr int Busy_Wait_Ms = 500;

enum Item_Type { Bookmark = 1, Folder = 2, Separator = 3 };
enum Sync_Status { Sync_New = 1 };  // what Firefox gives an item the user adds

struct Root {
    std::string_view guid;
    std::string_view shown;
};
constexpr Root Roots[] = {{"menu________", Firefox_Menu},
                          {"toolbar_____", Firefox_Toolbar},
                          {"unfiled_____", Firefox_Other},
                          {"mobile______", Firefox_Mobile}};
constexpr std::string_view Tags_Root = "tags________";

// An SQLite call that failed: its result code, SQLite's words and the
// system's error number behind a failed read or write (0 when none).
struct Sqlite_Failure {
    int code;
    std::string message;
    int system_error = 0;
    bool Busy() const { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }
};

// The system's error number behind a failed read or write. SQLite's own
// record of it is often lost in the rollback that follows the failure, so the
// log (or journal) and the database file are asked for theirs as well.
int System_Error(sqlite3* db) {
    if (const int error = sqlite3_system_errno(db)) return error;
    int error = 0;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods &&
        log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK && error != 0)
        return error;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK) return 0;
    return error;
}

Sqlite_Failure Failure_Of(sqlite3* db, int rc) {
    if (!db) return {rc, sqlite3_errstr(rc)};
    return {rc, sqlite3_errmsg(db), (rc & 0xFF) == SQLITE_IOERR ? System_Error(db) : 0};
}

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        if (const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr))
            throw Failure_Of(db, rc);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view text) {
        Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind_Null(int index) {
        Check(sqlite3_bind_null(statement_, index));
        return *this;
    }
    // True while there is a row to read.
    bool Step() {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw Failure_Of(db_, rc);
    }
    void Run() {
        while (Step()) {
        }
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    bool Is_Null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) throw Failure_Of(db_, rc);
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* db, const char* sql) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) throw Failure_Of(db, rc);
}

std::int64_t Single_Int(sqlite3* db, std::string_view sql) {
    Statement statement(db, sql);
    return statement.Step() ? statement.Int(0) : 0;
}

enum class Roots_Check { Made, Skipped };

// Why the open database is not one this store writes to, or "".
std::string Schema_Problem(sqlite3* db, Roots_Check roots_check) {
    const std::int64_t version = Single_Int(db, "PRAGMA user_version");
    if (Single_Int(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('moz_places', 'moz_bookmarks')") < 2)
        return "is an SQLite database but not Firefox's places.sqlite: it has no bookmark tables";
    if (version < Firefox_Oldest_Schema || version > Firefox_Newest_Schema)
        return "is a places database of schema version " + std::to_string(version) +
               ": Markstow adds only to versions " + std::to_string(Firefox_Oldest_Schema) + " (Firefox 115) to " +
               std::to_string(Firefox_Newest_Schema) + " (Firefox 153)";
    const std::map<std::string_view, std::vector<std::string_view>> needed{
        {"moz_places",
         {"url", "url_hash", "rev_host", "hidden", "frecency", "guid", "foreign_count", "origin_id", "recalc_frecency",
          "recalc_alt_frecency"}},
        {"moz_bookmarks",
         {"type", "fk", "parent", "position", "title", "dateAdded", "lastModified", "guid", "syncStatus",
          "syncChangeCounter"}},
        {"moz_origins", {"prefix", "host", "frecency", "recalc_frecency", "recalc_alt_frecency"}}};
    for (const auto& [table, columns] : needed) {
        Statement info(db, "SELECT name FROM pragma_table_info(?)");
        info.Bind(1, table);
        std::vector<std::string> present;
        while (info.Step()) present.push_back(info.Text(0));
        for (const auto column : columns)
            if (std::find(present.begin(), present.end(), column) == present.end())
                return "has no column " + std::string(column) + " in " + std::string(table) +
                       ", which Firefox's places database has";
    }
    if (roots_check == Roots_Check::Skipped) return {};
    Statement roots(db, "SELECT count(*) FROM moz_bookmarks WHERE type = 2 AND guid IN (?, ?, ?, ?)");
    roots.Bind(1, "root________").Bind(2, Roots[0].guid).Bind(3, Roots[1].guid).Bind(4, Roots[2].guid);
    if (!roots.Step() || roots.Int(0) != 4) return "lacks the bookmark roots Firefox keeps (menu, toolbar, other)";
    return {};
}

std::string Sqlite_Problem(const Sqlite_Failure& failure) {
    return "cannot be used as Firefox's places database: SQLite says \"" + failure.message + "\"";
}

// The error a failed SQLite call on the database gives. A full disk, and a
// read or write the system failed, are told in the words used for any file;
// the rest means the file is no database this store can use.
core::Run_Error Places_Error(const std::string& path, const Sqlite_Failure& failure) {
    switch (failure.code & 0xFF) {
    case SQLITE_FULL: return core::Error_From_Errno(ENOSPC, path);
    case SQLITE_IOERR:
        if (failure.system_error != 0) return core::Error_From_Errno(failure.system_error, path);
        return core::Run_Error::Numbered(core::Err_Device_Io, path + ": " + failure.message);
    case SQLITE_NOMEM: return core::Run_Error::Numbered(core::Err_Out_Of_Memory, path + ": " + failure.message);
    default: return Invalid_File_Format(path, Sqlite_Problem(failure));
    }
}

// Another writer kept the database locked for as long as a writer waits.
core::Run_Error Busy_Error(const std::string& path) {
    const long long seconds = (core::Lock_Wait().count() + 999) / 1000;
    return core::Run_Error::Numbered(core::Err_File_Busy,
                                     path + ": the database is busy: another program kept it locked for " +
                                         std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
                                         "; nothing was written, please try again");
}

// A file that SQLite cannot write, looked into: a connection that may not
// write cannot remove the log files it makes beside it, so its image is read.
struct Read_Only_Places {};

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A connection reading the database in `bytes` where they are, which must
// outlive it. They read as a rollback-journal database, since memory holds no
// write-ahead log.
sqlite3* Open_Image(std::string& bytes) {
    if (bytes.size() >= 20) bytes[18] = bytes[19] = 1;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    if (rc == SQLITE_OK) {
        const auto size = static_cast<sqlite3_int64>(bytes.size());
        rc = sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(bytes.data()), size, size,
                                 SQLITE_DESERIALIZE_READONLY);
    }
    if (rc == SQLITE_OK) return db;
    const Sqlite_Failure failure = Failure_Of(db, rc);
    sqlite3_close_v2(db);
    throw failure;
}

// One connection to an existing places.sqlite: never created, never repaired,
// its journal mode left as Firefox set it. The profile folder is left as it was
// found: a write-ahead log Firefox left (it stopped without a checkpoint) stays
// as it is, written into at most, and so does the log's index file; one this
// connection makes goes with it, since only the connection's own close,
// holding the database's lock, knows nobody else uses it. Hence a read uses
// a connection that could write too.
class Places {
public:
    // The file itself; another connection's lock is waited for `busy_wait_ms` at most.
    Places(const std::string& path, bool writing, int busy_wait_ms) {
        if (::access(path.c_str(), F_OK) != 0) throw core::Error_From_Errno(errno, path);
        // By its mode, as every store refuses it: root could write the file but should not.
        if (writing)
            if (const std::string problem = core::Write_Problem(path); !problem.empty())
                throw Invalid_File_Format(path, problem);
        const bool log_there = Exists(path + "-wal"), index_there = Exists(path + "-shm");
        try {
            if (const int rc =
                    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr))
                throw Failure_Of(db_, rc);
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, busy_wait_ms);
            // SQLite falls back to reading a file it may not write.
            if (sqlite3_db_readonly(db_, "main") == 1) {
                if (writing) throw Invalid_File_Format(path, "cannot be written: the file is read-only");
                throw Read_Only_Places{};
            }
            // Closing would write the log into the database and remove it.
            if (log_there) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // The log's index kept in memory, as Firefox keeps it, makes no file.
            // Set before the first read, or SQLite opens the file.
            if (!index_there) Execute(db_, "PRAGMA locking_mode = EXCLUSIVE");
            Check_Schema(path);
        } catch (...) {
            sqlite3_close_v2(db_);  // a handle is made even when opening fails
            throw;
        }
    }
    // The database as the file and its log held it when `image` was read
    // (Read_Places_Image), read only.
    Places(const std::string& path, std::string image) : image_(std::move(image)) {
        db_ = Open_Image(image_);
        try {
            Check_Schema(path);
        } catch (...) {
            sqlite3_close_v2(db_);
            throw;
        }
    }
    ~Places() { sqlite3_close_v2(db_); }
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;

    sqlite3* Db() const { return db_; }

private:
    void Check_Schema(const std::string& path) const {
        if (const std::string problem = Schema_Problem(db_, Roots_Check::Made); !problem.empty())
            throw Invalid_File_Format(path, problem);
    }

    std::string image_;  // outlives the connection that reads it
    sqlite3* db_ = nullptr;
};

// Copies of the database earlier versions left among the temporary files
// are looked for once in each process and temporary folder.
void Tidy_Earlier_Copies(const platform::Processes& processes) {
    static std::mutex mutex;
    static std::set<std::string> tidied;
    std::error_code error;
    const std::string folder = fs::temp_directory_path(error).string();
    if (error) return;
    {
        const std::lock_guard<std::mutex> hold(mutex);
        if (!tidied.insert(folder).second) return;
    }
    try {
        Remove_Stale_Places_Copies(folder, processes);
    } catch (const std::exception&) {
        // Tidying is no part of the operation asked for.
    }
}

// Rolls back unless committed, so a failure anywhere leaves the file as it was.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { Execute(db, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Execute(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

struct Listed_Folder {
    std::int64_t id;
    std::string guid;
    Folder_Item item;
};

// The roots new bookmarks go under and every titled folder inside them, depth
// first in Firefox's order. An untitled folder could not be chosen by its
// name, so it is left out with what it holds.
std::vector<Listed_Folder> Folder_Tree(sqlite3* db) {
    struct Row {
        std::int64_t id;
        std::string guid;
        std::string title;
    };
    std::map<std::int64_t, std::vector<Row>> children;
    // A folder has no page: "fk IS NULL" lets SQLite find the folders through
    // the (fk, type) index instead of reading every bookmark of the table.
    Statement folders(db,
                      "SELECT id, parent, guid, IFNULL(title, '') FROM moz_bookmarks WHERE fk IS NULL AND type = 2 "
                      "ORDER BY parent, position, id");
    while (folders.Step()) children[folders.Int(1)].push_back({folders.Int(0), folders.Text(2), folders.Text(3)});

    std::vector<Listed_Folder> listed;
    std::vector<std::pair<const Row*, int>> pending;
    for (const Root& each : Roots) {
        Statement find(db, "SELECT id FROM moz_bookmarks WHERE guid = ? AND type = 2");
        find.Bind(1, each.guid);
        if (!find.Step()) continue;
        const std::int64_t id = find.Int(0);
        listed.push_back({id, std::string(each.guid), {std::string(each.shown), 0}});
        const auto& inside = children[id];
        for (auto it = inside.rbegin(); it != inside.rend(); ++it) pending.emplace_back(&*it, 1);
        while (!pending.empty()) {
            const auto [row, level] = pending.back();
            pending.pop_back();
            if (core::Trim_Blanks(row->title).empty()) continue;
            listed.push_back({row->id, row->guid, {row->title, level}});
            const auto& nested = children[row->id];
            for (auto it = nested.rbegin(); it != nested.rend(); ++it) pending.emplace_back(&*it, level + 1);
        }
    }
    return listed;
}

// The chosen listed folder of the name, ignoring case, as the folder list offers them.
const Listed_Folder* Find_Folder(const std::vector<Listed_Folder>& tree, Folder_Seeker& seeker) {
    const Listed_Folder* found = nullptr;
    for (const auto& folder : tree)
        if (seeker.Is_Chosen(folder.item.Text)) found = &folder;
    return found;
}

void Refuse_In_Use(Store_Context& context, Bookmark_State& state, std::string_view what, const std::string& file) {
    state.Write_Failed = true;
    platform::Tell(context.Dialogs,
                   Running_Text(Running_Words::Bookmark_Database, "Firefox", what, file) +
                       "Please close Firefox and retry.",
                   platform::Icon::Exclamation);
}

struct New_Item {
    Item_Type type;
    std::string title;
    std::string url;  // bookmarks only
};

// What Firefox's own triggers do when a bookmark of a page is added: the page
// counts one more use, shows in the address bar again and has its frecency
// (and its origin's) marked for recalculation. "place:" queries never count.
void Count_Bookmarked_Page(sqlite3* db, std::int64_t place, std::int64_t old_frecency, std::int64_t origin,
                           bool query) {
    if (old_frecency == -1 && !query) {
        Statement origins(db, "UPDATE moz_origins SET recalc_frecency = 1, recalc_alt_frecency = 1 WHERE id = ?");
        origins.Bind(1, origin).Run();
    }
    Statement page(db,
                   "UPDATE moz_places SET frecency = CASE WHEN frecency = -1 THEN ?1 ELSE frecency END, "
                   "foreign_count = foreign_count + 1, hidden = ?2, recalc_frecency = ?3, recalc_alt_frecency = ?3 "
                   "WHERE id = ?4");
    page.Bind(1, query ? 0 : 1).Bind(2, query ? 1 : 0).Bind(3, query ? 0 : 1).Bind(4, place).Run();
}

// The moz_places row of the URL, added with its origin when there is none.
std::int64_t Page_For(sqlite3* db, const std::string& url) {
    const std::int64_t hash = Places_Url_Hash(url);
    const bool query = Origin_Prefix(url) == "place:";
    std::int64_t id = 0, frecency = 0, origin = 0;
    {
        Statement find(db, "SELECT id, frecency, IFNULL(origin_id, 0) FROM moz_places WHERE url_hash = ? AND url = ?");
        find.Bind(1, hash).Bind(2, url);
        if (find.Step()) {
            id = find.Int(0);
            frecency = find.Int(1);
            origin = find.Int(2);
        }
    }
    if (id == 0) {
        frecency = query ? 0 : -1;
        const std::string prefix = Origin_Prefix(url), host = Origin_Host(url);
        Statement find_origin(db, "SELECT id FROM moz_origins WHERE prefix = ? AND host = ?");
        find_origin.Bind(1, prefix).Bind(2, host);
        if (find_origin.Step()) {
            origin = find_origin.Int(0);
        } else {
            Statement add_origin(db,
                                 "INSERT INTO moz_origins (prefix, host, frecency, recalc_frecency, "
                                 "recalc_alt_frecency) VALUES (?, ?, ?, 1, 1)");
            add_origin.Bind(1, prefix).Bind(2, host).Bind(3, frecency).Run();
            origin = sqlite3_last_insert_rowid(db);
        }
        Statement add(db,
                      "INSERT INTO moz_places (url, url_hash, rev_host, hidden, frecency, guid, origin_id) "
                      "VALUES (?, ?, ?, 0, ?, ?, ?)");
        add.Bind(1, url).Bind(2, hash).Bind(3, Reversed_Host(url)).Bind(4, frecency).Bind(5, New_Places_Guid());
        add.Bind(6, origin).Run();
        id = sqlite3_last_insert_rowid(db);
    }
    Count_Bookmarked_Page(db, id, frecency, origin, query);
    return id;
}

// Adds the item as Firefox's own insert does, in one transaction; false when
// the chosen folder is not there.
bool Insert_Into(sqlite3* db, Store_Context& context, Bookmark_State& state, const New_Item& item,
                 const Folder_Choice& chosen) {
    Transaction transaction(db);
    const auto tree = Folder_Tree(db);
    Folder_Seeker seeker(chosen);
    const Listed_Folder* folder = Find_Folder(tree, seeker);
    state.Current_Section_Namesakes = seeker.Namesakes();
    if (!folder) return false;
    const std::int64_t now = context.Clock.Unix_Time() * 1000000;
    const std::int64_t page = item.type == Bookmark ? Page_For(db, item.url) : 0;

    std::int64_t position = 0;
    if (context.Options.New_Bookmarks_First) {
        Statement shift(db, "UPDATE moz_bookmarks SET position = position + 1 WHERE parent = ?");
        shift.Bind(1, folder->id).Run();
    } else {
        Statement count(db, "SELECT count(*) FROM moz_bookmarks WHERE parent = ?");
        count.Bind(1, folder->id);
        position = count.Step() ? count.Int(0) : 0;
    }
    Statement add(db,
                  "INSERT INTO moz_bookmarks (fk, type, parent, position, title, dateAdded, lastModified, "
                  "guid, syncStatus, syncChangeCounter) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    if (page)
        add.Bind(1, page);
    else
        add.Bind_Null(1);
    add.Bind(2, item.type).Bind(3, folder->id).Bind(4, position);
    if (item.title.empty())
        add.Bind_Null(5);
    else
        add.Bind(5, Firefox_Title(item.title));
    add.Bind(6, now).Bind(7, now).Bind(8, New_Places_Guid()).Bind(9, Sync_New).Run();

    // Sync sees a separator by its position, so the ones that moved changed.
    Statement separators(db,
                         "UPDATE moz_bookmarks SET syncChangeCounter = syncChangeCounter + 1 "
                         "WHERE parent = ? AND position >= ? AND type = 3");
    separators.Bind(1, folder->id).Bind(2, position + 1).Run();
    Statement ancestors(db,
                        "WITH RECURSIVE ancestors(aid) AS (SELECT ? UNION ALL SELECT parent FROM "
                        "moz_bookmarks JOIN ancestors ON id = aid WHERE type = 2) "
                        "UPDATE moz_bookmarks SET lastModified = ? WHERE id IN ancestors");
    ancestors.Bind(1, folder->id).Bind(2, now).Run();
    Statement changed(db, "UPDATE moz_bookmarks SET syncChangeCounter = syncChangeCounter + 1 WHERE id = ?");
    changed.Bind(1, folder->id).Run();
    transaction.Commit();
    return true;
}

enum class Insert_Outcome { Done, No_Folder, Firefox_Holds };

// Adds the item, waiting for another writer of the database. Markstow's own
// writers take their turns through the profile folder's lock, any other
// program's lock is waited for through SQLite's, and a lock SQLite gives up on
// at once (two connections both wanting the write) is tried again. Nothing is
// written on any failure: each attempt's transaction is rolled back whole.
Insert_Outcome Insert_Waiting(Store_Context& context, Bookmark_State& state, const New_Item& item,
                              const std::string& path, const Folder_Choice& chosen) {
    using Clock = std::chrono::steady_clock;
    const auto give_up = Clock::now() + core::Lock_Wait();
    const core::File_Lock lock(path);
    std::minstd_rand random(std::random_device{}());
    for (;;) {
        const bool firefox = Firefox_Profile_In_Use(context.Processes, path);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
        try {
            Places places(path, true, firefox ? Busy_Wait_Ms : static_cast<int>(std::max<long long>(left, 0)));
            return Insert_Into(places.Db(), context, state, item, chosen) ? Insert_Outcome::Done
                                                                          : Insert_Outcome::No_Folder;
        } catch (const Sqlite_Failure& failure) {
            if (!failure.Busy()) throw Places_Error(path, failure);
            if (firefox || Firefox_Profile_In_Use(context.Processes, path)) return Insert_Outcome::Firefox_Holds;
            if (Clock::now() >= give_up) throw Busy_Error(path);
        }
        // Apart by a random pause, so two that gave up together do not meet again.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + random() % 20));
    }
}

void Insert_Item(Store_Context& context, Bookmark_State& state, const New_Item& item, const std::string& path,
                 const Folder_Choice& chosen, std::string_view what) {
    state.Write_Failed = false;
    Tidy_Earlier_Copies(context.Processes);
    Insert_Outcome outcome = Insert_Outcome::Done;
    Failing_On_Error(state, [&] { outcome = Insert_Waiting(context, state, item, path, chosen); });
    // Told only once the database and the lock are let go, so nobody is kept waiting on them.
    if (outcome == Insert_Outcome::Firefox_Holds) Refuse_In_Use(context, state, what, path);
    if (outcome == Insert_Outcome::No_Folder) Refuse_Missing_Folder(context, state, chosen.Name);
}

// The tree a bridge lists: the roots by their guids, as Folder_Tree lists them.
const Bridge_Tree_Shape Bridge_Shape{{{Roots[0].guid, Roots[0].shown},
                                      {Roots[1].guid, Roots[1].shown},
                                      {Roots[2].guid, Roots[2].shown},
                                      {Roots[3].guid, Roots[3].shown}},
                                     {},
                                     false,
                                     true};

// The bridge of the Firefox running on the profile of `places_path`, when it answers.
std::optional<Browser_Bridge> Running_Bridge(const Store_Context& context, const std::string& places_path,
                                             Profile_Check in_use = Firefox_Profile_In_Use) {
    if (!in_use(context.Processes, places_path)) return std::nullopt;
    return Browser_Bridge::Open(places_path, Bridge_Shape, "Firefox");
}

// The entry's URL and its title as Firefox keeps it.
Bridge_Item Item_Of(const std::string& entry) {
    const auto blank = entry.find(' ');
    return {Firefox_Title(blank == std::string::npos ? std::string() : entry.substr(blank + 1)),
            entry.substr(0, blank)};
}

// An item other than a bookmark, added unless Firefox holds the profile with no bridge to it.
void Add_Item(Store_Context& context, Bookmark_State& state, const New_Item& item, std::string_view what,
              Profile_Check in_use) {
    if (in_use(context.Processes, state.Current_File)) {
        auto bridge = Browser_Bridge::Open(state.Current_File, Bridge_Shape, "Firefox");
        if (!bridge) return Refuse_In_Use(context, state, what, state.Current_File);
        return bridge->File(context, state, {Firefox_Title(item.title), std::nullopt, item.type == Separator},
                            Chosen_Folder(state), what);
    }
    Insert_Item(context, state, item, state.Current_File, Chosen_Folder(state), what);
}

constexpr std::string_view Bookmark_Words = "the bookmark";

// Refuses an entry whose URL Firefox itself would not bookmark: tells why and
// sets Write_Failed. The URL as stored holds no blank, so the first one ends it.
bool Refuses_Url(Store_Context& context, Bookmark_State& state, const std::string& entry, const std::string& file) {
    const std::string problem = Firefox_Url_Problem(std::string_view(entry).substr(0, entry.find(' ')));
    if (problem.empty()) return false;
    Refuse_Entry(context, state, "The bookmark", file, problem);
    return true;
}

// A Firefox holding the profile was asked about by the dispatch: the entry goes
// in through its bridge, or into the database.
void Write_Entry(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    Write_URL_to_Firefox(context, state, entry, state.Current_File, Chosen_Folder(state));
}

void Add_Folder_Entry(Store_Context& context, Bookmark_State& state, const std::string& name) {
    Add_Firefox_Folder(context, state, name);
}

int Create_New_Firefox(Store_Context& context, const std::string& path, const std::string&) {
    platform::Tell(context.Dialogs,
                   "Only Firefox can create its bookmark database\n" + path +
                       "\nStart Firefox with a profile once, then add that profile's places.sqlite to Markstow.",
                   platform::Icon::Exclamation);
    return core::Err_Invalid_File_Format;
}

}  // namespace

const Store_Procedures Firefox_Procedures{
    Always_Listed<Read_Firefox_Folders>,
    Write_Entry,
    Duplicate_Firefox_URL,
    Create_New_Firefox,
    Add_Folder_Entry,
    Firefox_Entry,
    Firefox_Format_Problem,
    [](Store_Context& context, Bookmark_State& state) { Add_Firefox_Separator(context, state); }};

bool Firefox_Profile_In_Use(const platform::Processes& processes, const std::string& places_path) {
    // Firefox's locks stand beside the database itself, not beside a link to it.
    const std::string profile = core::Folder_Of(core::Resolve_Link(places_path));
    // The "lock" link reads "address:+pid" while Firefox runs; one left by a
    // crash names a dead process, or after a reboot perhaps another one.
    const std::string link = profile + "/lock";
    if (const auto target = Lock_Link_Target(link)) {
        const auto plus = target->rfind('+');
        long long pid = 0;
        if (plus != std::string::npos && core::Parse_Whole_Number(target->substr(plus + 1), pid) && pid > 0 &&
            Lock_Owner_Runs(link, static_cast<long>(pid), processes))
            return true;
    }
    const int fd = ::open((profile + "/.parentlock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Reads the database, or its image in memory while Firefox holds it, while
// another program keeps it locked or while it cannot be written. False when
// neither can be read; a database that is no places database is refused.
template <typename Reader>
bool Read_Places(const platform::Processes& processes, const std::string& path, Reader read) {
    Tidy_Earlier_Copies(processes);
    // Firefox holds its database as long as it runs: that is not waited for.
    if (!Firefox_Profile_In_Use(processes, path)) {
        try {
            const Places places(path, false, Busy_Wait_Ms);
            read(places.Db());
            return true;
        } catch (const Sqlite_Failure& failure) {
            if (!failure.Busy()) throw Places_Error(path, failure);
        } catch (const Read_Only_Places&) {
        }
    }
    try {
        std::optional<std::string> image = Read_Places_Image(path);
        if (!image) return false;
        const Places places(path, std::move(*image));
        read(places.Db());
        return true;
    } catch (const Sqlite_Failure&) {
        return false;  // an image caught mid-write: the caller's fallback serves
    } catch (const core::Run_Error&) {
        return false;
    }
}

void Read_Firefox_Folders(Store_Context& context, const Bookmark_State& state, Folder_List& folders) {
    if (const auto bridge = Running_Bridge(context, state.Current_File)) return bridge->List_Folders(folders);
    std::vector<Listed_Folder> tree;
    if (!Read_Places(context.Processes, state.Current_File, [&](sqlite3* db) { tree = Folder_Tree(db); })) {
        // The roots are the same in every profile.
        for (const Root& root : Roots) folders.push_back({std::string(root.shown), 0});
        return;
    }
    for (auto& folder : tree) folders.push_back(std::move(folder.item));
}

std::optional<std::string> Firefox_Runs(const Store_Context& context, const std::string& places_path) {
    if (!Firefox_Profile_In_Use(context.Processes, places_path) ||
        Browser_Bridge::Open(places_path, Bridge_Shape, "Firefox"))
        return std::nullopt;
    return std::string(formats::Firefox);
}

std::string Firefox_Entry(const Store_Context&, const Bookmark_State& state) {
    return Firefox_Url_Form(state.Bookmark_URL) + " " + state.Bookmark_Description;
}

void Write_URL_to_Firefox(Store_Context& context, Bookmark_State& state, const std::string& entry,
                          const std::string& file, const Folder_Choice& folder) {
    state.Write_Failed = false;
    if (Refuses_Url(context, state, entry, file)) return;
    if (auto bridge = Running_Bridge(context, file))
        return bridge->File(context, state, Item_Of(entry), folder, Bookmark_Words);
    const auto blank = entry.find(' ');
    const std::string url = entry.substr(0, blank);
    const std::string title = blank == std::string::npos ? std::string() : entry.substr(blank + 1);
    Insert_Item(context, state, {Bookmark, title, url}, file, folder, Bookmark_Words);
}

void Add_Firefox_Folder(Store_Context& context, Bookmark_State& state, const std::string& name, Profile_Check in_use) {
    Add_Item(context, state, {Folder, name, {}}, "a new folder", in_use);
}

void Add_Firefox_Separator(Store_Context& context, Bookmark_State& state, Profile_Check in_use) {
    Add_Item(context, state, {Separator, {}, {}}, "a new separator", in_use);
}

bool Duplicate_Firefox_URL(Store_Context& context, Bookmark_State& state) {
    const std::string url = Firefox_Url_Form(state.Bookmark_URL);
    std::optional<std::string> title;
    if (const auto bridge = Running_Bridge(context, state.Current_File)) {
        title = bridge->Title_Of({url});
        return title && Declines_Duplicate(context, "Bookmark \n" + url + " " + *title +
                                                        "\nhas been found in your bookmark file");
    }
    Read_Places(context.Processes, state.Current_File, [&](sqlite3* db) {
        Statement find(db,
                       "SELECT IFNULL(b.title, '') FROM moz_bookmarks b JOIN moz_places h ON h.id = b.fk "
                       "JOIN moz_bookmarks p ON p.id = b.parent WHERE h.url_hash = ? AND h.url = ? AND b.type = 1 "
                       "AND p.parent <> IFNULL((SELECT id FROM moz_bookmarks WHERE guid = ?), -1) "
                       "ORDER BY b.lastModified DESC LIMIT 1");
        find.Bind(1, Places_Url_Hash(url)).Bind(2, url).Bind(3, Tags_Root);
        if (find.Step()) title = find.Text(0);
    });
    if (!title) return false;
    return Declines_Duplicate(context, "Bookmark \n" + url + " " + *title + "\nhas been found in your bookmark file");
}

bool Firefox_Holds(const Store_Context& context, const std::string& entry, const std::string& path) {
    const auto blank = entry.find(' ');
    const std::string url = Firefox_Url_Form(entry.substr(0, blank));
    const std::string title = Firefox_Title(blank == std::string::npos ? std::string() : entry.substr(blank + 1));
    // Firefox writes its database a moment after a change: its own tree knows at once.
    if (const auto bridge = Running_Bridge(context, path)) return bridge->Holds(url, title);
    bool found = false;
    Read_Places(context.Processes, path, [&](sqlite3* db) {
        Statement find(db,
                       "SELECT 1 FROM moz_bookmarks b JOIN moz_places h ON h.id = b.fk WHERE h.url_hash = ? AND "
                       "h.url = ? AND b.type = 1 AND IFNULL(b.title, '') = ? LIMIT 1");
        find.Bind(1, Places_Url_Hash(url)).Bind(2, url).Bind(3, title);
        found = find.Step();
    });
    return found;
}

std::string Firefox_Format_Problem(std::string_view bytes) {
    if (bytes.size() < 100 || bytes.substr(0, Sqlite_Header.size()) != Sqlite_Header)
        return "is not Firefox's places.sqlite: it is no SQLite database";
    std::string copy(bytes);
    sqlite3* db = nullptr;
    std::string problem;
    try {
        db = Open_Image(copy);
        // The file alone may lag its write-ahead log by many rows (Firefox
        // running, or stopped without a checkpoint), so the roots are looked
        // for only through a real connection, which reads the log too.
        problem = Schema_Problem(db, Roots_Check::Skipped);
    } catch (const Sqlite_Failure& failure) {
        problem = Sqlite_Problem(failure);
    }
    sqlite3_close_v2(db);
    return problem;
}

const Running_Program Firefox_Program{
    Firefox_Runs, nullptr,
    // The URL as stored holds no blank, so the first one ends it.
    [](std::string_view entry) { return Firefox_Url_Problem(entry.substr(0, entry.find(' '))); }, Write_URL_to_Firefox,
    Firefox_Holds, Running_Words::Bookmark_Database};

}  // namespace stores
