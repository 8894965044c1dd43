#include "core/version.h"

#include "core/version_info.h"

namespace core {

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

}  // namespace core
