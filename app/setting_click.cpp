/*
 * Turns a click on an option box into what else must follow. Setting_Click stores the new flag
 * through settings::Set_Option before anything else. Then, for the five boxes whose positions the
 * anonymous namespace takes from Option_Table, it fills a Setting_Effects for the caller to apply.
 * Boxes to clear are only reported here, not cleared.
 */
#include "app/setting_click.h"

#include "settings/options.h"

namespace app {

namespace {

using settings::Option_Index;
using settings::Options;

// The boxes with more to do than their flag.
constexpr std::size_t Minimise_After_Save = Option_Index(&Options::Minimise_After_Save);
constexpr std::size_t Exit_After_Save = Option_Index(&Options::Exit_After_Save);
constexpr std::size_t Minimise_To_Menu_Bar = Option_Index(&Options::Minimise_To_Menu_Bar);
constexpr std::size_t Minimise_To_System_Tray = Option_Index(&Options::Minimise_To_System_Tray);
constexpr std::size_t Watch_For_New_Bookmarks = Option_Index(&Options::Watch_For_New_Bookmarks);

}  // namespace

Setting_Effects Setting_Click(Program& program, std::size_t index, bool ticked) {
    settings::Options& options = program.options;
    // The flag is set before the switch, so the checks below read this box's new state together
    // with the current state of every other box.
    settings::Set_Option(program.store, options, index, ticked);
    Setting_Effects effects;
    switch (index) {
    case Exit_After_Save: {
        const std::vector<std::size_t> minimise{Minimise_After_Save, Minimise_To_Menu_Bar, Minimise_To_System_Tray};
        (ticked ? effects.Disable : effects.Enable) = minimise;
        // Only boxes that are now ticked are listed to clear, so a box that is already clear does
        // not have its click run again.
        if (ticked)
            for (const std::size_t box : minimise)
                if (options.*settings::Option_Table[box].flag) effects.Clear.push_back(box);
        break;
    }
    case Minimise_To_Menu_Bar:
        if (ticked && options.Minimise_To_System_Tray) effects.Clear.push_back(Minimise_To_System_Tray);
        effects.Menu_Bar = ticked;
        break;
    case Minimise_To_System_Tray:
        if (ticked && options.Minimise_To_Menu_Bar) effects.Clear.push_back(Minimise_To_Menu_Bar);
        effects.Tray = ticked;
        break;
    case Watch_For_New_Bookmarks:
        if (ticked) {
            // A zero delay or size is replaced so watching starts with usable limits, and values
            // that are not zero are kept. Only the Options fields change here; this function
            // writes no key for them.
            if (options.Watch_Delay == 0) options.Watch_Delay = 10;
            if (options.Watch_Max_Length == 0) options.Watch_Max_Length = 500;
        }
        effects.Watch = ticked;
        break;
    default: break;
    }
    return effects;
}

}  // namespace app
