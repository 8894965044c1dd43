#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Everything in the folder by name, sorted, so a stray file of any name shows up.
inline std::vector<std::string> Names_In(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary files (".MKW") a rewrite left in the folder.
inline std::vector<std::string> Temporary_Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& name : Names_In(folder))
        if (std::filesystem::path(name).extension() == ".MKW") names.push_back(name);
    return names;
}

}  // namespace test_support
