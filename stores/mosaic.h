#pragma once

#include <string>

#include "platform/clock.h"
#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// The NCSA Mosaic hotlist: INI-style menus ("Menu_Name=" lines) holding
// numbered items "Item<n>=<value>"; a bookmark's value is
// description,URL,date time. The menu a bookmark or folder goes into must be in
// the file: otherwise the save is refused (Write_Failed) and the file kept.

// The date and time of a bookmark value and of the new-file comment:
// "09-Mar-97 14:05:09" (two-digit year, English month name, 24-hour clock).
std::string Mosaic_Date_Time(const platform::Calendar_Time& when);

// Appends the top-level menu's name, then every other menu name in file order.
void Read_Mosaic_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders);

// Adds "Item<n>=" + entry to the menu named Current_Section, first or last as
// New_Bookmarks_First says, renumbering that menu's items from 0. A description
// holding a comma or a line break is refused (Write_Failed).
void Write_URL_to_Mosaic(Store_Context& context, Bookmark_State& state, const std::string& entry);

// Adds a submenu "[UserMenu<k>]" named `name` at the end of the file and a
// reference item "MENU,UserMenu<k>" to it in the menu Current_Section; k is the
// number of menus, raised past any "[UserMenu<k>]" section the file already has.
void Add_Mosaic_Header(Store_Context& context, Bookmark_State& state, const std::string& name);

// True when an item's URL (between its first and second comma) equals
// Bookmark_URL and the user declined to add it again.
bool Duplicate_Mosaic_URL(Store_Context& context, Bookmark_State& state);

// The new hotlist: two comment lines, a blank and the top-level menu "Top Level".
int Create_New_Mosaic_File(Store_Context& context, const std::string& path, const std::string& title);

}  // namespace stores
