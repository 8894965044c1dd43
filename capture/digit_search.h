#pragma once

#include <cstddef>
#include <string_view>

namespace capture {

// Position of the first ASCII digit at or after from, or npos. Skips a block of
// bytes at a time, as memchr does for one byte.
std::size_t Find_Digit(std::string_view text, std::size_t from = 0);

}  // namespace capture
