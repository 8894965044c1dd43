#pragma once

#include <string>

#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// The WebSurfer hotlist: sections headed ["name"], each a run of indented
// entries "description","URL" (and <"folder"> references) ended by a blank
// line. An entry always lands in the chosen section; a section that is not in
// the file refuses the save (Write_Failed).

// Appends every section name in file order.
void Read_Websurfer_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders);

// Places eight blanks + entry in the section Current_Section: directly after
// its header with New_Bookmarks_First, else last, before the blank line or
// header that ends it. An entry holding a quote of its own, a "[" or a line
// break is refused.
void Write_URL_to_Websurfer(Store_Context& context, Bookmark_State& state, const std::string& entry);

// Puts a reference <"name"> into Current_Section like an entry and appends the
// new section ["name"] after a blank line at the end of the file.
void Add_Websurfer_Header(Store_Context& context, Bookmark_State& state, const std::string& name);

// True when an entry's URL equals Bookmark_URL and the user declined to add it again.
bool Duplicate_Websurfer_URL(Store_Context& context, Bookmark_State& state);

// The new hotlist: the single root section ["Sections"].
int Create_New_Websurfer_File(Store_Context& context, const std::string& path, const std::string& title);

}  // namespace stores
