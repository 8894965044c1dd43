#pragma once

#include <memory>
#include <string>
#include <vector>

#include "capture/resource_tables.h"
#include "core/report_error.h"
#include "platform/dialogs.h"
#include "platform/posix/environment.h"
#include "platform/posix/ini_file_access.h"
#include "platform/posix/posix_paths.h"
#include "platform/posix/proc_processes.h"
#include "platform/posix/reg_file_registry.h"
#include "platform/posix/system_clock.h"
#include "settings/file_list.h"
#include "settings/option_settings.h"
#include "settings/options.h"
#include "settings/settings_store.h"
#include "stores/bookmark_state.h"
#include "stores/browser_profiles.h"
#include "stores/registered_files.h"
#include "stores/store_context.h"

namespace app {

// Everything the window and the command line work with, set up the one way the
// program starts: the settings store opened and seeded, the options and
// recognition tables loaded. The composition root of both programs.
struct Program {
    Program(const platform::Environment& environment, platform::Dialogs& dialogs, core::Error_Reporter& reporter);

    // A view of the program's services and state for the stores.
    stores::Store_Context Store_Context();
    // The start-up load of the registered files and first-run discovery: after
    // it the running-Netscape check and the 16-bit hotlist route know their files.
    void Find_Bookmark_Files();
    // Where today's browsers keep their profiles for this user.
    stores::User_Folders Browser_Folders() const;

    platform::Dialogs& dialogs;
    core::Error_Reporter& reporter;
    platform::Posix_Paths paths;
    settings::Settings_Store store;
    settings::Options options;
    capture::Resource_Tables tables;
    platform::System_Clock clock;
    platform::Proc_Processes processes;
    platform::Reg_File_Registry registry;
    platform::Ini_File_Access ini_files;
    std::string holding_file;  // where bookmarks wait while Netscape runs
    stores::Discovered_Locations discovered;
    stores::Registered_Files files;
    stores::Bookmark_State state;
};

}  // namespace app
