#pragma once

#include "app/qt/main_window_controls.h"
#include "app/window_layout.h"

class QMainWindow;

namespace app {

// The window's size and metrics, in twips: what the layout rules work from.
Layout_Input Measure_Layout(const QMainWindow& window, const Controls& c, int twips_per_pixel);

// Puts the controls where the layout says, with the captions it chose; the
// splitter's bar too when the two-pane view is shown (divide given).
void Place_Controls(QMainWindow& window, Controls& c, const Layout_Input& input, const Layout_Result& layout,
                    const Divide* divide, int twips_per_pixel);

}  // namespace app
