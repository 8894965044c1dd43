#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "stores/bookmark_state.h"
#include "stores/browser_locks.h"
#include "stores/folder_choice.h"
#include "stores/store_context.h"
#include "stores/store_procedures.h"

// The bookmark file of a Chromium-family browser profile ("Bookmarks": JSON
// with the roots bookmark_bar, other and synced, and any a browser adds beside
// them: Vivaldi's "trash", Opera's "custom_root" object holding its speed dial,
// trash and other folders). The browser checks the file
// against its checksum and writes it anew from its memory while it runs, so a
// change keeps every key it does not make, recomputes the checksum, and waits
// (or is refused) while a browser runs on the profile.
namespace stores {

// The browsers that share the format, by the folder of their user data under
// the user's configuration folder ($XDG_CONFIG_HOME, ~/.config); a profile is a
// folder in it ("Default", "Profile 1") that holds "Bookmarks".
struct Chromium_Browser {
    std::string_view user_data;
    std::string_view name;
};
inline constexpr std::array<Chromium_Browser, 14> Chromium_Browsers{{
    {"chromium", "Chromium"},
    {"google-chrome", "Google Chrome"},
    {"google-chrome-beta", "Google Chrome Beta"},
    {"google-chrome-unstable", "Google Chrome Dev"},
    {"BraveSoftware/Brave-Browser", "Brave"},
    {"BraveSoftware/Brave-Browser-Beta", "Brave Beta"},
    {"BraveSoftware/Brave-Browser-Nightly", "Brave Nightly"},
    {"microsoft-edge", "Microsoft Edge"},
    {"microsoft-edge-beta", "Microsoft Edge Beta"},
    {"microsoft-edge-dev", "Microsoft Edge Dev"},
    {"vivaldi", "Vivaldi"},
    {"vivaldi-snapshot", "Vivaldi Snapshot"},
    {"opera", "Opera"},
    {"chromium-browser", "Chromium"},
}};

// The checksum the browser stores beside the bookmarks: the hex digest of, for
// each node of every root in tree order, its id, its title as UTF-16LE, then
// "url" and the URL for a bookmark or "folder" for a folder. The roots come in
// the file's key order (those in an object of roots, such as Opera's
// "custom_root", in its own key order); keys of "roots" that hold no node do not
// count. `document` is the file's JSON text; `sha256` picks the digest of the
// "checksum_sha256" key over the MD5 of "checksum". Nothing when the text is no
// bookmark file.
std::optional<std::string> Chromium_Checksum(std::string_view document, bool sha256 = false);

// The name of the browser that runs on the profile of the bookmark file at
// `path` (its lock is in the file's folder or the one above it), or nothing.
// A lock taken on another computer counts as running: its process cannot be
// seen from here, and that browser would overwrite the file all the same.
std::optional<std::string> Chromium_Running_On(const std::string& path, const platform::Processes& processes);
// The browser running on the profile with no bridge to file through
// (stores/browser_bridge.h), or nothing: Chromium_Program's check.
std::optional<std::string> Chromium_Runs(const Store_Context& context, const std::string& path);

// Whether the file holds a node written from the held entry: its type, name,
// address and date added, to the microsecond, are the entry's.
bool Chromium_Holds(const Store_Context& context, const std::string& entry, const std::string& path);

// Places the entry (a node as Chromium_Procedures.Entry makes it: JSON on one
// line, without id and guid) first or last in the chosen folder of that name
// (its occurrence, ignoring case, in the order the folder list shows them), as
// New_Bookmarks_First says; the standard roots may also be named by their
// English titles. Gives it an id above every id of every root and a new guid,
// updates the folder's date_modified and the checksum, and keeps every other
// key, under the file's lock. A folder not in the file is refused with
// Write_Failed set; a file that is no bookmark file, or does not match its
// checksum, throws core::Run_Error (Err_Invalid_File_Format) and is left as it
// was. While a browser runs on the profile and its bridge answers, the entry
// goes through the bridge instead, into the same folder of the browser's tree.
void Write_URL_to_Chromium(Store_Context& context, Bookmark_State& state, const std::string& entry,
                           const std::string& file, const Folder_Choice& folder);

// Microseconds since 1601-01-01 UTC, as the browser dates its nodes.
std::string Chromium_Time(std::int64_t unix_time);

}  // namespace stores
