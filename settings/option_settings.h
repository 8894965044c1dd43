#pragma once

#include <cstddef>
#include <string>

#include "settings/options.h"
#include "settings/settings_store.h"

namespace settings {

// Writes "Version" and seeds each first-run group whose probe key is absent.
void Set_Up_Ini(Settings_Store& store, const std::string& version_text);

// Loads the options. An option that is on is written back as "True", as a tick
// of its box would write it.
Options Find_Settings(Settings_Store& store);

// Option `index` of Option_Table ticked or cleared: its flag and its key
// ("True" or "False") together.
void Set_Option(Settings_Store& store, Options& options, std::size_t index, bool on);

}  // namespace settings
