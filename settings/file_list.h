#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/settings_store.h"

namespace settings {

// One row of the registered bookmark files.
struct Registered_File {
    std::string File;
    std::string Folder;
    std::string Format;
};

// Writes row n's "File n", "Section n" and "Format n" keys. Registering a file
// writes its file first; rewriting the whole list writes each folder first.
enum class Row_Order { File_First, Folder_First };
void Write_File_Row(Settings_Store& store, std::size_t n, const Registered_File& row, Row_Order order);

// Rewrites the file list of "Bookmark List" from the rows, keeping the current
// file, folder, format and download directory.
void Save_All_Files(Settings_Store& store, const std::vector<Registered_File>& rows);

// The file list as stored ("File n", "Section n", "Format n" from 0 up to the
// first blank file), each text trimmed. Another copy of the program may have
// changed it: read it inside a Settings_Store::Batch that then writes it.
std::vector<Registered_File> Stored_Files(const Settings_Store& store);

}  // namespace settings
