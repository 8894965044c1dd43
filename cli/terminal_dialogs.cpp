/*
 * Shows the program's message boxes as prefixed lines on the error stream and answers questions
 * without anyone present. Show picks yes or no: the scheme question follows add_scheme, and every
 * other question follows the policy. It reflows the text with Terminal_Lines and lets
 * Console_Dialogs print the text and give the answer. For a question it then adds one line that
 * names the answer taken and the option that gives the other.
 */
#include "cli/terminal_dialogs.h"

#include <string>
#include <string_view>

#include "core/text.h"
#include "platform/help.h"

namespace cli {
namespace {

constexpr std::string_view Prefix = "markstow-cli: ";

bool Is_Blank(char c) { return c == ' ' || c == '\t'; }

// One line without the blanks at its ends, a run of blanks inside it one blank.
// A quoted text (a path, a URL, a name) keeps its blanks as they are: it names
// something exactly.
std::string Single_Blanks(std::string_view line) {
    std::string text;
    bool quoted = false;
    for (const char c : core::Trim_Blanks(line)) {
        if (c == '"') quoted = !quoted;
        // The quote mark toggles before this test, so it is itself kept. Outside quotes, a blank
        // that follows a kept blank is dropped, and a tab becomes a space; "a  \t b" becomes "a
        // b".
        if (!quoted && Is_Blank(c) && !text.empty() && Is_Blank(text.back())) continue;
        text += quoted || !Is_Blank(c) ? c : ' ';
    }
    return text;
}

// Only a bare OK box states something; every other button set asks.
bool Is_Question(platform::Buttons buttons) { return buttons != platform::Buttons::Ok; }

// The words a question's answers are told in.
const char* Yes_Word(platform::Buttons buttons) { return buttons == platform::Buttons::Ok_Cancel ? "OK" : "yes"; }
const char* No_Word(platform::Buttons buttons) { return buttons == platform::Buttons::Ok_Cancel ? "cancel" : "no"; }

// The question whose yes changes the settings rather than this command's work.
bool Changes_The_Settings(const platform::Message& message) {
    return message.help_context == platform::help::Add_URL_Type;
}

}  // namespace

std::string Terminal_Lines(std::string_view text) {
    std::string lines;
    std::size_t start = 0;
    // The loop runs up to i == size, so the last line, which has no break after it, is still
    // emitted.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        const std::string line = Single_Blanks(text.substr(start, i - start));
        if (!line.empty()) {
            if (!lines.empty()) lines += '\n';
            lines.append(Prefix).append(line);
        }
        if (i == text.size()) break;
        // CR LF counts as one break. Two breaks in a row give an empty line, which is dropped, so
        // "a\r\n\r\nb" gives two prefixed lines, a and b.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text with no non-blank line still prints the prefix alone, so every message leaves a line.
    return lines.empty() ? std::string(Prefix) : lines;
}

Terminal_Dialogs::Terminal_Dialogs(std::ostream& err, Answer_Policy policy, bool add_scheme)
    : err_(err), policy_(policy), add_scheme_(add_scheme) {}

platform::Answer Terminal_Dialogs::Show(const platform::Message& message) {
    const bool settings_question = Changes_The_Settings(message);
    // --yes and --no never decide the scheme question; only add_scheme answers it yes.
    const bool yes = settings_question ? add_scheme_ : policy_ == Answer_Policy::Yes;
    platform::Message shown = message;
    shown.text = Terminal_Lines(message.text);
    // A Console_Dialogs is built for this one message, with its answer policy fixed to the yes
    // chosen above.
    const platform::Answer answer = platform::Console_Dialogs(err_, yes ? platform::Console_Dialogs::Policy::Answer_Yes
                                                                        : platform::Console_Dialogs::Policy::Answer_No)
                                        .Show(shown);
    if (!Is_Question(message.buttons)) return answer;
    const platform::Buttons buttons = message.buttons;
    err_ << Prefix << "answered ";
    // For Retry/Cancel the note names cancel whatever the policy.
    if (buttons == platform::Buttons::Retry_Cancel)
        err_ << "cancel: retrying needs the cause fixed first";  // nobody is there to fix it
    else if (settings_question && add_scheme_)
        err_ << Yes_Word(buttons) << " (--add-scheme)";
    else if (settings_question)
        err_ << No_Word(buttons)
             << (policy_ == Answer_Policy::Yes ? ": --yes leaves the settings alone" : ", the default")
             << "; --add-scheme answers " << Yes_Word(buttons);
    else if (yes)
        err_ << Yes_Word(buttons) << " (--yes); --no answers " << No_Word(buttons);
    else
        err_ << No_Word(buttons) << (policy_ == Answer_Policy::No ? " (--no)" : ", the default") << "; --yes answers "
             << Yes_Word(buttons);
    err_ << '\n' << std::flush;
    return answer;
}

}  // namespace cli
