#pragma once

#include <string>
#include <vector>

namespace platform {

struct Ini_Change {
    std::string section;
    std::string key;
    std::string value;
};

// Other programs' INI files under the Windows profile-string rules: section and
// key match ignoring case, a value runs to the end of its line and is trimmed.
class Ini_Files {
public:
    virtual ~Ini_Files() = default;
    // The value, or default_value when the file, the section or the key is missing.
    virtual std::string Read_String(const std::string& path, const std::string& section, const std::string& key,
                                    const std::string& default_value) const = 0;
    // Changes only the keys' own lines (or adds them), all in one write: the
    // file holds every change or none; every other byte stays.
    // Throws core::Run_Error naming the file when it cannot be written.
    virtual void Write_Strings(const std::string& path, const std::vector<Ini_Change>& changes) = 0;
    void Write_String(const std::string& path, const std::string& section, const std::string& key,
                      const std::string& value) {
        Write_Strings(path, {{section, key, value}});
    }
};

}  // namespace platform
