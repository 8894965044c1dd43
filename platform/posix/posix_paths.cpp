/*
 * Derives the program's folders from environment variables through the injected Environment,
 * treating a variable set to empty as unset.
 */
#include "platform/posix/posix_paths.h"

#include "core/files.h"

namespace platform {

Posix_Paths::Posix_Paths(Environment environment) : environment_(std::move(environment)) {}

std::optional<std::string> Posix_Paths::Variable(const std::string& name) const {
    auto value = environment_(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// Without HOME, "/" is used.
std::string Posix_Paths::Home() const { return Variable("HOME").value_or("/"); }

// A relative XDG folder is invalid by that standard's rules and is ignored.
std::string Posix_Paths::Xdg(const std::string& variable, const std::string& fallback) const {
    const auto value = Variable(variable);
    // front() cannot meet an empty string here, since Variable never returns an empty value.
    if (value && value->front() == '/') return *value;
    return Home() + "/" + fallback;
}

std::string Posix_Paths::Config_Dir() const { return Config_Home() + "/Markstow"; }

std::string Posix_Paths::Data_Dir() const { return Data_Home() + "/Markstow"; }

// MARKSTOW_WINDOWS_DIR wins, then drive_c/windows under WINEPREFIX, then the one under ~/.wine if
// that folder exists; the first two are returned without checking that they exist.
std::optional<std::string> Posix_Paths::Windows_Dir() const {
    if (const auto chosen = Variable("MARKSTOW_WINDOWS_DIR")) return *chosen;
    if (const auto prefix = Variable("WINEPREFIX")) return *prefix + "/drive_c/windows";
    const std::string wine = Home() + "/.wine/drive_c/windows";
    if (core::Is_Directory(wine)) return wine;
    return std::nullopt;
}

}  // namespace platform
