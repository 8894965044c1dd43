#pragma once

#include "platform/ini_files.h"

namespace platform {

// Other programs' INI files, read fresh on every call (the other program may have
// changed them) and rewritten atomically with only the changed line different.
// A missing file reads as the default; one that cannot be read throws.
class Ini_File_Access : public Ini_Files {
public:
    std::string Read_String(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& default_value) const override;
    void Write_Strings(const std::string& path, const std::vector<Ini_Change>& changes) override;
};

}  // namespace platform
