#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/ini_files.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "settings/options.h"
#include "stores/registered_files.h"

namespace stores {

// Locations of the installed browsers' files, found once at start-up.
struct Discovered_Locations {
    std::string Netscape_File;
    std::string Netscape_Folder;
    std::string Favorites_Folder;
    std::string IE16_Hotlist;
};

// The services and program state every store operation may use: a view of
// what the program owns, so what an operation finds (the discovered locations)
// is the program's, never a copy's.
struct Store_Context {
    platform::Dialogs& Dialogs;
    const platform::Clock& Clock;
    const settings::Options& Options;
    const platform::Processes& Processes;
    platform::Registry& Registry;
    platform::Ini_Files& Ini_Files;
    const std::string& Holding_File;  // where bookmarks wait while Netscape runs
    Discovered_Locations& Discovered;
    const Registered_Files& Files;  // the bookmark files the user has
};

// The same context, its messages going to `dialogs` instead.
inline Store_Context With_Dialogs(const Store_Context& context, platform::Dialogs& dialogs) {
    return {dialogs,           context.Clock,        context.Options,    context.Processes, context.Registry,
            context.Ini_Files, context.Holding_File, context.Discovered, context.Files};
}

}  // namespace stores
