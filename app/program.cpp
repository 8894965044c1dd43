/*
 * Builds the program's shared state in a fixed order and passes views of it to the stores. The
 * constructor places the settings store, the registry file and the holding file under the
 * platform's config and data folders. It seeds the store with the version text, then reads the
 * options and recognition tables from it. Find_Bookmark_Files bundles the services through
 * Store_Context and hands the shared finder its callbacks for Netscape, the 16-bit Internet
 * Explorer file and browser profiles.
 */
#include "app/program.h"

#include "core/version.h"
#include "settings/file_list.h"
#include "settings/option_settings.h"
#include "stores/browser_profiles.h"
#include "stores/discovery.h"
#include "stores/formats.h"
#include "stores/ie16.h"
#include "stores/netscape.h"

namespace app {

// Members are built in their declaration order, and paths is declared before store, registry and
// holding_file, so those initialisers can call it; reordering the fields in program.h would break
// this.
Program::Program(const platform::Environment& environment, platform::Dialogs& dialogs, core::Error_Reporter& reporter)
    : dialogs(dialogs),
      reporter(reporter),
      paths(environment),
      store(paths.Config_Dir() + "/Markstow.ini"),
      registry(paths.Config_Dir() + "/registry.reg", environment),
      holding_file(paths.Data_Dir() + "/Bookhold.mkw") {
    // Seeding runs first, so Find_Settings and Find_Resources read a store that Set_Up_Ini has
    // already prepared.
    settings::Set_Up_Ini(store, core::Version_Text());
    options = settings::Find_Settings(store);
    tables = capture::Find_Resources(store, reporter);
}

// Built afresh on each call from the members as they stand.
stores::Store_Context Program::Store_Context() {
    return stores::Store_Context{dialogs,   clock,        options,    processes, registry,
                                 ini_files, holding_file, discovered, files};
}

void Program::Find_Bookmark_Files() {
    stores::Store_Context context = Store_Context();
    // Looked up once and shared by the finder and the 16-bit callback.
    const std::optional<std::string> windows_dir = paths.Windows_Dir();
    // The callbacks capture context and windows_dir by reference, so they are valid only during
    // the Find_Bookmark_Files call below.
    stores::Discovery_Sources sources{
        windows_dir,
        [&](std::string& path, std::string& folder) { stores::Find_Netscape_Files_32(context, path, folder); },
        [&] { return stores::Find_Internet_Explorer_16_File(ini_files, windows_dir); },
        [&] { return stores::Find_Browser_Profiles(Browser_Folders()); }};
    stores::Find_Bookmark_Files(context, store, sources, files, state);
}

stores::User_Folders Program::Browser_Folders() const { return {paths.Home(), paths.Config_Home(), paths.Data_Home()}; }

}  // namespace app
