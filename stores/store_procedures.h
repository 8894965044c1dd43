#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// How much of a file a store's Format_Problem needs to see.
enum class Format_Check_Extent {
    Whole_File,  // the check parses the document (JSON, XML, a database) or looks at every line
    Head,        // the check looks only at how the file starts: its first Format_Check_Head_Bytes
};

// What a check of the head of a file is given: room for any prologue a
// program writes before its first bookmark.
inline constexpr std::size_t Format_Check_Head_Bytes = 64 * 1024;

// What one format's store provides to the dispatch. A missing procedure means
// the format has no such operation.
struct Store_Procedures {
    // Appends the file's folders in file order (never clears the list). False
    // when the store itself is gone: the reader has said so, and the caller
    // unregisters it.
    bool (*Read_Folders)(Store_Context&, const Bookmark_State&, Folder_List&) = nullptr;
    // Places the entry text in Current_File under Current_Section; sets
    // Write_Failed and tells the user when it refuses.
    void (*Write_Entry)(Store_Context&, Bookmark_State&, const std::string& entry) = nullptr;
    // True when Bookmark_URL is stored already and the user declined to add it again.
    bool (*Duplicate)(Store_Context&, Bookmark_State&) = nullptr;
    // Writes the empty document: 0, or the error number.
    int (*Create_New)(Store_Context&, const std::string& path, const std::string& title) = nullptr;
    // Adds an empty folder `name` inside Current_Section; Write_Failed.
    void (*Add_Folder)(Store_Context&, Bookmark_State&, const std::string& name) = nullptr;
    // The entry text Write_Entry receives for the bookmark in the state; a
    // store without one works from the state itself.
    std::string (*Entry)(const Store_Context&, const Bookmark_State&) = nullptr;
    // Why an existing file, given as its bytes, is no file this store can work
    // with, in the words that follow its path ("is empty: ..."); "" when it is
    // one. Registration refuses such a file. Missing: any file will do.
    std::string (*Format_Problem)(std::string_view bytes) = nullptr;
    // Adds a separator where a bookmark would go in Current_Section; Write_Failed.
    void (*Add_Separator)(Store_Context&, Bookmark_State&) = nullptr;
    // What Format_Problem is given (File_Format_Problem below reads it): a
    // large file whose check needs only its head is not read twice.
    Format_Check_Extent Format_Check = Format_Check_Extent::Whole_File;
};

struct Format_Row;

// The format's check of the existing file at `path` (stores/format_check.cpp),
// given as much of the file as the check needs: the problem, "" when the store
// can work with the file or the format has no check, and nothing when the file
// does not exist. Failing to read it throws core::Run_Error.
std::optional<std::string> File_Format_Problem(const Format_Row& row, const std::string& path);

// A reader for the contract from one that lists whatever it finds.
template <void (*Reader)(Store_Context&, const Bookmark_State&, Folder_List&)>
bool Always_Listed(Store_Context& context, const Bookmark_State& state, Folder_List& folders) {
    Reader(context, state, folders);
    return true;
}

extern const Store_Procedures Netscape_Procedures;
extern const Store_Procedures Opera_Procedures;
extern const Store_Procedures Mosaic_Procedures;
extern const Store_Procedures Compuserve_Procedures;
extern const Store_Procedures Websurfer_Procedures;
extern const Store_Procedures CSV_Procedures;
extern const Store_Procedures IE16_Procedures;
extern const Store_Procedures IE_Favorites_Procedures;
extern const Store_Procedures WS_FTP_Procedures;
extern const Store_Procedures FTP_Explorer_Procedures;
extern const Store_Procedures XBEL_Procedures;
extern const Store_Procedures Firefox_Procedures;
extern const Store_Procedures Chromium_Procedures;

}  // namespace stores
