#pragma once

#include <string>

#include "capture/resource_tables.h"
#include "core/report_error.h"
#include "settings/settings_store.h"
#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace app {

// The four entry boxes of the Bookmark tab, by their control names.
struct Entry_Fields {
    std::string Text1_0;  // URL, or the FTP profile name
    std::string Text2_0;  // FTP remote directory
    std::string Text3_0;  // name, or the FTP host name
    std::string Text4_0;  // description
};

enum class Save_Result {
    Saved,
    Refused,    // a check or the store said no; it has told the user why
    Bad_Input,  // the bookmark file could not be read or written; the user was told
};

enum class Entry_Box { Text1_0, Text4_0 };

struct Save_Outcome {
    Save_Result Result = Save_Result::Refused;
    Entry_Box Focus = Entry_Box::Text1_0;  // where the user goes on typing
    int Error_Number = 0;                  // with Bad_Input, what failed (core::Cause_Of tells why)
    // With Saved, when the bookmark went straight into a running browser through
    // its bridge: "filed into the running Firefox", for the status bar.
    std::string Filed_Into = {};
};

// What the save works with. The window (or the command line) owns all of it.
struct Save_Context {
    stores::Store_Context& Store;
    stores::Bookmark_State& State;
    capture::Resource_Tables& Tables;
    settings::Settings_Store& Settings;
    core::Error_Reporter& Reporter;
};

// The Save button without the window: copies the fields into the bookmark
// state, validates, applies the description rules, checks for a duplicate,
// writes through the store dispatch (which asks about a running program that
// would rewrite the file, and may hold the bookmark) and records the
// current file, folder and format. Clearing the boxes, the window position and
// the after-save options are the window's part.
Save_Outcome Save_URL(Save_Context& context, const Entry_Fields& fields);

}  // namespace app
