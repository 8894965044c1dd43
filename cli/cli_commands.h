#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/posix/posix_paths.h"

namespace cli {

// 74 and 75 are the statuses sysexits.h gives an I/O error and a failure worth retrying.
enum Exit_Status : int {
    Exit_Done = 0,
    Exit_Refused = 1,
    Exit_Bad_Input = 2,
    Exit_Internal = 3,
    Exit_Io_Error = 74,
    Exit_Try_Again = 75,
};

// The status a failure numbered `number` ends the program with.
Exit_Status Exit_Status_Of(int number);

struct Console {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Runs one command line (without the program name) and returns the exit status.
int Run(const std::vector<std::string>& words, Console console,
        const platform::Environment& environment = platform::System_Environment());

}  // namespace cli
