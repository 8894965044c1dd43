#pragma once

#include <string>
#include <vector>

namespace platform {

// Whether another program is running.
class Processes {
public:
    virtual ~Processes() = default;
    // True when a running program's file name (without folders) equals one of
    // the names, ignoring case.
    virtual bool Is_Running(const std::vector<std::string>& program_names) const = 0;
};

}  // namespace platform
