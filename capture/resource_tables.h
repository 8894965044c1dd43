#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/report_error.h"
#include "settings/settings_store.h"

namespace capture {

// One "Popup Control" row: a URL containing Name makes the watcher pop up when
// Popup is on.
struct PopUpResource {
    std::string Name;
    bool Popup = false;
};

// PopUpResource objects in the order they were added, each under the key it was
// added with, looked up ignoring case. A key is fixed when added: changing an
// object's Name later does not move it.
class Popup_Resource_Collection {
public:
    // False, and nothing added, when the key is already present.
    bool Add(std::string_view key, PopUpResource resource);
    PopUpResource* Find(std::string_view key);
    const PopUpResource* Find(std::string_view key) const;
    std::size_t Count() const { return items_.size(); }

    std::vector<PopUpResource>::iterator begin() { return items_.begin(); }
    std::vector<PopUpResource>::iterator end() { return items_.end(); }
    std::vector<PopUpResource>::const_iterator begin() const { return items_.begin(); }
    std::vector<PopUpResource>::const_iterator end() const { return items_.end(); }

private:
    std::vector<PopUpResource> items_;
    std::unordered_map<std::string, std::size_t> index_;  // lower-case key -> item
};

// What the program recognises as a URL, loaded once from the settings store and
// then only added to. Resource_Prefix and Resource_Alias are parallel: item i of
// one belongs to item i of the other.
struct Resource_Tables {
    std::vector<std::string> Resources;        // schemes, "http", "ftp", ...
    std::vector<std::string> Resource_Prefix;  // host prefixes, "www.", ...
    std::vector<std::string> Resource_Alias;   // the scheme text put before each, "http://"
    Popup_Resource_Collection PopUp_Resources;
};

// Adds a PopUpResource under key Name; false when that key is already present.
bool Add_Popup_Resource(Popup_Resource_Collection& popups, std::string_view name, bool popup);

// Reads the "Resource Type", "Resource Prefix" and "Popup Control" sections in
// the store's order. A "Popup Control" value is on exactly when it begins with
// "True"; a key given twice there keeps its first value. Only an internal fault
// (out of memory) is reported under "Find_Resources", which ends the program.
Resource_Tables Find_Resources(const settings::Settings_Store& store, core::Error_Reporter& reporter);

}  // namespace capture
