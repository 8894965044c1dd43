#pragma once

#include <optional>
#include <string>

#include "capture/resource_tables.h"
#include "settings/settings_store.h"

namespace watch {

// Marks the prefix named `name` as selected for popup (or available again) and
// stores "True" or "False" under it in "Popup Control" at once. False when no
// prefix has that name.
bool Set_Popup(capture::Resource_Tables& tables, settings::Settings_Store& store, const std::string& name, bool popup);

// A new prefix typed by the user: trimmed; empty, or one that exists already
// (ignoring case), is ignored. Otherwise it is added as available and stored
// "False"; returns the name added.
std::optional<std::string> Add_Popup_Prefix(capture::Resource_Tables& tables, settings::Settings_Store& store,
                                            const std::string& answer);

// The delay and size boxes hold digits only. An empty box, or a number beyond
// what the setting can hold (32767), keeps the previous value: nothing.
std::optional<int> Watch_Number(const std::string& text);

}  // namespace watch
