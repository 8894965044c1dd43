#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_store.h"
#include "settings/start_up.h"
#include "stores/store_context.h"

namespace stores {

using Registered_Files = std::vector<settings::Registered_File>;

// One choice of the file tab's format buttons: what registering a file of that
// format stores and how its file is asked for.
struct Format_Choice {
    int Index;
    std::string_view Caption;
    std::string_view Format;
    std::string_view Default_Folder;  // stored for the new row
    // The open-file dialog; an empty title means the format asks for no file.
    std::string_view Filter;
    std::string_view Dialog_Title;
    std::string_view Default_Extension;
    bool File_Must_Exist;
    std::string_view Proposed_Name;
};

extern const std::array<Format_Choice, 10> Format_Choices;

// The choice of a format identifier, or nullptr.
const Format_Choice* Find_Format_Choice(std::string_view format);

// True when path has a value and equals (exactly, with case) a registered path.
bool Is_Bookmark_File_Already_Added(const Registered_Files& files, const std::string& path);

// The first row registered with exactly that path, or none.
std::optional<std::size_t> Find_Registered_File(const Registered_Files& files, const std::string& path);

// Appends the row and writes its "File n", "Section n" and "Format n" keys with
// n its index; the first WS_FTP file becomes the remembered FTP file. Returns
// the new row's index: the caller makes it the current file.
std::size_t Save_File(settings::Settings_Store& store, Registered_Files& files, std::string& ftp_file,
                      const std::string& path, const std::string& format, const std::string& folder);

enum class Registration {
    Added,
    Declined,   // the user answered No to "Add it again?"
    Refused,    // already added, or the format is not installed
    Bad_Input,  // an unknown format, or a file or folder that is missing or unusable
};

// Registers path (made absolute) as a bookmark file of `format`, with the format's default
// folder unless `folder` is given:
// - a file format: a file that does not exist is created through the format's
//   template (or, where the format needs an existing file, refused); one that
//   cannot be opened or created is refused with "Bookmark File is giving
//   problems" or "Bookmark File cannot be created" and the error;
// - "Internet Explorer": path is the Favorites folder, which must exist;
// - "FTP Explorer": the pseudo-path "FTP Explorer Profiles", once only, and only
//   when FTP Explorer is installed (path is not used).
// A path already registered asks "Add it again?"; No declines.
Registration Register_Bookmark_File(Store_Context& context, settings::Settings_Store& store, Registered_Files& files,
                                    std::string& ftp_file, const std::string& path, const std::string& format,
                                    const std::optional<std::string>& folder = std::nullopt);

// The Favorites folder the "Internet Explorer 32 bit" choice proposes: the one
// found in the registry unless it is registered already; empty when there is
// none, so the caller asks for a folder.
std::string Favorites_Folder_To_Offer(Store_Context& context, const Registered_Files& files);

// Unregisters row `index` (the file itself is left alone) and rewrites the list
// in the store; a WS_FTP row also forgets the remembered FTP file. False, with
// nothing changed, when there is no such row.
bool Remove_File(settings::Settings_Store& store, Registered_Files& files, std::string& ftp_file, std::size_t index);

// The path as it is stored and used from any folder: absolute and without "."
// or ".." parts ("Favorites/" keeps its slash). FTP Explorer's pseudo-path and
// an empty path stay as they are.
std::string Absolute_Bookmark_Path(const std::string& path, std::string_view format);


}  // namespace stores
