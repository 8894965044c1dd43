/*
 * Keeps the registered bookmark files in memory and carries each add and removal into the settings
 * store under one batch. Those changes are matched against the list as it is stored now. Lookups
 * scan the rows in memory. Find searches from the front and returns the first row with a path.
 * Row_Used_For and Format_Of search from the back, so a path registered twice resolves to its
 * newer row. Store_Choice writes the current file, folder and format together, and both Add and
 * Store_Current_Choice go through it.
 */
#include "stores/registered_files.h"

#include <algorithm>
#include <utility>

#include "core/text.h"
#include "settings/setting_keys.h"
#include "stores/formats.h"
#include "stores/registration.h"

namespace stores {

namespace {

void Store_Choice(settings::Settings_Store& store, const std::string& file, const std::string& folder,
                  const std::string& format) {
    // The three keys go in one batch, so the file, folder and format of the choice are committed
    // together.
    settings::Settings_Store::Batch batch(store);
    // Stored absolute, so the choice holds whichever folder the program starts from.
    store.Set(settings::keys::Current_Bookmark_File, Absolute_Bookmark_Path(file, format));
    store.Set(settings::keys::Current_Bookmark_Section, folder);
    store.Set(settings::keys::Current_Bookmark_Format, format);
    batch.Commit();
}

}  // namespace

void Store_Current_Choice(settings::Settings_Store& store, const Bookmark_State& state) {
    Store_Choice(store, state.Current_File, state.Current_Section, state.Current_Format);
}

void Registered_Files::Load(std::vector<Row> rows) { rows_ = std::move(rows); }

std::size_t Registered_Files::Add(settings::Settings_Store& store, Row row) {
    {
        // Numbered after the list as it is stored now, which another copy may have grown.
        settings::Settings_Store::Batch batch(store);
        // The new row's number is the stored list's size: with three rows stored, it is written at
        // index 3, whatever rows_ holds.
        settings::Write_File_Row(store, settings::Stored_Files(store).size(), row, settings::Row_Order::File_First);
        Store_Choice(store, row.File, row.Folder, row.Format);
        batch.Commit();
    }
    // rows_ grows only after the store commit. The returned index is this list's own and can
    // differ from the stored number.
    rows_.push_back(std::move(row));
    return rows_.size() - 1;
}

void Registered_Files::Make_Current(std::size_t index, Bookmark_State& state) const {
    const Row& row = rows_.at(index);
    state.Current_File = row.File;
    // Format_Of takes the last row with this path, so a path registered in two formats becomes
    // current in the newer format, even when an older row is chosen.
    state.Current_Format = Format_Of(row.File).value_or(row.Format);
}

std::optional<std::string> Registered_Files::Format_Of(const std::string& path) const {
    if (const auto row = Row_Used_For(path)) return rows_[*row].Format;
    return std::nullopt;
}

std::optional<std::size_t> Registered_Files::Row_Used_For(const std::string& path) const {
    // The test i-- > 0 checks before it decrements, so i runs from size-1 down to 0, and an empty
    // list returns none.
    for (std::size_t i = rows_.size(); i-- > 0;)
        if (rows_[i].File == path) return i;
    return std::nullopt;
}

std::string Registered_Files::FTP_File() const {
    // Rows are taken in list order, and a row whose format is not in the table is passed over.
    for (const auto& row : rows_) {
        const Format_Row* format = Find_Format(row.Format);
        if (format && (format->flags & Flag_FTP_Site)) return row.File;
    }
    return {};
}

bool Registered_Files::Remove(settings::Settings_Store& store, std::size_t index) {
    if (index >= rows_.size()) return false;
    // The row is copied because erase destroys it, and its path is still needed for the stored
    // match.
    const Row removed = rows_[index];
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    // The row is found again in the list as stored now: another copy may have
    // registered or removed files since this list was read.
    settings::Settings_Store::Batch batch(store);
    std::vector<Row> stored = settings::Stored_Files(store);
    // Only the first stored row with this path is dropped, so a path stored twice keeps one row.
    const auto row = std::find_if(stored.begin(), stored.end(), [&](const Row& r) { return r.File == removed.File; });
    if (row != stored.end()) stored.erase(row);
    settings::Save_All_Files(store, stored);
    batch.Commit();
    return true;
}

bool Registered_Files::Set_Folder(std::size_t index, std::string folder) {
    if (index >= rows_.size()) return false;
    rows_[index].Folder = std::move(folder);
    return true;
}

std::optional<std::size_t> Registered_Files::Find(const std::string& path) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].File == path) return i;
    return std::nullopt;
}

bool Registered_Files::Contains(const std::string& path) const {
    // A path that Is_No_Value accepts is never reported as registered, even when a row holds it.
    return !core::Is_No_Value(path) && Find(path).has_value();
}

}  // namespace stores
