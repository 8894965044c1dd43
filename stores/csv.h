#pragma once

#include <string>
#include <string_view>

#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// A CSV list: the header row "URL","Name","Description", then one row per
// bookmark. Fields are quoted as RFC 4180 says, so commas and quotes are kept.
// A list whose first row names its columns (a cell "url", "title" or "name",
// "description", "note", "excerpt" or "comment", ignoring case and surrounding
// blanks) gets each field under its own column; a list without such a row
// holds URL, name, description.

// The bookmark row: URL, name and description, each quoted with its quotes doubled.
std::string CSV_Row(std::string_view url, std::string_view name, std::string_view description);

// Appends the row at the end of Current_File with the file's own line ending,
// every byte before it kept, its fields moved under the columns the header row
// names (the list's other columns left empty). Without the name split the
// description is the display text and goes under the title column (else the
// description column); with it, the name goes under the title column and the
// description under the description column; a list with the header row this
// store writes takes the row as it is. A field the list has no column for is
// not written, and the user is told so. A row that is not one complete
// CSV record is refused (Write_Failed); so is a file that ends inside a quoted
// field, and one whose header row names no URL column.
void Write_URL_to_CSV(Store_Context& context, Bookmark_State& state, const std::string& entry);

// True when a row's URL field (the first, or the one the header row names)
// equals Bookmark_URL and the user declined to add it again.
bool Duplicate_CSV_URL(Store_Context& context, Bookmark_State& state);

// The new list: its header row. The title is not used.
int Create_New_CSV_File(Store_Context& context, const std::string& path, const std::string& title);

}  // namespace stores
