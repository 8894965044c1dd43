#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "settings/file_list.h"
#include "settings/settings_store.h"
#include "stores/bookmark_state.h"

namespace stores {

// The bookmark files the user registered, in the order of the settings'
// "Bookmark List", and the current choice among them. Rows are added and
// removed against the list as it is stored now, which another copy of the
// program may have changed since this one read it. The window's list, the
// command line and the save all ask this one owner.
class Registered_Files {
public:
    using Row = settings::Registered_File;

    // The list the start-up load kept.
    void Load(std::vector<Row> rows);
    // Appends the row, stores it as the next "File n", "Section n" and
    // "Format n" after the stored list and makes it the stored current choice,
    // all in one write: registering a file chooses it. Returns its index.
    std::size_t Add(settings::Settings_Store& store, Row row);
    // Unregisters row `index` (the file itself is left alone) and rewrites the
    // stored list without it. False, with nothing changed, when there is no
    // such row.
    bool Remove(settings::Settings_Store& store, std::size_t index);
    // Row `index` becomes the current file: its path and the format its path
    // is registered with (Format_Of) go into `state`.
    void Make_Current(std::size_t index, Bookmark_State& state) const;
    // Makes `folder` row `index`'s default folder, in memory only: the stored
    // rows are matched by path at shutdown. False when there is no such row.
    bool Set_Folder(std::size_t index, std::string folder);

    // The first row registered with exactly that path, or none.
    std::optional<std::size_t> Find(const std::string& path) const;
    // The format a path is used in: that of the last row registered with it
    // (a path registered again in another format is used in the newer one);
    // none when it is not registered.
    std::optional<std::string> Format_Of(const std::string& path) const;
    // The row holding that path in the format it is used in (Format_Of).
    std::optional<std::size_t> Row_Used_For(const std::string& path) const;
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
    // The file an FTP URL switches to: the first registered file of a format
    // that holds FTP sites; "" when there is none.
    std::string FTP_File() const;

private:
    std::vector<Row> rows_;
};

// Stores the state's file (absolute), folder and format as the current choice,
// the one the next start opens.
void Store_Current_Choice(settings::Settings_Store& store, const Bookmark_State& state);

}  // namespace stores
