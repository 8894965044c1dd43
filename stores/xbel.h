#pragma once

#include <string>
#include <string_view>

#include "stores/bookmark_state.h"
#include "stores/folder_choice.h"
#include "stores/store_context.h"
#include "stores/store_procedures.h"

namespace stores {

// The XML Bookmark Exchange Language: folders (<folder> with a <title>),
// bookmarks (<bookmark href> with <title> and <desc>) and separators, nested in
// one <xbel> element. A write inserts its element as text and leaves every other
// byte of the file as it was, metadata blocks included; a file that is not
// well-formed XML in UTF-8 with an <xbel> root is refused and never rewritten.

// Appends the folders that have a title, in file order; a folder's level is the
// number of folders around it (the top level's folders are at 0).
void Read_XBEL_Folders(Store_Context& context, const Bookmark_State& state, Folder_List& folders);

// Inserts the entry (elements on lines separated by CR LF, the first and the
// last line at the level of the folder's children, the lines between one step
// deeper) as the first or last child of `folder`, as New_Bookmarks_First says.
// The folder is the chosen one of those whose title equals its name ignoring
// case, in listing order; the top entry
// names the <xbel> element itself. Lines take the file's own line ending and
// the indentation of the folder's children. A folder not in the file, or an
// entry that is not UTF-8 or not well-formed in the file, is refused with a
// message and Write_Failed, leaving the file as it was. `what` names the
// entry in such a message ("URL", "Folder", "Separator").
void Write_URL_to_XBEL(Store_Context& context, Bookmark_State& state, const std::string& entry, const std::string& file,
                       const Folder_Choice& folder, std::string_view what = "URL");

// Adds an empty folder named `name` inside Current_Section.
void Add_XBEL_Folder(Store_Context& context, Bookmark_State& state, const std::string& name);

// Adds a <separator/> where a bookmark would go in Current_Section.
void Add_XBEL_Separator(Store_Context& context, Bookmark_State& state);

// True when a bookmark's href equals Bookmark_URL and the user declined to add it again.
bool Duplicate_XBEL_URL(Store_Context& context, Bookmark_State& state);

// The empty document: declaration, doctype and an <xbel> element holding the
// title (none when the title is blank).
int Create_New_XBEL_File(Store_Context& context, const std::string& path, const std::string& title);

// Text as XML character data or a double-quoted attribute value: markup
// characters and line breaks as references; characters XML 1.0 cannot hold
// (controls other than tab and line breaks, U+FFFE, U+FFFF) are left out.
std::string Escape_XML_Text(std::string_view text);

}  // namespace stores
