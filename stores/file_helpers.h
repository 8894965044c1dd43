#pragma once

#include <string>

namespace stores {

// 0 when the path can be opened for reading (and for the pseudo-path of FTP
// Explorer profiles and folder paths ending in "\" or "/"), else the error number.
int Check_File_Access(const std::string& path);

// Trims blanks from both ends, then drops trailing NUL characters and blanks.
void Trim_Nulls(std::string& text);

}  // namespace stores

namespace core {
class Run_Error;
}

namespace stores {
struct Store_Context;

// Tells the user that a bookmark file could not be read or written: a missing
// file or folder in the words the user has always seen, anything else with the
// system's reason.
void Show_File_Failure(Store_Context& context, const core::Run_Error& error);

}  // namespace stores
