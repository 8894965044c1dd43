#pragma once

#include <functional>

namespace app {

class Main_Window;

// The window program from start to end: the single-instance hand-over, the
// services, the program's start-up, the window shown, the event loop. Returns
// the exit status. `shown`, when given, runs once the window has been shown
// and the pending events handled (the start-up benchmark ends the run there).
int Run_Window(const char* program_path, const std::function<void(Main_Window&)>& shown = {});

}  // namespace app
