#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/processes.h"
#include "stores/bookmark_state.h"
#include "stores/folder_choice.h"
#include "stores/store_context.h"
#include "stores/store_procedures.h"

namespace stores {

// Firefox's bookmarks live in its profile's places.sqlite, written here through
// SQLite in one transaction per change, never byte by byte.

// The schema versions (PRAGMA user_version) this store writes: Firefox 115 ESR
// (74) to Firefox 145 (83). Others may keep columns it does not know of.
inline constexpr int Firefox_Oldest_Schema = 74;
inline constexpr int Firefox_Newest_Schema = 86;

// How the folder list names the roots new bookmarks can go under, in the order
// Firefox shows them; their folders follow each, one level in.
inline constexpr std::string_view Firefox_Menu = "Bookmarks Menu";
inline constexpr std::string_view Firefox_Toolbar = "Bookmarks Toolbar";
inline constexpr std::string_view Firefox_Other = "Other Bookmarks";  // where Firefox itself adds them
inline constexpr std::string_view Firefox_Mobile = "Mobile Bookmarks";

// Whether Firefox holds the profile the database is in: its "lock" link names
// a live process that may have made it, or another process holds
// ".parentlock" locked.
bool Firefox_Profile_In_Use(const platform::Processes& processes, const std::string& places_path);
using Profile_Check = bool (*)(const platform::Processes& processes, const std::string& places_path);
// "Firefox" while it holds the profile with no bridge to file through
// (stores/browser_bridge.h), else nothing: Firefox_Program's check.
std::optional<std::string> Firefox_Runs(const Store_Context& context, const std::string& places_path);

// Whether the database holds a bookmark of the held entry's address and title.
bool Firefox_Holds(const Store_Context& context, const std::string& entry, const std::string& places_path);

// The folders, read from the database, or while Firefox holds it from its
// image in memory (the file with its write-ahead log), which leaves no copy on disk.
void Read_Firefox_Folders(Store_Context& context, const Bookmark_State& state, Folder_List& folders);

// The entry of the bookmark in the state: the URL as Firefox stores it (which
// holds no blank), a blank, and the title (Bookmark_Description).
std::string Firefox_Entry(const Store_Context& context, const Bookmark_State& state);

// Places the entry first or last in the chosen folder of the database (of those
// with its name, the one at its occurrence in the folder list), as the options
// say, with no question asked: the store's writer and the holding file's (the
// dispatch asked about a running Firefox, stores/running_program.h). While
// Firefox holds the profile and its bridge answers, the entry goes through the
// bridge. A folder that is not there, or a database Firefox keeps locked, is
// told and sets Write_Failed; a
// database this store does not write (another schema, corrupt, read-only)
// throws core::Run_Error; a URL Firefox would refuse is told and sets
// Write_Failed. Titles are cut as Firefox cuts them (Firefox_Title). Another
// writer (another Markstow, or any program) is waited for up to
// core::Lock_Wait(), then core::Run_Error says the database is busy; a full
// disk throws core::Run_Error as it does for any file. Nothing is written on
// any refusal.
void Write_URL_to_Firefox(Store_Context& context, Bookmark_State& state, const std::string& entry,
                          const std::string& file, const Folder_Choice& folder);

void Add_Firefox_Folder(Store_Context& context, Bookmark_State& state, const std::string& name,
                        Profile_Check in_use = Firefox_Profile_In_Use);
void Add_Firefox_Separator(Store_Context& context, Bookmark_State& state,
                           Profile_Check in_use = Firefox_Profile_In_Use);

// True when Bookmark_URL is bookmarked already (outside the tags) and the user
// declined to add it again. A database Firefox keeps locked cannot be looked
// into: the writer then refuses or holds the entry.
bool Duplicate_Firefox_URL(Store_Context& context, Bookmark_State& state);

// Why the bytes are no places database this store can write to, or "".
std::string Firefox_Format_Problem(std::string_view bytes);

}  // namespace stores
