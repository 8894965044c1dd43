#pragma once

#include <optional>
#include <string>

namespace platform {

// Where the program keeps its own files and where it finds the Windows folder of
// other programs' settings.
class Paths {
public:
    virtual ~Paths() = default;
    // The per-user folder of the settings store and the registry file.
    virtual std::string Config_Dir() const = 0;
    // The per-user folder of the program's data (the holding file).
    virtual std::string Data_Dir() const = 0;
    // The Windows folder holding WIN.INI and friends, when there is one.
    virtual std::optional<std::string> Windows_Dir() const = 0;
};

}  // namespace platform
