#pragma once

#include <cstddef>
#include <optional>

#include "app/program.h"
#include "app/window_layout.h"
#include "settings/settings_store.h"
#include "stores/registered_files.h"

namespace app {

// The stored window place (twips) and splitter share.
struct Window_Geometry {
    Rect Window{0, 0, 8265, 5415};
    int Divide_Percent = 50;
};

// Reads "Left Position", "Top Position", "Width", "Height" and "Divide Percent"
// of "Positions". A value that is not a whole number, or one no screen could
// hold (beyond +-1,000,000 twips; a width or height below 1; a percent outside
// 0..100) takes its default, so bad settings never make an unusable window.
Window_Geometry Read_Geometry(const settings::Settings_Store& store);

// Writes Left, Top, Width and Height, in that order, as decimal text (one write).
void Write_Geometry(settings::Settings_Store& store, const Rect& window);
// Writes "Left Position" and "Top Position" only (a file or folder choice).
void Write_Position(settings::Settings_Store& store, int left, int top);

// Start-up steps 16 and 17 on the loaded program: trims Current_File and finds
// the index to select in the file choosers, the last row whose path equals it
// (0 when none does; nothing when no file is registered). A match also makes
// that row's folder the Current_Section. With no file registered, entries are
// taken as Netscape ones: Current_Format "Netscape" and its flags.
std::optional<std::size_t> Start_Selection(Program& program);

// Shutdown steps 2 to 4: the geometry when given (nothing for a minimised
// window), always "Divide Percent", and each registered row's default folder
// written to the stored row with the same path. Rows another copy of the
// program added or removed meanwhile are left as they are: the list itself is
// never rewritten here, so no other copy's registration is undone.
void Write_Shutdown(settings::Settings_Store& store, const std::optional<Rect>& window, int divide_percent,
                    const stores::Registered_Files& files);

}  // namespace app
