#pragma once

#include <functional>
#include <optional>
#include <string>

#include "capture/resource_tables.h"
#include "settings/options.h"

namespace watch {

// What one tick of the clipboard watch sees and keeps.
struct Watch_State {
    int Countdown = 0;                 // ticks left before the next look at the clipboard
    std::string& Last_Clipboard_Text;  // shared with Grab Clipboard and minimising
};

// Reads the clipboard's text: nothing when it holds no text (or text marked
// secret). Called only when the countdown is due, so a watch that is waiting
// costs no clipboard read.
using Read_Clipboard = std::function<std::optional<std::string>()>;

enum class Watch_Action {
    Nothing,
    Pop_Up,  // grab the clipboard into the entry and bring the window back
};

// One tick (every second while watching): every Watch_Delay ticks, text that
// is new and was copied while the window is minimised pops the window up when
// the URL found in its first Watch_Max_Length bytes contains a prefix selected
// for popup (ignoring case). New text is remembered even when the window is
// open, so it never pops up later.
Watch_Action Watch_Tick(Watch_State& state, const settings::Options& options, const capture::Resource_Tables& tables,
                        bool minimised, const Read_Clipboard& read_clipboard);

}  // namespace watch
