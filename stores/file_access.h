#pragma once

#include <string>

namespace stores {

// 0 when the path can be opened for reading (and for the pseudo-path of FTP
// Explorer profiles and folder paths ending in "\" or "/"), else the error number.
int Check_File_Access(const std::string& path);

}  // namespace stores
