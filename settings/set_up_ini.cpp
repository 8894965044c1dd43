#include "core/text.h"
#include "settings/option_settings.h"

namespace settings {
namespace {

bool Probe_Absent(const Settings_Store& store, std::string_view section, std::string_view key) {
    return core::Is_No_Value(store.Get(section, key, " "));
}

}  // namespace

void Set_Up_Ini(Settings_Store& store, const std::string& version_text) {
    // Once seeded, a start writes nothing and so never waits for a writer.
    store.Update([&] {
        store.Set(keys::Version, version_text);
        if (Probe_Absent(store, sections::Resource_Type, "http"))
            for (const auto scheme : Seed_Resource_Types) store.Set(sections::Resource_Type, scheme, scheme);
        if (Probe_Absent(store, sections::Popup_Control, "http"))
            for (const auto scheme : Seed_Popup_Controls) store.Set(sections::Popup_Control, scheme, "False");
        if (Probe_Absent(store, sections::Resource_Prefix, "www."))
            for (const auto& [prefix, scheme] : Seed_Resource_Prefixes)
                store.Set(sections::Resource_Prefix, prefix, scheme);
        if (Probe_Absent(store, keys::Use_ZivezadIvevu.section, keys::Use_ZivezadIvevu.key))
            store.Set(keys::Use_ZivezadIvevu, "True");
        // Written at first run, so a user reading the file finds the option there.
        if (Probe_Absent(store, keys::Modern_URL_Finder.section, keys::Modern_URL_Finder.key))
            store.Set(keys::Modern_URL_Finder, "False");
    });
}

}  // namespace settings
