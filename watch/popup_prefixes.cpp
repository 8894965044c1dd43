/*
 * Changes the popup-prefix table and writes each change to the store's Popup Control section at
 * once, and parses the watch delay and size numbers.
 */
#include "watch/popup_prefixes.h"

#include "core/text.h"
#include "settings/setting_keys.h"

namespace watch {

bool Set_Popup(capture::Resource_Tables& tables, settings::Settings_Store& store, const std::string& name, bool popup) {
    capture::PopUpResource* resource = tables.PopUp_Resources.Find(name);
    if (!resource) return false;
    resource->Popup = popup;
    // The key is the name held in the table, not the argument as typed.
    store.Set(settings::sections::Popup_Control, resource->Name, popup ? "True" : "False");
    return true;
}

std::optional<std::string> Add_Popup_Prefix(capture::Resource_Tables& tables, settings::Settings_Store& store,
                                            const std::string& answer) {
    const std::string name = core::Trim_Blanks(answer);
    if (name.empty() || !capture::Add_Popup_Resource(tables.PopUp_Resources, name, false)) return std::nullopt;
    store.Set(settings::sections::Popup_Control, name, "False");
    return name;
}

std::optional<int> Watch_Number(const std::string& text) {
    // More than five digits cannot be 32767 or less, so refusing them first keeps `number` from
    // overflowing int.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number > 32767) return std::nullopt;
    return number;
}

}  // namespace watch
