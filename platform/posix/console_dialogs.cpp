/*
 * Answers each message box without a user: the text is printed and flushed to the error stream,
 * then the policy chosen at construction picks the answer.
 */
#include "platform/posix/console_dialogs.h"

namespace platform {

Answer Console_Dialogs::Show(const Message& message) {
    err_ << message.text << '\n' << std::flush;
    const bool yes = policy_ == Policy::Answer_Yes;
    // An OK box answers Ok whatever the policy.
    switch (message.buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::Ok_Cancel: return yes ? Answer::Ok : Answer::Cancel;
    case Buttons::Yes_No:
    case Buttons::Yes_No_Cancel: return yes ? Answer::Yes : Answer::No;
    case Buttons::Retry_Cancel: return Answer::Cancel;  // retrying needs someone to fix the cause
    }
    return Answer::Cancel;
}

}  // namespace platform
