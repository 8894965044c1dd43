/*
 * Applies setting changes made in the window other than the option boxes, first in memory and then
 * in the Settings_Store. Font, colour and watch setters reach their field through the member
 * pointer in the descriptor they receive, so one function serves every descriptor of its kind.
 * Related keys are written inside a Batch that is committed only after each key is set. The
 * menu-bar place is stored as two keys and is read back as absent only when both are empty.
 */
#include "app/window_settings.h"

namespace app {

void Set_Download_Directory(Program& program, const std::string& directory) {
    program.options.Download_Directory = directory;
    program.state.Download_Directory = directory;
    program.store.Set(settings::keys::Download_Directory, directory);
}

void Set_Font(settings::Settings_Store& store, settings::Display_Preferences& display, const Font_Setting& font,
              const std::string& name, int size) {
    display.*font.Name = name;
    display.*font.Size = size;
    // Name and size share one batch, so the commit puts both keys together.
    settings::Settings_Store::Batch batch(store);
    store.Set(font.Name_Key, name);
    store.Set(font.Size_Key, std::to_string(size));
    batch.Commit();
}

void Set_Colour(settings::Settings_Store& store, settings::Display_Preferences& display, const Colour_Setting& colour,
                long value) {
    display.*colour.Colour = value;
    // The colour is stored as its decimal number text.
    store.Set(colour.Key, std::to_string(value));
}

void Set_Watch_Number(settings::Settings_Store& store, settings::Options& options, const Watch_Setting& setting,
                      int number, const std::string& text) {
    options.*setting.Value = number;
    // The key keeps the text as typed, not the number parsed from it.
    store.Set(setting.Key, text);
}

void Write_Menu_Bar_Place(settings::Settings_Store& store, const Menu_Bar_Place& place) {
    settings::Settings_Store::Batch batch(store);
    store.Set(settings::keys::Left_Menu_Bar, std::to_string(place.Left));
    store.Set(settings::keys::Top_Menu_Bar, std::to_string(place.Top));
    batch.Commit();
}

std::optional<Menu_Bar_Place> Read_Menu_Bar_Place(const settings::Settings_Store& store) {
    namespace keys = settings::keys;
    const auto stored = [&store](const settings::Setting_Key& key) {
        return !store.Get(key.section, key.key, "").empty();
    };
    // One key with a value is enough to return a place; each coordinate is then read through
    // Get_Number, bounded to plus or minus 1000000.
    if (!stored(keys::Left_Menu_Bar) && !stored(keys::Top_Menu_Bar)) return std::nullopt;
    return Menu_Bar_Place{store.Get_Number(keys::Left_Menu_Bar, -1000000, 1000000),
                          store.Get_Number(keys::Top_Menu_Bar, -1000000, 1000000)};
}

}  // namespace app
