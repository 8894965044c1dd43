#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "bridge/messages.h"

namespace app {

// A browser the bridge can be installed for: where it looks for the
// native-messaging manifests of its user's hosts (Firefox under the home
// folder, the Chromium family in its user data folder).
struct Browser_Row {
    const char* name;   // as markstow-cli's --browser takes it
    const char* label;  // as the browser calls itself
    bool firefox;
    const char* folder;  // its settings folder: under the home folder for Firefox, else the configuration folder
};

// The browser `name` names; with "all", those whose settings folder exists, or
// all of them when `every` is set.
std::vector<const Browser_Row*> Browsers_Named(Program& program, const std::string& name, bool every);

// The browser whose bookmarks `file` of `format` (Firefox or Chromium) is, by
// where it lives; none for other formats.
const Browser_Row* Browser_Of_File(const std::string& file, const std::string& format);

std::string Settings_Folder(Program& program, const Browser_Row& row);
std::string Manifest_Path(Program& program, const Browser_Row& row);
// The folder this program runs from: the host is installed beside it.
std::string Own_Folder();

// What install wrote, by browser: the manifest and the folders it made for it
// (outermost first), so uninstall removes exactly those.
bridge::Json Read_Install_Record(Program& program);
void Write_Install_Record(Program& program, const bridge::Json& record);
// Whether the file at `path` is a manifest of our host.
bool Is_Our_Manifest(const std::string& path);

// Writes the manifests that let each browser start markstow-bridge (found in
// `own_folder`) for the Markstow bridge extension, and records them. Returns
// what a person reads: each manifest written, then how to add the extension.
// A missing host or a file that cannot be written is a Run_Error.
std::vector<std::string> Install_Bridge(Program& program, const std::vector<const Browser_Row*>& rows,
                                        const std::string& own_folder);

}  // namespace app
