#pragma once

#include <string>
#include <string_view>

#include "capture/resource_tables.h"
#include "core/report_error.h"
#include "platform/dialogs.h"
#include "settings/settings_store.h"

namespace capture {

// The entry as the save flow copied it from the boxes.
struct Entry_Values {
    std::string Bookmark_URL;
    std::string Bookmark_Name;
    int Format_Flags = 0;
    std::string FTP_Profile_Name;  // FTP-site stores only
    std::string FTP_Host_Name;
};

// Whether the scheme is listed in the store's "Resource Type" section (keys
// match ignoring case); an empty scheme never is.
bool URL_type_Validate(const settings::Settings_Store& store, std::string_view scheme);

// Whether the entry may be saved. Missing values are refused with a message; a
// scheme that is not listed is offered to the user, who may save anyway and
// may add the scheme to the store and to tables.Resources (an empty scheme, or
// one the settings file cannot hold as a key, is never stored). A failure to
// write the store is reported as an unexpected error under "URL_Validate".
bool URL_Validate(const Entry_Values& entry, bool name_description_split, Resource_Tables& tables,
                  settings::Settings_Store& store, platform::Dialogs& dialogs, core::Error_Reporter& reporter);

}  // namespace capture
