#include "app/current_choice.h"

#include "settings/setting_keys.h"
#include "stores/registration.h"

namespace app {

void Write_Current_Choice(settings::Settings_Store& store, const stores::Bookmark_State& state) {
    settings::Settings_Store::Batch batch(store);
    // Stored absolute, so the choice holds whichever folder the program starts from.
    store.Set(settings::keys::Current_Bookmark_File,
              stores::Absolute_Bookmark_Path(state.Current_File, state.Current_Format));
    store.Set(settings::keys::Current_Bookmark_Section, state.Current_Section);
    store.Set(settings::keys::Current_Bookmark_Format, state.Current_Format);
    batch.Commit();
}

}  // namespace app
