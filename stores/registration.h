#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/file_list.h"
#include "settings/settings_store.h"
#include "stores/registered_files.h"
#include "stores/store_context.h"

namespace stores {

enum class Registration {
    Added,
    Declined,   // the user answered No to "Add it again?"
    Refused,    // already added, or the format is not installed
    Bad_Input,  // an unknown format, or a file or folder that is missing or unusable
};

// Registers path (made absolute) as a bookmark file of `format` (a new row of
// `files`, the caller makes it current), with the format's default folder
// unless `folder` is given:
// - a file format: a file that does not exist is created through the format's
//   template (or, where the format needs an existing file, refused); one that
//   cannot be opened or created is refused with "Bookmark File is giving
//   problems" or "Bookmark File cannot be created" and the error; a folder, a
//   pipe or a device, a file in a folder that cannot be written, a file that
//   core::Write_Problem refuses, and a file whose content the format's store
//   cannot work with are refused with "Bookmark file", the path and the
//   problem, before anything is written; a link stays a link, and a missing
//   file it names is made where it points;
// - "Internet Explorer": path is the Favorites folder, which must exist;
// - "FTP Explorer": the pseudo-path "FTP Explorer Profiles", once only, and only
//   when FTP Explorer is installed (path is not used).
// A path already registered asks "Add it again?"; No declines.
Registration Register_Bookmark_File(Store_Context& context, settings::Settings_Store& store, Registered_Files& files,
                                    const std::string& path, const std::string& format,
                                    const std::optional<std::string>& folder = std::nullopt);

// What the path names when that is not a file a store could rewrite ("is a
// folder, not a file", "is not a regular file", a link whose file is missing
// along with its folder, or a loop of links); "" for a file or nothing.
// Asked before anything opens it: opening a pipe would wait for a writer.
std::string Not_A_File(const std::string& path);

// The Favorites folder the "Internet Explorer 32 bit" choice proposes: the one
// found in the registry unless it is registered already; empty when there is
// none, so the caller asks for a folder.
std::string Favorites_Folder_To_Offer(Store_Context& context, const Registered_Files& files);

// The path as it is stored and used from any folder: absolute and without "."
// or ".." parts ("Favorites/" keeps its slash). FTP Explorer's pseudo-path and
// an empty path stay as they are.
std::string Absolute_Bookmark_Path(const std::string& path, std::string_view format);

}  // namespace stores
