#pragma once

#include <cstddef>
#include <vector>

#include "app/qt/main_window_controls.h"

class QWidget;

namespace app {

// The option boxes' indexes in the order of their tab turns.
std::vector<std::size_t> Options_In_Tab_Order();

// The order the Tab key walks, once for the whole window: the named controls,
// the option boxes in their tab turns, then the rest.
void Set_Tab_Order(QWidget& window, const Controls& c);

// Only the shown tab's controls take the focus by the Tab key.
void TabStops(QWidget& window, const Controls& c, int tab);

}  // namespace app
