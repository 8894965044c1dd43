#pragma once

#include <string>

#include "stores/bookmark_state.h"
#include "stores/folder_choice.h"
#include "stores/store_context.h"

namespace stores {

// The counted "Opera Hot List Version 1.0" layout: every folder and item block
// announces how many blocks or lines follow it. Files of any other version are
// refused with core::Err_Invalid_File_Format and never rewritten.

// Appends one folder per folder block, in file order, at level 0; the unnamed
// folder is listed as "Top level of listing".
void Read_opera_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders);

// Adds the entry: an item block (name, line count, lines) as the last item of
// the chosen `folder` (two folder blocks may share a name), or, when its name is
// " ", a folder block (name, "0") as the last
// top-level folder; the counts are rewritten to match. A folder not in the file
// or an entry that does not form one block is refused (Write_Failed).
void Write_URL_to_Opera(Store_Context& context, Bookmark_State& state, const std::string& entry,
                        const std::string& file, const Folder_Choice& folder);

// Adds an empty folder named `name` after the last folder of Current_File.
void Add_Opera_Folder(Store_Context& context, Bookmark_State& state, const std::string& name);

// True when an item line equals Bookmark_URL and the user declined to add it again.
bool Duplicate_Opera_URL(Store_Context& context, Bookmark_State& state);

// The empty hot list: one unnamed folder without items. The title is not used.
int Create_New_Opera_File(Store_Context& context, const std::string& path, const std::string& title);

}  // namespace stores
