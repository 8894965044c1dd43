#pragma once

#include <string>

#include "platform/processes.h"

namespace platform {

// Looks through /proc: a program counts by the file name of its first
// argument (a Windows program under Wine shows "...\\Netscape.exe" there) or by
// its process name.
class Proc_Processes : public Processes {
public:
    explicit Proc_Processes(std::string proc_root = "/proc") : root_(std::move(proc_root)) {}
    bool Is_Running(const std::vector<std::string>& program_names) const override;
    // The three below: process_lives.cpp.
    std::string Host_Name() const override;
    bool Alive(long pid) const override;
    std::optional<double> Started(long pid) const override;
    std::vector<std::string> Open_Files_Under(const std::string& prefix) const override;

private:
    std::string root_;
};

}  // namespace platform
