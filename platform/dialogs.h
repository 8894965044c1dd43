#pragma once

#include <string>
#include <utility>

namespace platform {

enum class Buttons { Ok, Ok_Cancel, Yes_No, Yes_No_Cancel, Retry_Cancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// One message box: the text is shown exactly as given; an empty title means the
// program's own title; help_context 0 means the box offers no help.
struct Message {
    std::string text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    std::string title;
    int help_context = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer Show(const Message& message) = 0;
};

// An OK box with the program's title.
inline void Tell(Dialogs& dialogs, std::string text, Icon icon, int help_context = 0) {
    dialogs.Show({std::move(text), Buttons::Ok, icon, std::string(), help_context});
}

// A Yes/No question; true when the answer is Yes.
inline bool Ask(Dialogs& dialogs, std::string text, Icon icon, std::string title = {}, int help_context = 0) {
    return dialogs.Show({std::move(text), Buttons::Yes_No, icon, std::move(title), help_context}) == Answer::Yes;
}

}  // namespace platform
