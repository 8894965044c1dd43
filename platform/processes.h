#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Which other programs run on this computer.
class Processes {
public:
    virtual ~Processes() = default;
    // True when a running program's file name (without folders) equals one of
    // the names, ignoring case.
    virtual bool Is_Running(const std::vector<std::string>& program_names) const = 0;
    // This computer's name, as a program's lock link names it.
    virtual std::string Host_Name() const = 0;
    // Whether the process `pid` of this computer runs (also one of another user).
    virtual bool Alive(long pid) const = 0;
    // When a live process started, in seconds since 1970; nothing when that
    // cannot be told (no /proc, a process hidden from this user).
    virtual std::optional<double> Started(long pid) const = 0;
    // What the open files of the processes this one may look into are, of
    // those whose path starts with `prefix`.
    virtual std::vector<std::string> Open_Files_Under(const std::string& prefix) const = 0;
};

}  // namespace platform
