#pragma once

#include <optional>
#include <string>

#include "platform/paths.h"
#include "platform/posix/environment.h"

namespace platform {

// XDG folders and the Windows folder rule: MARKSTOW_WINDOWS_DIR, else
// WINEPREFIX/drive_c/windows, else ~/.wine/drive_c/windows when it exists.
class Posix_Paths : public Paths {
public:
    explicit Posix_Paths(Environment environment = System_Environment());
    std::string Config_Dir() const override;
    std::string Data_Dir() const override;
    std::optional<std::string> Windows_Dir() const override;

    // The user's home and XDG base folders, where other programs keep theirs.
    std::string Home() const;
    std::string Config_Home() const { return Xdg("XDG_CONFIG_HOME", ".config"); }
    std::string Data_Home() const { return Xdg("XDG_DATA_HOME", ".local/share"); }

private:
    // The variable's value; an empty one counts as unset.
    std::optional<std::string> Variable(const std::string& name) const;
    std::string Xdg(const std::string& variable, const std::string& fallback) const;
    Environment environment_;
};

}  // namespace platform
