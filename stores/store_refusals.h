#pragma once

#include <string>
#include <string_view>

#include "core/run_error.h"
#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// The error (core::Err_Invalid_File_Format) that refuses an operation on a
// malformed store (a count that is not a number, a file cut short, another
// version of the format); `problem` says what
// is wrong, and the file is named in the detail.
core::Run_Error Invalid_File_Format(const std::string& path, const std::string& problem);

// The folder the entry should go into is not in the file: tells the user and
// sets Write_Failed. The file is left as it was.
void Refuse_Missing_Folder(Store_Context& context, Bookmark_State& state, const std::string& folder);

// The entry holds text the format cannot store: "<what> cannot be added to
// <path>:" and the reason on the next line. Sets Write_Failed.
void Refuse_Entry(Store_Context& context, Bookmark_State& state, std::string_view what, const std::string& path,
                  std::string_view reason);

// When Current_File is missing or its folder is: "<kind> Hotlist File cannot be
// opened" (or "cannot be found") and the path, Write_Failed set, and true.
bool Refuse_Missing_Hotlist(Store_Context& context, Bookmark_State& state, std::string_view kind);

// A new bookmark file could not be made: "Bookmark File cannot be created" and the path.
void Refuse_New_File(platform::Dialogs& dialogs, const std::string& path);

// Asks "Add the duplicate URL?" after the found-text; true when the user declined.
bool Declines_Duplicate(Store_Context& context, const std::string& found_text);

// Runs a writer's body; a failure escaping it (a file that cannot be read or
// written, a malformed store) leaves Write_Failed set for the caller.
template <class Body>
void Failing_On_Error(Bookmark_State& state, Body&& body) {
    try {
        body();
    } catch (...) {
        state.Write_Failed = true;
        throw;
    }
}

// True when the text holds a carriage return or a line feed.
bool Holds_Line_Break(std::string_view text);

}  // namespace stores
