/*
 * Saves and reloads the registered files as File n, Section n and Format n keys of the Bookmark
 * List section. Save_All_Files clears the old rows and rewrites them from index 0 inside one
 * batch, so the file is written once. Stored_Files reads the rows back from index 0.
 */
#include "core/text.h"
#include "settings/file_list.h"

namespace settings {

void Write_File_Row(Settings_Store& store, std::size_t n, const Registered_File& row, Row_Order order) {
    const std::string index = std::to_string(n);
    const auto put = [&](std::string_view prefix, const std::string& value) {
        store.Set(sections::Bookmark_List, std::string(prefix) + index, value);
    };
    Settings_Store::Batch batch(store);
    if (order == Row_Order::Folder_First) put(keys::Section_Prefix, row.Folder);
    put(keys::File_Prefix, row.File);
    if (order == Row_Order::File_First) put(keys::Section_Prefix, row.Folder);
    put(keys::Format_Prefix, row.Format);
    batch.Commit();
}

void Save_All_Files(Settings_Store& store, const std::vector<Registered_File>& rows) {
    Settings_Store::Batch batch(store);
    for (const auto& [key, value] : store.Section(sections::Bookmark_List)) {
        // A key goes when its first four letters are File, Sect or Form, ignoring case, so rows
        // past the new count do not linger.
        const std::string_view head = std::string_view(key).substr(0, 4);
        if (core::Equal_Ignoring_Case(head, "File") || core::Equal_Ignoring_Case(head, "Sect") ||
            core::Equal_Ignoring_Case(head, "Form"))
            store.Delete_Key(sections::Bookmark_List, key);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) Write_File_Row(store, i, rows[i], Row_Order::Folder_First);
    batch.Commit();
}

std::vector<Registered_File> Stored_Files(const Settings_Store& store) {
    std::vector<Registered_File> rows;
    for (std::size_t n = 0;; ++n) {
        const std::string index = std::to_string(n);
        const auto get = [&](std::string_view prefix) {
            return core::Trim_Blanks(store.Get(sections::Bookmark_List, std::string(prefix) + index, " "));
        };
        Registered_File row{get(keys::File_Prefix), get(keys::Section_Prefix), get(keys::Format_Prefix)};
        // A blank or missing File ends the list: with File 0, File 1 and File 3 stored, two rows
        // come back.
        if (row.File.empty()) return rows;
        rows.push_back(std::move(row));
    }
}

}  // namespace settings
