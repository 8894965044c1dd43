#pragma once

#include <string>

#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// Recomputes Format_Flags from Current_Format. An unknown format is shown as
// "Unknown File Format - " + name and refused (false); flags are then 0.
bool Set_Format_Flags(Store_Context& context, Bookmark_State& state);

enum class Headers_Result { Listed, Nothing_To_List, File_Missing };

// Rebuilds the folder list of the current file. A single-file store whose file
// cannot be opened is reported ("... cannot be found and will be removed from
// Markstow.") and File_Missing tells the caller to unregister it.
Headers_Result Read_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders);

// Assembles the current format's entry text and hands it to its store. While
// the program of the format (its row's Running_Program) runs on the file with
// no bridge to file through, asks first whether the bookmark may wait in the
// holding file, and holds it there (Use_Holding_File: the user agreed already)
// or refuses it. Write_Failed tells whether it was refused (the user was told why).
void Write_URL_to_Bookmark(Store_Context& context, Bookmark_State& state);

// The entry text the current format's store receives (empty for the stores that
// work from the state itself).
std::string Entry_Text(const Store_Context& context, const Bookmark_State& state);

// True when the URL is already stored and the user declined to add it again.
bool Is_Duplicate_URL(Store_Context& context, Bookmark_State& state);

// Writes the empty document of the format to a new file: 0, or the error number.
int Create_New_Bookmark_File(Store_Context& context, const std::string& path, const std::string& title,
                             const std::string& format);

// Adds an empty folder named `name` inside Current_Section; Write_Failed.
void Add_Header(Store_Context& context, Bookmark_State& state, const std::string& name);

// Adds a separator where a bookmark would go (formats with Flag_Add_Separator).
void Add_Separator(Store_Context& context, Bookmark_State& state);

}  // namespace stores
