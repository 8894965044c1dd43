#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/processes.h"

namespace stores {

// Firefox keeps its places database to itself while it runs (exclusive
// locking, the log's index in its own memory), so a reader then looks at the
// database as its file and its write-ahead log hold it, put together in
// memory. Nothing is written to disk: a reader stopped by a signal leaves no
// copy of the user's history behind. SQLite's own ways to read a file another
// connection holds do not serve: "immutable" reads the file alone, without the
// log that holds Firefox's newest bookmarks, and "nolock" reads the log without
// a guard against Firefox rewriting the file meanwhile. Both files are read
// whole instead, again when either changed meanwhile, and the log's committed
// pages laid over the file's, as SQLite lays them.

// The file's bytes with the pages of the log's committed transactions written
// over them, as SQLite itself reads the two. Frames after the last commit,
// frames left from an earlier round of the log (other salts) and frames whose
// checksum fails are no part of the database; a log whose header is not
// valid holds nothing.
std::string Places_With_Log(std::string file, std::string_view log);

// The database at `path` with its log, read into memory as one image; nothing
// when either file kept changing while it was read, since an image taken then
// may mix two moments. A missing database throws core::Run_Error.
std::optional<std::string> Read_Places_Image(const std::string& path);

// Earlier versions read such a database from a copy in a folder
// "markstow-places-XXXXXX" among the temporary files, which stayed there when
// they were killed mid-read. Removes those of this user that no process holds
// a file of open and that have not changed for a minute.
void Remove_Stale_Places_Copies(const std::string& temp_folder, const platform::Processes& processes);

}  // namespace stores
