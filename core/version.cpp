/*
 * Builds the program's version strings from the MARKSTOW_VERSION_ numbers and comments, taking the
 * word size from the pointer size of the build.
 */
#include "core/version.h"

#include "core/version_info.h"

namespace core {

// (4, 3, 0, 64, "x") gives "4.3  64 bit x", and revision 1 gives "4.3 build 1  64 bit x".
std::string Version_Text(int major, int minor, int revision, int word_bits, const std::string& comments) {
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (revision != 0) text += " build " + std::to_string(revision);
    text += "  " + std::to_string(word_bits) + " bit " + comments;
    return text;
}

std::string Version_Text() {
    return Version_Text(MARKSTOW_VERSION_MAJOR, MARKSTOW_VERSION_MINOR, MARKSTOW_VERSION_REVISION,
                        static_cast<int>(sizeof(void*) * 8), MARKSTOW_VERSION_COMMENTS);
}

std::string Version_Lines(const std::string& program) {
    std::string number = std::to_string(MARKSTOW_VERSION_MAJOR) + "." + std::to_string(MARKSTOW_VERSION_MINOR);
    if (MARKSTOW_VERSION_REVISION != 0) number += " build " + std::to_string(MARKSTOW_VERSION_REVISION);
    const std::string comments = MARKSTOW_VERSION_COMMENTS;
    // The comments and the blank before them are left out when the comments are empty.
    return program + " (Markstow) " + number + (comments.empty() ? "" : " " + comments) + "\nA " +
           std::to_string(sizeof(void*) * 8) + "-bit build.\nLicense: see the README.";
}

}  // namespace core
