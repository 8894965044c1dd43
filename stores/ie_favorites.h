#pragma once

#include <string>

#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// The Favorites folder named in the registry, ending with "/", or empty when the
// registry names none or it is not a folder.
std::string Find_Internet_Explorer_File(Store_Context& context);

// Appends every sub-folder of the Favorites folder Current_File, depth first,
// each followed by its own sub-folders, siblings sorted ignoring case; the text
// is the path relative to the Favorites folder with "/" between folders, the
// level 0 for a direct sub-folder. A Favorites folder that is gone is reported
// ("Favourites folder ... cannot be found and will be removed from Markstow.")
// and false tells the caller to unregister it.
bool Read_Internet_Explorer_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders);

// Lists the sub-folders of `folder` (relative to the Favorites folder `root`,
// which ends with "/"; empty for the root itself) at `level` and below.
void Dir_Scan(const std::string& root, const std::string& folder, int level, Folder_List& folders);

// The folder a shortcut of the current section goes into: the Favorites folder,
// then the section and "/" unless it is "In Favorites Folder".
std::string Shortcut_Folder(const Bookmark_State& state);

// True when the description may name a shortcut in the current folder; else its
// message has been shown. A description can never leave the chosen folder: "/"
// and "\" are refused, and so is a leading ".".
bool Validate_Internet_Explorer(Store_Context& context, const Bookmark_State& state, const std::string& description);

// True when a shortcut of that name exists and the user declined to overwrite it.
bool Duplicate_Internet_Explorer(Store_Context& context, Bookmark_State& state);

// Writes the shortcut file of Bookmark_URL named by Bookmark_Description into the
// current folder. A shortcut of the same name is replaced only when the user
// says Yes to replacing it; No keeps it and sets Write_Failed. A folder that is
// gone or not inside the Favorites folder, or a file that cannot be written
// (also one that appeared after the user was asked), is reported and sets
// Write_Failed.
void Write_URL_to_Internet_Explorer(Store_Context& context, Bookmark_State& state);

// The shortcut file's text for this moment.
std::string Internet_Shortcut_Text(const platform::Clock& clock, const std::string& url);

// Makes the folder `name` directly inside the Favorites folder; an existing
// folder of that name, or a name that is not one folder's name, is refused with
// a message and Write_Failed.
void Add_Internet_Explorer_Folder(Store_Context& context, Bookmark_State& state, const std::string& name);

}  // namespace stores
