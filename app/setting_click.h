#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app/program.h"

namespace app {

// What ticking or clearing an option box changes beyond its own flag and key.
struct Setting_Effects {
    std::vector<std::size_t> Clear;  // boxes to clear: each one's own click then runs
    std::vector<std::size_t> Disable;
    std::vector<std::size_t> Enable;
    std::optional<bool> Watch;     // start (true) or stop the clipboard watch, and the Popup tab with it
    std::optional<bool> Menu_Bar;  // show or close the menu-bar window
    std::optional<bool> Tray;      // add or remove the tray icon
};

// Option box `index` (of settings::Option_Table) was ticked or cleared, by the
// user or by the program: sets its flag, writes its key "True" or "False" at
// once, and says what else follows. "Exit after Save?" excludes the three
// minimise boxes; the menu bar and the tray exclude each other; watching gets
// a delay of 10 seconds and a size of 500 bytes where they were 0.
Setting_Effects Setting_Click(Program& program, std::size_t index, bool ticked);

}  // namespace app
