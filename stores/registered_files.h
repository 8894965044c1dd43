#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "settings/start_up.h"

namespace stores {

// The bookmark files the user registered, in the order of the settings'
// "Bookmark List", and the FTP-site file the window switches to for an FTP
// URL. Rows are added and removed against the list as it is stored now, which
// another copy of the program may have changed since this one read it.
class Registered_Files {
public:
    using Row = settings::Registered_File;

    // The list the start-up load kept; its last FTP row (WS_FTP or FTP
    // Explorer) is the FTP file.
    void Load(std::vector<Row> rows);
    // Appends the row and stores it as the next "File n", "Section n" and
    // "Format n" after the stored list; the first WS_FTP file registered
    // becomes the FTP file. Returns the new row's index.
    std::size_t Add(settings::Settings_Store& store, Row row);
    // Unregisters row `index` (the file itself is left alone) and rewrites the
    // stored list without it; a WS_FTP row also forgets the FTP file. False,
    // with nothing changed, when there is no such row.
    bool Remove(settings::Settings_Store& store, std::size_t index);
    // Makes `folder` row `index`'s default folder, in memory only: the stored
    // rows are matched by path at shutdown. False when there is no such row.
    bool Set_Folder(std::size_t index, std::string folder);

    // The first row registered with exactly that path, or none.
    std::optional<std::size_t> Find(const std::string& path) const;
    // True when path has a value and equals (exactly, with case) a registered path.
    bool Contains(const std::string& path) const;

    const std::vector<Row>& Rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const Row& operator[](std::size_t index) const { return rows_[index]; }
    const Row& at(std::size_t index) const { return rows_.at(index); }
    const Row& back() const { return rows_.back(); }
    std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
    std::vector<Row>::const_iterator end() const { return rows_.end(); }
    const std::string& FTP_File() const { return ftp_file_; }

private:
    std::vector<Row> rows_;
    std::string ftp_file_;
};

}  // namespace stores
