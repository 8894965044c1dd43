#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace test_support {

// Records every message box and answers from a script; with the script empty a
// question is answered with the first button (Ok or Yes).
class Scripted_Dialogs : public platform::Dialogs {
public:
    platform::Answer Show(const platform::Message& message) override {
        shown.push_back(message);
        if (!answers.empty()) {
            const auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        switch (message.buttons) {
        case platform::Buttons::Yes_No:
        case platform::Buttons::Yes_No_Cancel: return platform::Answer::Yes;
        case platform::Buttons::Retry_Cancel: return platform::Answer::Retry;
        default: return platform::Answer::Ok;
        }
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : shown) texts.push_back(m.text);
        return texts;
    }

    std::deque<platform::Answer> answers;
    std::vector<platform::Message> shown;
};

// Thrown by the end handler the tests give to core::Error_Reporter.
struct Program_Ended {};

}  // namespace test_support
