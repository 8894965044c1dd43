#pragma once

#include <string>

namespace stores {

// Trims blanks from both ends, then drops trailing NUL characters and blanks.
void Trim_Nulls(std::string& text);

}  // namespace stores
