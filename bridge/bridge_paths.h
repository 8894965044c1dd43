#pragma once

#include <optional>
#include <string>

namespace bridge {

// The folder of the bridges' sockets: "markstow" in the user's runtime folder
// ($XDG_RUNTIME_DIR), else /tmp/markstow-UID when the session has none.
std::string Bridge_Folder(const std::optional<std::string>& runtime_dir);
// The same from this process's environment.
std::string Bridge_Folder();

// The profile folder as both ends name it: absolute, links and "." resolved.
std::string Profile_Key(const std::string& profile_folder);

// The socket of the bridge serving the browser profile in `profile_folder`
// (the folder holding its places.sqlite or Bookmarks file). Its name is a hash
// of the folder's path: a path can be longer than a socket's name may be.
std::string Socket_Path(const std::string& bridge_folder, const std::string& profile_folder);

// Whether a file name in the bridge folder is a bridge's socket.
bool Is_Socket_Name(const std::string& name);

}  // namespace bridge
