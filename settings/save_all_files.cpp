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

std::vector<Registered_File> Stored_Files(const Settings_Store& store) {
    std::vector<Registered_File> rows;
    for (std::size_t n = 0;; ++n) {
        const std::string index = std::to_string(n);
        const auto get = [&](std::string_view prefix) {
            return core::Trim_Blanks(store.Get(sections::Bookmark_List, std::string(prefix) + index, " "));
        };
        Registered_File row{get(keys::File_Prefix), get(keys::Section_Prefix), get(keys::Format_Prefix)};
        if (row.File.empty()) return rows;
        rows.push_back(std::move(row));
    }
}

}  // namespace settings
