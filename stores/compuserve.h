#pragma once

#include <string>

#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// The CompuServe Mosaic hotlist: a "Hotlist" and nested "Sublist" lists, each
// a name line and a block between "{" and "}", holding items of three lines
// ("Item", description, URL). The two lines after "Item" are always data, so a
// description that starts with "{" or "Sublist" stays a description.

// Appends every list name in file order (nothing for a file without lists).
void Read_Compuserve_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders);

// Places the entry (lines separated by CR LF) in the list named
// Current_Section: first in its block or last, after its sublists. A list that
// is not in the file, or an item whose lines hold a line break, is refused
// (Write_Failed).
void Write_URL_to_Compuserve(Store_Context& context, Bookmark_State& state, const std::string& entry);

// Adds an empty list `name`: the file's first list after its "Hotlist" line, or
// a "Sublist" placed in Current_Section like a bookmark.
void Add_Compuserve_Header(Store_Context& context, Bookmark_State& state, const std::string& name);

// True when an item's URL equals Bookmark_URL and the user declined to add it again.
bool Duplicate_Compuserve_URL(Store_Context& context, Bookmark_State& state);

// The new hotlist: the single line "Hotlist".
int Create_New_Compuserve_File(Store_Context& context, const std::string& path, const std::string& title);

}  // namespace stores
