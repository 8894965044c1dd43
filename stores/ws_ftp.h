#pragma once

#include <string>

#include "stores/bookmark_state.h"
#include "stores/store_context.h"

namespace stores {

// Splits an FTP URL into FTP_Host_Name, FTP_Remote_Dir and FTP_Profile_Name
// ("ftp://ftp.example.com/pub/tools/setup.zip" gives "ftp.example.com",
// "/pub/tools/" and "setup.zip"). A URL without "://" is taken as an FTP one.
void Decode_for_WS_FTP(Bookmark_State& state, const std::string& url);

// True when the site file Current_File holds a site of that profile name and the
// user declined to overwrite it.
bool Duplicate_WS_FTP(Store_Context& context, Bookmark_State& state);

// Writes the site's keys into Current_File (and makes it the client's current
// site with "Make FTP Site Default"), changing only the lines of those keys. A
// site file that is gone or cannot be written is reported, left as it was, and
// Write_Failed is set.
void Write_URL_to_WS_FTP(Store_Context& context, Bookmark_State& state);

}  // namespace stores
