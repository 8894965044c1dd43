#pragma once

#include <vector>

#include "platform/help.h"

namespace test_support {

// Records what the program asked of its help window.
class Recording_Help : public platform::Help_Window {
public:
    void Show_Contents() override { ++contents_shown; }
    void Show_Context(int context) override { contexts.push_back(context); }
    void Close() override { ++closed; }

    int contents_shown = 0;
    int closed = 0;
    std::vector<int> contexts;
};

}  // namespace test_support
