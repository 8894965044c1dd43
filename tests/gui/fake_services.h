/*
 * Fake desktop services for window tests. Each call records what it was asked, in order, in a
 * public vector, and returns whatever the test stored in the matching public field. An optional
 * left empty comes back as nullopt, which the window sees as no clipboard text or a cancelled
 * chooser. Tests set the answers before acting and read the records afterwards.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/help.h"
#include "platform/pickers.h"

// The window's desktop services, answered from what a test or benchmark sets.
namespace gui_test {

class Fake_Clipboard : public platform::Clipboard {
public:
    // Returns the current field each time, so a test can change the clipboard between clicks.
    std::optional<std::string> Text() const override { return text; }
    std::optional<std::string> text;
};

class Fake_Help : public platform::Help_Window {
public:
    // The contents are recorded as 0, so a context number of 0 would look the same in `shown`.
    void Show_Contents() override { shown.push_back(0); }
    void Show_Context(int context) override { shown.push_back(context); }
    // Counts every close request, including repeated ones.
    void Close() override { ++closed; }
    std::vector<int> shown;  // 0 for the contents
    int closed = 0;
};

class Fake_Pickers : public platform::Pickers {
public:
    // Each call appends its title and start folder to `asked` and returns `answer`.
    std::optional<std::string> Directory(const std::string& title, const std::string& start) override {
        asked.push_back({title, start});
        return answer;
    }
    std::optional<std::string> Open_File(const platform::Open_File_Request& request) override {
        files_asked.push_back(request);
        return file;
    }
    std::optional<platform::Font_Choice> Font(const platform::Font_Choice& current) override {
        fonts_asked.push_back(current);
        return font;
    }
    std::optional<std::string> Input(const std::string& prompt) override {
        prompts.push_back(prompt);
        return input;
    }
    // Records the colour offered as current, then returns `colour`.
    std::optional<long> Colour(long current) override {
        colours_asked.push_back(current);
        return colour;
    }
    std::optional<std::string> answer;  // the folder chooser's
    std::vector<std::pair<std::string, std::string>> asked;
    std::optional<std::string> file;
    std::vector<platform::Open_File_Request> files_asked;
    std::optional<platform::Font_Choice> font;
    std::vector<platform::Font_Choice> fonts_asked;
    std::optional<long> colour;
    std::optional<std::string> input;
    std::vector<std::string> prompts;
    std::vector<long> colours_asked;
};

}  // namespace gui_test
