#include "cli/terminal_dialogs.h"

#include <string>
#include <string_view>

#include "core/text.h"

namespace cli {
namespace {

// The text's lines, each CR, LF or CR LF one line break; a box shows neither
// the blanks around a break nor breaks at the ends.
std::string Terminal_Text(std::string_view text) {
    std::string lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        lines += core::Trim_Blanks(text.substr(start, i - start));
        if (i == text.size()) break;
        lines += '\n';
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    const auto first = lines.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    return lines.substr(first, lines.find_last_not_of('\n') + 1 - first);
}

bool Is_Question(platform::Buttons buttons) { return buttons != platform::Buttons::Ok; }

// The words a question's answers are told in.
const char* Yes_Word(platform::Buttons buttons) { return buttons == platform::Buttons::Ok_Cancel ? "OK" : "yes"; }
const char* No_Word(platform::Buttons buttons) { return buttons == platform::Buttons::Ok_Cancel ? "cancel" : "no"; }

}  // namespace

Terminal_Dialogs::Terminal_Dialogs(std::ostream& err, Answer_Policy policy)
    : err_(err),
      policy_(policy),
      console_(err, policy == Answer_Policy::Yes ? platform::Console_Dialogs::Policy::Answer_Yes
                                                 : platform::Console_Dialogs::Policy::Answer_No) {}

platform::Answer Terminal_Dialogs::Show(const platform::Message& message) {
    platform::Message shown = message;
    shown.text = "markstow-cli: " + Terminal_Text(message.text);
    const platform::Answer answer = console_.Show(shown);
    if (!Is_Question(message.buttons)) return answer;
    const platform::Buttons buttons = message.buttons;
    err_ << "markstow-cli: answered ";
    if (buttons == platform::Buttons::Retry_Cancel)
        err_ << "cancel: retrying needs the cause fixed first";  // nobody is there to fix it
    else if (policy_ == Answer_Policy::Yes)
        err_ << Yes_Word(buttons) << " (--yes); --no answers " << No_Word(buttons);
    else
        err_ << No_Word(buttons) << (policy_ == Answer_Policy::No ? " (--no)" : ", the default") << "; --yes answers "
             << Yes_Word(buttons);
    err_ << '\n' << std::flush;
    return answer;
}

}  // namespace cli
