#include "stores/firefox.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "platform/help.h"
#include "stores/browser_locks.h"
#include "stores/firefox_places.h"
#include "stores/formats.h"
#include "stores/holding.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Sqlite_Header{"SQLite format 3\0", 16};
constexpr int Busy_Wait_Ms = 500;  // long enough for a short write of Firefox's own to end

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

// An SQLite call that failed: its result code and SQLite's words.
struct Sqlite_Failure {
    int code;
    std::string message;
    bool Busy() const { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        if (const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr))
            throw Sqlite_Failure{rc, sqlite3_errmsg(db)};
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
        throw Sqlite_Failure{rc, sqlite3_errmsg(db_)};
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
        if (rc != SQLITE_OK) throw Sqlite_Failure{rc, sqlite3_errmsg(db_)};
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* db, const char* sql) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) throw Sqlite_Failure{rc, sqlite3_errmsg(db)};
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

// A file that SQLite cannot write, looked into: a connection that may not
// write cannot remove the log files it makes beside it, so a copy is read.
struct Read_Only_Places {};

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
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
    Places(const std::string& path, bool writing) {
        if (::access(path.c_str(), F_OK) != 0) throw core::Error_From_Errno(errno, path);
        const bool log_there = Exists(path + "-wal"), index_there = Exists(path + "-shm");
        try {
            if (const int rc =
                    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr))
                throw Sqlite_Failure{rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, Busy_Wait_Ms);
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
            if (const std::string problem = Schema_Problem(db_, Roots_Check::Made); !problem.empty())
                throw Invalid_File_Format(path, problem);
        } catch (...) {
            sqlite3_close_v2(db_);  // a handle is made even when opening fails
            throw;
        }
    }
    ~Places() { sqlite3_close_v2(db_); }
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;

    sqlite3* Db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Firefox keeps its database to itself while it runs (exclusive locking, the
// log's index in its own memory), so a read meanwhile looks at a copy of the
// file and its log, never written back. A copy taken while either file changed
// may mix two moments, so it is taken again; one that never holds still is none.
class Places_Snapshot {
public:
    explicit Places_Snapshot(const std::string& path) {
        std::string pattern = (fs::temp_directory_path() / "markstow-places-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw core::Error_From_Errno(errno, pattern);
        folder_ = pattern;
        copy_ = folder_ + "/places.sqlite";
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto before = Stamps(path);
            std::error_code error;
            fs::remove(copy_ + "-wal", error);
            fs::remove(copy_ + "-shm", error);
            fs::copy_file(path, copy_, fs::copy_options::overwrite_existing, error);
            if (!error && fs::exists(path + "-wal"))
                fs::copy_file(path + "-wal", copy_ + "-wal", fs::copy_options::overwrite_existing, error);
            // The copies keep the files' modes, and a copy is read through a connection that may write.
            for (const std::string& copy : {copy_, copy_ + "-wal"})
                if (!error && fs::exists(copy))
                    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
            if (!error && Stamps(path) == before) {
                taken_ = true;
                return;
            }
        }
    }
    ~Places_Snapshot() {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    Places_Snapshot(const Places_Snapshot&) = delete;
    Places_Snapshot& operator=(const Places_Snapshot&) = delete;

    bool Taken() const { return taken_; }
    const std::string& Path() const { return copy_; }

private:
    static std::vector<std::int64_t> Stamps(const std::string& path) {
        std::vector<std::int64_t> stamps;
        for (const std::string& file : {path, path + "-wal"}) {
            struct stat info {};
            if (::stat(file.c_str(), &info) != 0) {
                stamps.insert(stamps.end(), {-1, -1, -1});
                continue;
            }
            stamps.insert(stamps.end(),
                          {static_cast<std::int64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec});
        }
        return stamps;
    }

    std::string folder_, copy_;
    bool taken_ = false;
};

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

std::string Running_Text(std::string_view what, const std::string& file) {
    return "Firefox is running.\n\nCannot add " + std::string(what) + " to the Firefox bookmark database\n\n" + file +
           "\n\n";
}

void Refuse_In_Use(Store_Context& context, Bookmark_State& state, std::string_view what, const std::string& file) {
    state.Write_Failed = true;
    platform::Tell(context.Dialogs, Running_Text(what, file) + "Please close Firefox and retry.",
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

// Adds the item as Firefox's own insert does, in one transaction.
void Insert_Item(Store_Context& context, Bookmark_State& state, const New_Item& item, const std::string& path,
                 const Folder_Choice& chosen, std::string_view what) {
    state.Write_Failed = false;
    try {
        Failing_On_Error(state, [&] {
            Places places(path, true);
            sqlite3* db = places.Db();
            Transaction transaction(db);
            const auto tree = Folder_Tree(db);
            Folder_Seeker seeker(chosen);
            const Listed_Folder* folder = Find_Folder(tree, seeker);
            state.Current_Section_Namesakes = seeker.Namesakes();
            if (!folder) {
                state.Write_Failed = true;
                return;
            }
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
        });
    } catch (const Sqlite_Failure& failure) {
        if (failure.Busy()) return Refuse_In_Use(context, state, what, path);
        throw Invalid_File_Format(path, Sqlite_Problem(failure));
    }
    // Told only once the database is closed, so Firefox is not kept waiting on it.
    if (state.Write_Failed) Refuse_Missing_Folder(context, state, chosen.Name);
}

// An item other than a bookmark, added unless Firefox holds the profile.
void Add_Item(Store_Context& context, Bookmark_State& state, const New_Item& item, std::string_view what,
              Profile_Check in_use) {
    if (in_use(state.Current_File)) return Refuse_In_Use(context, state, what, state.Current_File);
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

void Write_Entry(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    Save_To_Firefox(context, state, entry);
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

bool Firefox_Profile_In_Use(const std::string& places_path) {
    // Firefox's locks stand beside the database itself, not beside a link to it.
    const std::string profile = core::Folder_Of(core::Resolve_Link(places_path));
    // The "lock" link reads "address:+pid" while Firefox runs; one left by a
    // crash names a dead process, or after a reboot perhaps another one.
    const std::string link = profile + "/lock";
    if (const auto target = Lock_Link_Target(link)) {
        const auto plus = target->rfind('+');
        long long pid = 0;
        if (plus != std::string::npos && core::Parse_Whole_Number(target->substr(plus + 1), pid) && pid > 0 &&
            Lock_Owner_Runs(link, static_cast<long>(pid), System_Lock_Probe()))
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

// Reads the database, or a copy of it while Firefox holds it or while it
// cannot be written. False when neither can be read; a database that is no
// places database is refused.
template <typename Reader>
bool Read_Places(const std::string& path, Reader read) {
    try {
        const Places places(path, false);
        read(places.Db());
        return true;
    } catch (const Sqlite_Failure& failure) {
        if (!failure.Busy()) throw Invalid_File_Format(path, Sqlite_Problem(failure));
    } catch (const Read_Only_Places&) {
    }
    try {
        const Places_Snapshot snapshot(path);
        if (!snapshot.Taken()) return false;
        const Places copy(snapshot.Path(), true);
        read(copy.Db());
        return true;
    } catch (const Sqlite_Failure&) {
        return false;  // a copy caught mid-write: the caller's fallback serves
    } catch (const core::Run_Error&) {
        return false;
    }
}

void Read_Firefox_Folders(Store_Context&, const Bookmark_State& state, Folder_List& folders) {
    std::vector<Listed_Folder> tree;
    if (!Read_Places(state.Current_File, [&](sqlite3* db) { tree = Folder_Tree(db); })) {
        // The roots are the same in every profile.
        for (const Root& root : Roots) folders.push_back({std::string(root.shown), 0});
        return;
    }
    for (auto& folder : tree) folders.push_back(std::move(folder.item));
}

bool Firefox_Runs(const Store_Context&, const std::string& places_path) { return Firefox_Profile_In_Use(places_path); }

std::string Firefox_Entry(const Store_Context&, const Bookmark_State& state) {
    return Firefox_Url_Form(state.Bookmark_URL) + " " + state.Bookmark_Description;
}

void Save_To_Firefox(Store_Context& context, Bookmark_State& state, const std::string& entry, Profile_Check in_use) {
    state.Write_Failed = false;
    const std::string& file = state.Current_File;
    if (Refuses_Url(context, state, entry, file)) return;  // not held either: it could never be written
    if (!state.Use_Holding_File && in_use(file)) {
        if (!context.Options.Use_Holding_For_Netscape) return Refuse_In_Use(context, state, Bookmark_Words, file);
        if (!platform::Ask(context.Dialogs,
                           Running_Text(Bookmark_Words, file) +
                               "Save bookmark in holding file? Markstow will add this bookmark to your Firefox "
                               "bookmark database once you close Firefox",
                           platform::Icon::Exclamation, {}, platform::help::Netscape_Running)) {
            state.Write_Failed = true;
            return;
        }
        state.Use_Holding_File = true;
    }
    if (state.Use_Holding_File) {
        Hold_Bookmark(context, formats::Firefox, entry, file, Chosen_Folder(state));
        state.Use_Holding_File = false;
        state.Holding_Timer_Enabled = true;
        return;
    }
    Write_URL_to_Firefox(context, state, entry, file, Chosen_Folder(state));
}

void Write_URL_to_Firefox(Store_Context& context, Bookmark_State& state, const std::string& entry,
                          const std::string& file, const Folder_Choice& folder) {
    state.Write_Failed = false;
    if (Refuses_Url(context, state, entry, file)) return;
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
    Read_Places(state.Current_File, [&](sqlite3* db) {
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

std::string Firefox_Format_Problem(std::string_view bytes) {
    if (bytes.size() < 100 || bytes.substr(0, Sqlite_Header.size()) != Sqlite_Header)
        return "is not Firefox's places.sqlite: it is no SQLite database";
    // Looked into as a copy in memory; the copy reads as a rollback-journal
    // database, since memory holds no write-ahead log.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!copy) return "cannot be looked into: out of memory";
    std::memcpy(copy, bytes.data(), bytes.size());
    copy[18] = copy[19] = 1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
        sqlite3_free(copy);
        sqlite3_close_v2(db);
        return "cannot be looked into: SQLite cannot start";
    }
    std::string problem;
    try {
        const int rc = sqlite3_deserialize(db, "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                                           static_cast<sqlite3_int64>(bytes.size()),
                                           SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
        if (rc != SQLITE_OK) throw Sqlite_Failure{rc, sqlite3_errmsg(db)};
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

}  // namespace stores
