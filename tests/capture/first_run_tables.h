#pragma once

#include "capture/resource_tables.h"
#include "settings/setting_keys.h"

namespace test_support {

// The recognition tables as a first run seeds them, without a settings store.
inline capture::Resource_Tables First_Run_Tables() {
    capture::Resource_Tables tables;
    for (const auto scheme : settings::Seed_Resource_Types) tables.Resources.emplace_back(scheme);
    for (const auto& [prefix, alias] : settings::Seed_Resource_Prefixes) {
        tables.Resource_Prefix.emplace_back(prefix);
        tables.Resource_Alias.emplace_back(alias);
    }
    for (const auto name : settings::Seed_Popup_Controls)
        capture::Add_Popup_Resource(tables.PopUp_Resources, name, false);
    return tables;
}

}  // namespace test_support
