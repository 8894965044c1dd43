#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/file_list.h"
#include "settings/settings_store.h"
#include "stores/bookmark_state.h"
#include "stores/registered_files.h"
#include "stores/store_context.h"

namespace stores {

// Where the installed browsers' files are looked for. A finder left empty finds
// nothing.
struct Discovery_Sources {
    // Holds WIN.INI; none when there is no Windows folder.
    std::optional<std::string> Windows_Dir;
    // The 32-bit Netscape's bookmark file and its new-bookmark folder.
    std::function<void(std::string& path, std::string& folder)> Find_Netscape_Files_32;
    // The 16-bit Internet Explorer hotlist.
    std::function<std::string()> Find_Internet_Explorer_16_File;
    // The stores of today's browsers' default profiles (Find_Browser_Profiles).
    std::function<std::vector<settings::Registered_File>()> Find_Browser_Profiles;
};

// The format a registered row's stored text names: blank means Netscape, and
// the older "Cserve" is Compuserve.
std::string Stored_Format(const std::string& text);

// Loads the registered files of "Bookmark List" into `files` (from File 0 up to
// the first index without a file), reporting and dropping the files that cannot
// be opened; on the first run (no "File 0" at all) registers the browsers' files
// found; sets context.Discovered and the state's current file, folder and
// format; rewrites the list in the store. Bookmarks waiting in the holding
// file set Holding_Timer_Enabled (and the result), so the caller arms the
// retry timer.
bool Find_Bookmark_Files(Store_Context& context, settings::Settings_Store& store, const Discovery_Sources& sources,
                         Registered_Files& files, Bookmark_State& state);

}  // namespace stores
