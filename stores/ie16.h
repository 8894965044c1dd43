#pragma once

#include <optional>
#include <string>

#include "platform/ini_files.h"
#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// The 16-bit browser's hotlist: one HTML file, one link line per bookmark, no
// folders and no duplicate check.

// The hotlist named by "Iexplore.ini" (found in the Windows folder ignoring
// case), section "Main", key "Hotlist_File" or else "Favorite_File", as a path
// inside the Windows folder; "" when there is no Windows folder, no INI file
// or no key. Each part of the name is matched ignoring case, as Windows does.
std::string Find_Internet_Explorer_16_File(const platform::Ini_Files& ini_files,
                                           const std::optional<std::string>& windows_folder);

// Inserts the entry line directly before the first line holding a link
// (New_Bookmarks_First), or after the last line of the file.
void Write_URL_to_Internet_Explorer_16(Store_Context& context, Bookmark_State& state, const std::string& entry);

}  // namespace stores
