#pragma once

#include <ostream>

#include "platform/posix/console_dialogs.h"

namespace cli {

// How the command line answers questions: no unless --yes is given.
enum class Answer_Policy { Default_No, Yes, No };

// The program's message boxes on a terminal. A text written for a box is made
// to read as lines: each CR, LF or CR LF becomes one line break, without the
// blanks around it; the first line names the program, as every message a
// command-line tool writes does. After a question a line says which answer was
// taken and which option gives the other.
class Terminal_Dialogs : public platform::Dialogs {
public:
    Terminal_Dialogs(std::ostream& err, Answer_Policy policy);
    platform::Answer Show(const platform::Message& message) override;

private:
    std::ostream& err_;
    Answer_Policy policy_;
    platform::Console_Dialogs console_;
};

}  // namespace cli
