#pragma once

#include <string>
#include <string_view>

#include "stores/bookmark_state.h"
#include "stores/folder_choice.h"
#include "stores/store_context.h"

namespace stores {

// The holding file (Store_Context::Holding_File): a bookmark saved while the
// program that owns its bookmark file runs, and would write that file anew from
// its memory, waits there and is written once that program has closed.
//
// One record a line. A Netscape bookmark waits as `file||folder||entry`, as it
// always has, so holding files of earlier versions flush as before; a bookmark
// of any other format, or one for a folder that is not the first of its name,
// waits as `||format||file||folder||entry` (a record whose file is empty names
// its format next; the format is followed by "#" and the occurrence, see
// Folder_Choice, for a folder that is not the first of its name). `entry` is
// the text the format's writer takes, on one line. A format's held bookmarks
// are written by the Running_Program its row names (stores/running_program.h).

// Appends a record to the holding file (made, with its folder, when missing),
// under the holding file's lock. Line breaks in the entry become blanks.
void Hold_Bookmark(Store_Context& context, std::string_view format, const std::string& entry, const std::string& file,
                   const Folder_Choice& folder);

enum class Flush_Scope {
    Every_Record,        // write them all now
    Where_Program_Gone,  // a record whose program still runs stays held
};

// Writes the held bookmarks into their files in the order they were held. A
// record that cannot be placed (its file or folder is gone, a format this
// version does not know) stays held and the user is told why, once the lock
// is released: no message waits for an answer while others wait for the lock.
// The holding file goes once it is empty. Holds the holding file's lock from
// its read to its last rewrite, so a bookmark held meanwhile is neither lost
// nor written twice. Each record is marked in the holding file before its
// write and goes from it right after, so a flush killed at any point leaves
// every record either held or written once.
// True when some record stays held because its program runs.
bool Flush_Holding(Store_Context& context, Bookmark_State& state, Flush_Scope scope);

enum class Holding_Tick { Still_Holding, Flushed };
// One retry of the holding file: writes every held bookmark whose program has
// closed. Still_Holding while any waits for a running program: the caller keeps
// its timer and shows Holding_Status; Flushed tells it to stop the timer.
Holding_Tick Holding_File_Tick(Store_Context& context, Bookmark_State& state);

// The status-bar text while bookmarks are held: "Holding Netscape Bookmark(s)",
// with the names of the formats the holding file holds bookmarks for.
std::string Holding_Status(const Store_Context& context);

}  // namespace stores
