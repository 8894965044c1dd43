#include "app/window_start.h"

#include <string>

#include "core/text.h"
#include "settings/file_list.h"
#include "settings/option_settings.h"
#include "settings/setting_keys.h"
#include "stores/formats.h"
#include "stores/store_dispatch.h"

namespace app {
namespace {

// No screen is this far across; a stored value beyond it is damage, not a place.
constexpr long long Farthest_Twips = 1000000;

int Number_Or_Default(const settings::Settings_Store& store, const settings::Setting_Key& key, long long minimum,
                      long long maximum) {
    return static_cast<int>(store.Get_Number(key, minimum, maximum));
}

void Put_Number(settings::Settings_Store& store, const settings::Setting_Key& key, int value) {
    store.Set(key, std::to_string(value));
}

// The stored row that is the same registration as in-memory row `index`: the
// n-th stored row with its path for the n-th in-memory row with it, so a file
// registered twice keeps a default folder for each registration.
std::optional<std::size_t> Stored_Row_Of(const std::vector<settings::Registered_File>& stored,
                                         const stores::Registered_Files& files, std::size_t index) {
    const std::string& path = files[index].File;
    std::size_t occurrence = 0;
    for (std::size_t i = 0; i < index; ++i)
        if (files[i].File == path) ++occurrence;
    for (std::size_t j = 0; j < stored.size(); ++j)
        if (stored[j].File == path && occurrence-- == 0) return j;
    return std::nullopt;
}

}  // namespace

Window_Geometry Read_Geometry(const settings::Settings_Store& store) {
    namespace keys = settings::keys;
    Window_Geometry geometry;
    geometry.Window.left = Number_Or_Default(store, keys::Left_Position, -Farthest_Twips, Farthest_Twips);
    geometry.Window.top = Number_Or_Default(store, keys::Top_Position, -Farthest_Twips, Farthest_Twips);
    geometry.Window.width = Number_Or_Default(store, keys::Width, 1, Farthest_Twips);
    geometry.Window.height = Number_Or_Default(store, keys::Height, 1, Farthest_Twips);
    geometry.Divide_Percent = Number_Or_Default(store, keys::Divide_Percent, 0, 100);
    return geometry;
}

void Write_Geometry(settings::Settings_Store& store, const Rect& window) {
    settings::Settings_Store::Batch batch(store);
    Put_Number(store, settings::keys::Left_Position, window.left);
    Put_Number(store, settings::keys::Top_Position, window.top);
    Put_Number(store, settings::keys::Width, window.width);
    Put_Number(store, settings::keys::Height, window.height);
    batch.Commit();
}

void Write_Position(settings::Settings_Store& store, int left, int top) {
    settings::Settings_Store::Batch batch(store);
    Put_Number(store, settings::keys::Left_Position, left);
    Put_Number(store, settings::keys::Top_Position, top);
    batch.Commit();
}

std::optional<std::size_t> Start_Selection(Program& program) {
    stores::Bookmark_State& state = program.state;
    state.Current_File = core::Trim_Blanks(state.Current_File);
    if (program.files.empty()) {
        // With nothing to choose, entries are taken as for a Netscape file.
        state.Current_Format = std::string(stores::formats::Netscape);
        stores::Store_Context context = program.Store_Context();
        stores::Set_Format_Flags(context, state);
        return std::nullopt;
    }
    std::size_t selected = 0;
    for (std::size_t i = 0; i < program.files.size(); ++i) {
        if (program.files[i].File != state.Current_File) continue;
        selected = i;
        state.Current_Section = program.files[i].Folder;
        state.Current_Section_Occurrence = 0;
    }
    return selected;
}

void Write_Shutdown(settings::Settings_Store& store, const std::optional<Rect>& window, int divide_percent,
                    const stores::Registered_Files& files) {
    // One batch: the stored list is read under the lock and written before
    // another copy can change it.
    settings::Settings_Store::Batch batch(store);
    if (window) Write_Geometry(store, *window);
    Put_Number(store, settings::keys::Divide_Percent, divide_percent);
    const std::vector<settings::Registered_File> stored = settings::Stored_Files(store);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].Folder.empty()) continue;
        if (const auto row = Stored_Row_Of(stored, files, i))
            store.Set(settings::sections::Bookmark_List,
                      std::string(settings::keys::Section_Prefix) + std::to_string(*row), files[i].Folder);
    }
    batch.Commit();
}

}  // namespace app
