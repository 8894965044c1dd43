#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace stores {

// Writes the lines of an empty document to `path`: 0, or the error number of the
// failure. A new file gets CR LF; a file that is there already (callers create
// only missing files) keeps its bytes and its own line ending, with the lines
// after them. The file is replaced atomically, so a failure leaves it as it was.
int Write_New_File_Lines(const std::string& path, std::initializer_list<std::string_view> lines);

}  // namespace stores
