#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The folder list as the window shows it: each name indented by this many
// blanks per level.
inline constexpr std::size_t Blanks_Per_Level = 5;

// How a folder's path is written: "Reading › Linux".
inline constexpr std::string_view Path_Separator = " \xE2\x80\xBA ";

// The path of listed folder `index`: the names of the folders it is in, then
// its own, each without its indent. "" when there is no such entry.
std::string Listed_Folder_Path(const std::vector<std::string>& listed, std::size_t index);

// Text as a search compares it: letters without their accents (Latin
// letters: "É" as "e", "ß" as "ss") and ASCII letters in lower case.
std::string Folded_For_Search(std::string_view text);

// The folders of a list that a typed text finds. Built once per list, so
// each key typed costs one pass over folded names.
class Folder_Search {
public:
    explicit Folder_Search(const std::vector<std::string>& listed);

    struct Match {
        std::size_t index;  // in the list
        std::string path;   // Listed_Folder_Path
    };
    // The folders whose names hold `typed` (ignoring case and accents), in
    // list order; every folder for an empty text.
    std::vector<Match> Find(std::string_view typed) const;

private:
    std::vector<std::string> folded_;
    std::vector<std::string> paths_;
};

}  // namespace app
