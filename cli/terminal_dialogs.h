#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/posix/console_dialogs.h"

namespace cli {

// How the command line answers questions: no unless --yes is given.
enum class Answer_Policy { Default_No, Yes, No };

// The program's message boxes on a terminal. A text written for a box is made
// to read as lines: each CR, LF or CR LF becomes one line break, without the
// blanks around it or the empty lines a box shows as space; every line names
// the program, so a script's log shows where each came from. After a question
// a line says which answer was taken and which option gives the other.
//
// --yes and --no answer the questions about this command's work. The question
// whose yes would change the settings for every later run, adding a URL's
// scheme to the known ones, is answered yes only by `add_scheme` (--add-scheme):
// a typing mistake answered by a blanket --yes would otherwise pass every later
// check.
class Terminal_Dialogs : public platform::Dialogs {
public:
    Terminal_Dialogs(std::ostream& err, Answer_Policy policy, bool add_scheme = false);
    platform::Answer Show(const platform::Message& message) override;

private:
    std::ostream& err_;
    Answer_Policy policy_;
    bool add_scheme_;
};

// The lines a message box's text reads as on a terminal, each after the
// program's name (see Terminal_Dialogs).
std::string Terminal_Lines(std::string_view text);

}  // namespace cli
