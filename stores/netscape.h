#pragma once

#include <string>
#include <string_view>

#include "stores/bookmark_state.h"
#include "stores/folder_choice.h"
#include "stores/holding.h"
#include "stores/store_context.h"

namespace stores {

// The folder name of a header line ("<H3 ...>name</H3>"), decoded and trimmed,
// or " " when the line holds none.
std::string Search_for_Header(std::string_view line);

// Every folder header of the file, at the depth of the lists around it, its
// name in UTF-8 whatever charset the file declares.
void Read_Netscape_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders);

// Places the entry (lines separated by CR LF) in the chosen folder (of those
// with its name, the one at its occurrence in file order): first or last in
// the list that follows its header, as the options say, wherever the file
// breaks its lines (Netscape_Placement). In a file whose top level has no <DL>
// around it, the top level's first place is before its first item and its
// last is before the page's closing tag (or the end of the file). The entry is
// written in the charset the file declares. A folder that is not in the file,
// or one whose place is not certain (no list follows its header, or its list
// never ends), refuses the entry, tells the user, sets Write_Failed and leaves
// the file as it was.
void Write_URL_to_Netscape(Store_Context& context, Bookmark_State& state, const std::string& entry,
                           const std::string& file, const Folder_Choice& folder);

void Add_Netscape_Header(Store_Context& context, Bookmark_State& state, const std::string& name);

// Looks at the first anchor of every item (<DT>) of the file, read in its
// charset, for Bookmark_URL as given or as it would be written.
bool Duplcate_Netscape_URL(Store_Context& context, Bookmark_State& state);

// Whether a Netscape program runs at all.
bool Netscape_Process_Running(const Store_Context& context);
// Whether `file` is the installed Netscape's own file, the one it rewrites.
bool Is_Netscape_File(const Store_Context& context, const std::string& file);
// Whether Current_File is the installed Netscape's own file and Netscape runs.
bool Is_Netscape_Running(const Store_Context& context, const Bookmark_State& state);

// The installed Netscape's bookmark file and the folder it adds new bookmarks to.
void Find_Netscape_Files_32(Store_Context& context, std::string& path, std::string& folder);

int Create_New_Netscape_File(Store_Context& context, const std::string& path, const std::string& title);

// The holding file (stores/holding.h) for Netscape bookmarks: one waits there
// while Netscape runs (Netscape_Program, stores/running_program.h).
void Write_URL_to_Netscape_Holding(Store_Context& context, const std::string& entry, const std::string& file,
                                   const Folder_Choice& folder);
// Moves every held bookmark, of any format, into its file. A record that cannot
// be placed (its file or folder is gone) stays held; the holding file goes once
// it is empty.
void Flush_Netscape_Holding(Store_Context& context, Bookmark_State& state);

// One retry of the holding file (Holding_File_Tick): flushes the bookmarks
// whose program has closed. The caller stops its timer on Flushed and shows
// Holding_Status otherwise.
Holding_Tick Netscape_Holding_Tick(Store_Context& context, Bookmark_State& state);

// Whether the file holds the held entry: its address and its date (the
// hold's, to the second, which tells it from an older bookmark of that address).
bool Netscape_Holds(const std::string& entry, const std::string& file);

}  // namespace stores
