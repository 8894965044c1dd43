#pragma once

#include "platform/registry.h"
#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// True when FTP Explorer's settings key exists, that is when it is installed.
bool FTP_Explorer_Installed(const platform::Registry& registry);

// True when a profile of that name exists and the user declined to overwrite it.
bool Duplicate_FTP_Explorer(Store_Context& context, Bookmark_State& state);

// Writes the profile "Software\FTP Explorer\Profiles\" + FTP_Profile_Name: the
// strings "Host", "Login", "InitialPath" and the numbers "AnonLogin" and
// "CacheData", in that order; with "Make FTP Site Default" also "LastProfile".
// A registry that cannot be written is reported and sets Write_Failed.
void Write_URL_to_FTP_Explorer(Store_Context& context, Bookmark_State& state);

}  // namespace stores
