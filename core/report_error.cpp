/*
 * Builds the report shown for an unexpected error and ends the program after showing it.
 * Error_Report_Text joins its lines with CRLF, and Report_Error shows that text through the
 * dialogs as a critical message, runs the end handler, then exits with a failure status.
 */
#include "core/report_error.h"

#include <cstdlib>

namespace core {

std::string Error_Report_Text(const std::string& source, const std::string& procedure, int number,
                              const std::string& description, std::optional<int> line) {
    const std::string crlf = "\r\n";
    std::string text = "An error has been detected in " + source + crlf + crlf;
    text += "in procedure - " + procedure + crlf;
    if (line)
        text += "at line number - " + std::to_string(*line) + crlf + crlf;
    else
        text += crlf;
    text += "The error number is " + std::to_string(number) + crlf;
    text += description + crlf + crlf;
    text += "If this error persists, please contact the author of" + crlf;
    text += source + " giving full details of this message" + crlf;
    text += "and the sequence of events that caused the error." + crlf + crlf;
    text += source + " will now terminate";
    return text;
}

Error_Reporter::Error_Reporter(platform::Dialogs& dialogs, End_Handler end) : dialogs_(dialogs), end_(std::move(end)) {}

void Error_Reporter::Report_Error(const std::string& source, const std::string& procedure, int number,
                                  const std::string& description, std::optional<int> line) {
    try {
        platform::Tell(dialogs_, Error_Report_Text(source, procedure, number, description, line),
                       platform::Icon::Critical);
    } catch (...) {
        // A failure while showing the report ends the program just the same.
    }
    // The handler runs before the exit; one that throws, as in tests, leaves through the
    // exception, while one that returns falls through to _Exit, which skips destructors and atexit
    // handlers.
    if (end_) end_();
    std::_Exit(EXIT_FAILURE);
}

}  // namespace core
