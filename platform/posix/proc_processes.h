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

private:
    std::string root_;
};

}  // namespace platform
