/*
 * Turns the window's indented folder list into readable paths and into search keys that ignore
 * case and accents, and finds the folders whose names hold a typed text. Listed_Folder_Path climbs
 * from one entry to each shallower entry above it. Folded_For_Search decodes UTF-8 one character
 * at a time and lowers, strips or replaces it. Folder_Search does both once per listed entry when
 * it is built, so Find only has to look for a substring.
 */
#include "app/folder_paths.h"

#include <array>
#include <cstdint>

#include "core/encodings.h"
#include "core/text.h"

namespace app {
namespace {

// U+00C0 to U+017F, each letter's base letters; "" keeps the character
// (the multiplication and division signs).
constexpr std::array<std::string_view, 0x180 - 0xC0> Latin_Bases{{
    "a", "a", "a",  "a", "a", "a", "ae", "c",  "e", "e", "e",  "e",  "i", "i", "i",  "i",  "d", "n", "o",  "o",
    "o", "o", "o",  "",  "o", "u", "u",  "u",  "u", "y", "th", "ss", "a", "a", "a",  "a",  "a", "a", "ae", "c",
    "e", "e", "e",  "e", "i", "i", "i",  "i",  "d", "n", "o",  "o",  "o", "o", "o",  "",   "o", "u", "u",  "u",
    "u", "y", "th", "y", "a", "a", "a",  "a",  "a", "a", "c",  "c",  "c", "c", "c",  "c",  "c", "c", "d",  "d",
    "d", "d", "e",  "e", "e", "e", "e",  "e",  "e", "e", "e",  "e",  "g", "g", "g",  "g",  "g", "g", "g",  "g",
    "h", "h", "h",  "h", "i", "i", "i",  "i",  "i", "i", "i",  "i",  "i", "i", "ij", "ij", "j", "j", "k",  "k",
    "k", "l", "l",  "l", "l", "l", "l",  "l",  "l", "l", "l",  "n",  "n", "n", "n",  "n",  "n", "n", "n",  "n",
    "o", "o", "o",  "o", "o", "o", "oe", "oe", "r", "r", "r",  "r",  "r", "r", "s",  "s",  "s", "s", "s",  "s",
    "s", "s", "t",  "t", "t", "t", "t",  "t",  "u", "u", "u",  "u",  "u", "u", "u",  "u",  "u", "u", "u",  "u",
    "w", "w", "y",  "y", "y", "z", "z",  "z",  "z", "z", "z",  "s",
}};

// The depth is the count of leading blanks divided by Blanks_Per_Level, rounded down: with 5
// blanks per level, 12 blanks give level 2. An entry of blanks only counts its whole length.
std::size_t Level_Of(const std::string& entry) {
    const std::size_t blanks = entry.find_first_not_of(' ');
    return (blanks == std::string::npos ? entry.size() : blanks) / Blanks_Per_Level;
}

}  // namespace

std::string Listed_Folder_Path(const std::vector<std::string>& listed, std::size_t index) {
    if (index >= listed.size()) return {};
    std::vector<std::string> names;
    std::size_t level = Level_Of(listed[index]);
    names.push_back(core::Trim_Blanks(listed[index]));
    // Walks back from the entry. The first entry above it with a smaller level is its parent, then
    // that entry's parent, and so on until level 0. Example with levels 0,1,1,2 and index 3: index
    // 2 (level 1) is taken, index 1 is skipped because it is not below level 1, and index 0 (level
    // 0) is taken and ends the walk.
    for (std::size_t i = index; i-- > 0 && level > 0;) {
        const std::size_t above = Level_Of(listed[i]);
        if (above >= level) continue;
        names.push_back(core::Trim_Blanks(listed[i]));
        level = above;
    }
    std::string path;
    // The names were gathered from the entry upward, so they are joined in reverse order: top
    // folder first, the entry itself last.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty()) path += Path_Separator;
        path += *name;
    }
    return path;
}

std::string Folded_For_Search(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    // Each step sets length before `at` moves on, so the loop advances by one whole UTF-8 sequence
    // at a time.
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        std::uint32_t point = 0;
        length = core::Utf8_Sequence_At(text, at, core::Utf8_Rules::Strict, &point);
        if (length == 0) {
            length = 1;  // not a character: the byte stays as it is
            folded += text[at];
        } else if (point < 0x80) {
            // ASCII characters are only lowered, so "Reading" and "reading" fold to the same text.
            folded += core::Lower_Ascii(static_cast<char>(point));
        } else if (point >= 0x300 && point < 0x370) {
            // A combining accent of text written decomposed.
        } else if (point >= 0xC0 && point < 0x180 && !Latin_Bases[point - 0xC0].empty()) {
            // A character from U+00C0 to U+017F is looked up at its offset from U+00C0, and one
            // character may become several letters. An empty table entry falls through to the last
            // branch and keeps the character.
            folded += Latin_Bases[point - 0xC0];
        } else {
            // Every other character keeps its own bytes, so letters of other scripts match only
            // when they are exactly the same.
            folded.append(text.substr(at, length));
        }
    }
    return folded;
}

// Both vectors stay parallel to the list, index for index, so Find can return a row and its path
// together without building the path again.
Folder_Search::Folder_Search(const std::vector<std::string>& listed) {
    folded_.reserve(listed.size());
    paths_.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        folded_.push_back(Folded_For_Search(core::Trim_Blanks(listed[i])));
        paths_.push_back(Listed_Folder_Path(listed, i));
    }
}

std::vector<Folder_Search::Match> Folder_Search::Find(std::string_view typed) const {
    // The typed text is trimmed and folded the same way as the names. An empty or blank text folds
    // to "", which every name holds.
    const std::string wanted = Folded_For_Search(core::Trim_Blanks(typed));
    std::vector<Match> found;
    for (std::size_t i = 0; i < folded_.size(); ++i)
        if (folded_[i].find(wanted) != std::string::npos) found.push_back({i, paths_[i]});
    return found;
}

}  // namespace app
