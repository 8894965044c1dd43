#include "stores/registered_files.h"

#include <algorithm>
#include <utility>

#include "core/text.h"
#include "stores/formats.h"

namespace stores {

void Registered_Files::Load(std::vector<Row> rows) {
    rows_ = std::move(rows);
    ftp_file_.clear();
    for (const auto& row : rows_)
        if (row.Format == formats::WS_FTP || row.Format == formats::FTP_Explorer) ftp_file_ = row.File;
}

std::size_t Registered_Files::Add(settings::Settings_Store& store, Row row) {
    {
        // Numbered after the list as it is stored now, which another copy may have grown.
        settings::Settings_Store::Batch batch(store);
        settings::Write_File_Row(store, settings::Stored_Files(store).size(), row, settings::Row_Order::File_First);
        batch.Commit();
    }
    if (row.Format == formats::WS_FTP && ftp_file_.empty()) ftp_file_ = row.File;
    rows_.push_back(std::move(row));
    return rows_.size() - 1;
}

bool Registered_Files::Remove(settings::Settings_Store& store, std::size_t index) {
    if (index >= rows_.size()) return false;
    const Row removed = rows_[index];
    if (removed.Format == formats::WS_FTP) ftp_file_.clear();
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    // The row is found again in the list as stored now: another copy may have
    // registered or removed files since this list was read.
    settings::Settings_Store::Batch batch(store);
    std::vector<Row> stored = settings::Stored_Files(store);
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
    return !core::Is_No_Value(path) && Find(path).has_value();
}

}  // namespace stores
