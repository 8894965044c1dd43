/*
 * Runs the window, passing argv[0] when there is one, else null.
 */
#include "app/run_window.h"

int main(int argc, char** argv) { return app::Run_Window(argc > 0 ? argv[0] : nullptr); }
