#pragma once

#include <cstddef>
#include <string>

#include "app/program.h"
#include "platform/pickers.h"
#include "stores/registration.h"

namespace app {

// What a format choice on the File tab did.
struct File_Option_Result {
    stores::Registration Result = stores::Registration::Declined;  // Declined also when the user cancelled
    std::string Label2_1;                                          // the result line: " " when nothing was added
    // A file that could not be used leaves the format choices enabled, so the
    // user can pick another file at once.
    bool Keep_Options = false;
};

// The format choice `index` of the File tab (the order of stores::Format_Table):
// asks for the Favorites folder, the FTP Explorer profiles or a file with the
// format's own chooser, starting in `dialog_start` (else the current file's
// folder), and registers it through the engine. A registered row is the last
// of program.files; the window shows it and makes it current. `dialog_start`
// becomes the chosen file's folder, for the rest of the run.
File_Option_Result Option1_1_Click(Program& program, platform::Pickers& pickers, std::string& dialog_start,
                                   std::size_t index);

}  // namespace app
