#pragma once

#include <cstddef>
#include <string_view>

#include "capture/pattern_scan.h"

namespace capture {

// The filter on x86 vector units, 32 or 64 bytes at a time. Each runs from the
// first byte while a whole window of bytes fits, and returns where the portable
// filter must go on, or npos when the sink asked to stop. Call one only where
// this processor has its instructions; elsewhere they are never available.
bool Avx2_Available();
bool Avx512_Available();
std::size_t Scan_Avx2(const Pattern_Set& set, std::string_view text, const Pattern_Set::Hit_Sink& sink);
std::size_t Scan_Avx512(const Pattern_Set& set, std::string_view text, const Pattern_Set::Hit_Sink& sink);

}  // namespace capture
