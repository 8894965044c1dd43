#pragma once

#include <string>

namespace core {

// "4.3  64 bit Build 1": major, ".", minor, " build " and the revision when it is
// not 0, two blanks, the build's word size, and the comments of the version.
std::string Version_Text();
std::string Version_Text(int major, int minor, int revision, int word_bits, const std::string& comments);

// What `--version` prints, as such output usually reads: "markstow-cli
// (Markstow) 4.3 Build 1", then the build's word size and the licence, each on
// a line of its own (no final line end).
std::string Version_Lines(const std::string& program);

}  // namespace core
