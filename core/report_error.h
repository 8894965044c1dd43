#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/dialogs.h"

namespace core {

// The text of the report for an unexpected error, laid out line by line as the
// user has always seen it.
std::string Error_Report_Text(const std::string& source, const std::string& procedure, int number,
                              const std::string& description, std::optional<int> line = {});

// Shows the report and ends the program through the end handler. The handler
// must not return; tests install one that throws.
class Error_Reporter {
public:
    using End_Handler = std::function<void()>;

    explicit Error_Reporter(platform::Dialogs& dialogs, End_Handler end = {});

    [[noreturn]] void Report_Error(const std::string& source, const std::string& procedure, int number,
                                   const std::string& description, std::optional<int> line = {});

private:
    platform::Dialogs& dialogs_;
    End_Handler end_;
};

}  // namespace core
