/*
 * The window program's entry point. It answers --help and --version on standard output and returns
 * 0. Otherwise it hands argv[0] to Run_Window and returns that result. Only the first argument is
 * checked, so "markstow x --help" starts the window.
 */
#include <cstring>
#include <iostream>

#include "app/qt/run_window.h"
#include "core/version.h"

namespace {

// What `markstow --help` prints; the manual page is made from it.
constexpr const char* Help_Text =
    "Usage: markstow [--help | --version]\n"
    "File copied web addresses into your bookmark files.\n"
    "\n"
    "Copy a link, or any block of text that holds one, and press \"Grab Clipboard\": the\n"
    "URL, the name and the description appear in the Bookmark tab. Choose the bookmark\n"
    "file and the folder, and press \"Save\". Register your bookmark files on the File\n"
    "tab first. With \"Watch for new bookmarks and Popup?\" on, a minimised Markstow\n"
    "comes back with the address already grabbed when you copy one. Help > Contents\n"
    "opens the manual. markstow-cli does the same work from scripts.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Print this help and exit\n"
    "  -V, --version  Print the program's version and exit\n"
    "\n"
    "Any other argument is ignored: the window program takes nothing from its command\n"
    "line. A second copy started while one runs brings the first forward and ends.\n"
    "\n"
    "Files:\n"
    "  $XDG_CONFIG_HOME/Markstow/Markstow.ini  the settings, shared with markstow-cli\n";

// Only an exact match counts: "--help=1" or "-hV" match neither form.
bool Is(const char* word, const char* short_form, const char* long_form) {
    return std::strcmp(word, short_form) == 0 || std::strcmp(word, long_form) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the toolkit starts, so neither needs a display.
    if (argc > 1 && Is(argv[1], "-h", "--help")) {
        std::cout << Help_Text;
        return 0;
    }
    // Help is checked before version, so only the first argument decides.
    if (argc > 1 && Is(argv[1], "-V", "--version")) {
        std::cout << core::Version_Lines("markstow") << '\n';
        return 0;
    }
    // argc can be 0, in which case Run_Window gets a null program path.
    return app::Run_Window(argc > 0 ? argv[0] : nullptr);
}
