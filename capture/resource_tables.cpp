#include "capture/resource_tables.h"

#include "core/text.h"
#include "core/trap.h"
#include "settings/setting_keys.h"

namespace capture {

bool Popup_Resource_Collection::Add(std::string_view key, PopUpResource resource) {
    if (!index_.emplace(core::Lower_Ascii(key), items_.size()).second) return false;
    items_.push_back(std::move(resource));
    return true;
}

PopUpResource* Popup_Resource_Collection::Find(std::string_view key) {
    const auto at = index_.find(core::Lower_Ascii(key));
    return at == index_.end() ? nullptr : &items_[at->second];
}

const PopUpResource* Popup_Resource_Collection::Find(std::string_view key) const {
    const auto at = index_.find(core::Lower_Ascii(key));
    return at == index_.end() ? nullptr : &items_[at->second];
}

bool Add_Popup_Resource(Popup_Resource_Collection& popups, std::string_view name, bool popup) {
    return popups.Add(name, PopUpResource{std::string(name), popup});
}

Resource_Tables Find_Resources(const settings::Settings_Store& store, core::Error_Reporter& reporter) {
    Resource_Tables tables;
    core::Trap(reporter, "Find_Resources", [&] {
        for (const auto& entry : store.Section(settings::sections::Resource_Type))
            tables.Resources.push_back(entry.first);
        for (const auto& [key, value] : store.Section(settings::sections::Resource_Prefix)) {
            tables.Resource_Prefix.push_back(key);
            tables.Resource_Alias.push_back(value);
        }
        // A hand-edited value ("true", "1", empty) is the user's text, not a
        // fault: it reads by the Boolean rule and stays in the file as written.
        // A key written twice (in any case) is kept once, with its first value:
        // the first line is the one the store reads and changes under that key.
        for (const auto& [key, value] : store.Section(settings::sections::Popup_Control))
            Add_Popup_Resource(tables.PopUp_Resources, key, settings::Reads_As_On(value));
    });
    return tables;
}

}  // namespace capture
