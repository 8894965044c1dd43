#pragma once

#include <string>

namespace core {

// "4.3  64 bit Build 1": major, ".", minor, " build " and the revision when it is
// not 0, two blanks, the build's word size, and the comments of the version.
std::string Version_Text();
std::string Version_Text(int major, int minor, int revision, int word_bits, const std::string& comments);

}  // namespace core
