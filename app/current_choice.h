#pragma once

#include "settings/settings_store.h"
#include "stores/bookmark_state.h"

namespace app {

// Writes "Current Bookmark File", "Current Bookmark Section" and
// "Current Bookmark Format" in one write: the one place the current choice is
// stored, by a save and by a file or folder choice alike.
void Write_Current_Choice(settings::Settings_Store& store, const stores::Bookmark_State& state);

}  // namespace app
