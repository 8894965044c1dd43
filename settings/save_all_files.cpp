#include "core/text.h"
#include "settings/start_up.h"

namespace settings {

void Save_All_Files(Settings_Store& store, const std::vector<Registered_File>& rows) {
    Settings_Store::Batch batch(store);
    for (const auto& [key, value] : store.Section(sections::Bookmark_List)) {
        const std::string_view head = std::string_view(key).substr(0, 4);
        if (core::Equal_Ignoring_Case(head, "File") || core::Equal_Ignoring_Case(head, "Sect") ||
            core::Equal_Ignoring_Case(head, "Form"))
            store.Delete_Key(sections::Bookmark_List, key);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string n = std::to_string(i);
        store.Set(sections::Bookmark_List, std::string(keys::Section_Prefix) + n, rows[i].Folder);
        store.Set(sections::Bookmark_List, std::string(keys::File_Prefix) + n, rows[i].File);
        store.Set(sections::Bookmark_List, std::string(keys::Format_Prefix) + n, rows[i].Format);
    }
}

}  // namespace settings
