#pragma once

#include <ostream>

#include "platform/dialogs.h"

namespace platform {

// Message boxes for a program without a window: the exact text goes to the error
// stream; questions are answered from the command line (--yes or --no).
class Console_Dialogs : public Dialogs {
public:
    enum class Policy { Answer_Yes, Answer_No };

    Console_Dialogs(std::ostream& err, Policy policy) : err_(err), policy_(policy) {}
    Answer Show(const Message& message) override;

private:
    std::ostream& err_;
    Policy policy_;
};

}  // namespace platform
