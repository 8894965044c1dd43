/*
 * Decides on each tick whether the clipboard watch pops the window up. Watch_State's countdown
 * gates the clipboard read. Due, new text is stored in the shared Last_Clipboard_Text before the
 * minimised check, then its leading bytes are decoded and the URL is matched against popup-marked
 * resource names.
 */
#include "watch/watch_tick.h"

#include <string_view>

#include "capture/clipboard_decode.h"
#include "capture/finder_choice.h"
#include "core/text.h"

namespace watch {

Watch_Action Watch_Tick(Watch_State& state, const settings::Options& options, const capture::Resource_Tables& tables,
                        bool minimised, const Read_Clipboard& read_clipboard) {
    if (state.Countdown == 0) {
        state.Countdown = options.Watch_Delay;
        return Watch_Action::Nothing;
    }
    // With Watch_Delay 3, an armed countdown goes 3, 2, 1, 0, so the clipboard is read on every
    // third tick.
    if (--state.Countdown >= 1) return Watch_Action::Nothing;
    state.Countdown = options.Watch_Delay;

    const std::optional<std::string> text = read_clipboard();
    if (!text || *text == state.Last_Clipboard_Text) return Watch_Action::Nothing;
    state.Last_Clipboard_Text = *text;
    if (!minimised) return Watch_Action::Nothing;

    std::string_view scanned = *text;
    // A negative Watch_Max_Length scans the whole text.
    if (options.Watch_Max_Length >= 0 && scanned.size() > static_cast<std::size_t>(options.Watch_Max_Length))
        scanned = scanned.substr(0, static_cast<std::size_t>(options.Watch_Max_Length));
    const capture::Decoded_Text decoded =
        capture::Clipboard_Decode(scanned, tables, options.Use_ZivezadIvevu, capture::Finder_Chosen(options));
    if (decoded.URL.empty()) return Watch_Action::Nothing;
    for (const capture::PopUpResource& resource : tables.PopUp_Resources)
        if (resource.Popup && !resource.Name.empty() &&
            core::Find_Ignoring_Case(decoded.URL, resource.Name) != std::string_view::npos)
            return Watch_Action::Pop_Up;
    return Watch_Action::Nothing;
}

}  // namespace watch
