#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/messages.h"

namespace bridge {

// The browser families a host can serve, told apart by the arguments the
// browser starts it with: Firefox passes the manifest's path and the add-on's
// id, the Chromium family the extension's origin "chrome-extension://ID/".
enum class Family { Firefox, Chromium };
Family Family_Of(const std::vector<std::string>& arguments);
const char* Family_Name(Family family);

// What the host can see of a process (of this user): tests give their own.
struct Process_View {
    std::function<std::optional<long>(long pid)> parent;
    std::function<std::vector<std::string>(long pid)> open_files;    // paths of its open descriptors
    std::function<std::vector<std::string>(long pid)> command_line;  // its arguments
};
// /proc.
Process_View System_Process_View();

// The profile folder of the browser that started the host (the process
// `browser`, or one of its nearest ancestors when a wrapper sits between):
// the folder of the database the browser keeps open in its profile
// (Firefox's places.sqlite; the Chromium family's History and Favicons),
// else its command line (Firefox's -profile DIR; Chromium's --user-data-dir
// and --profile-directory). Empty with `problem` said when the browser has no
// profile open, or more than one (Chromium with several profiles in use): a
// guess could write into another profile than the extension's. The profiles
// open then go into `several`, when given, for Match_Profile.
std::string Find_Profile_Folder(long browser, Family family, const Process_View& view, std::string& problem,
                                std::vector<std::string>* several = nullptr);

// Which of the Chromium profile folders `candidates` holds the bookmarks of
// `tree` (the extension's bookmarks.getTree()): the one whose Bookmarks file
// (read by `read_file`) has the most of the tree's bookmarks, by id and URL,
// and more than any other. Empty with `problem` said when none is clearly it
// (profiles without bookmarks look alike).
std::string Match_Profile(const Json& tree, const std::vector<std::string>& candidates,
                          const std::function<std::optional<std::string>(const std::string& path)>& read_file,
                          std::string& problem);

}  // namespace bridge
