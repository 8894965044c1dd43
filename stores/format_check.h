#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stores {

// What the stores' format checks share. A check takes the bytes of an existing
// file the user picked and says why its store cannot work with it, in the words
// that follow the file's path ("is empty: ..."), or "" when it can.

enum class Empty_File {
    Usable,   // the writer can start from nothing
    Refused,  // the writer needs the skeleton the format's template writes
};

// The checks every store that reads its file as UTF-8 makes first: a UTF-16
// file (recognised by its byte order mark), which it would misread and damage,
// and an empty one. `kind` names one file of the format ("Opera hot list").
std::string Text_File_Problem(std::string_view bytes, std::string_view kind, Empty_File empty);

// True when the bytes hold nothing but blanks, tabs and line ends (after a
// UTF-8 byte order mark).
bool Holds_No_Text(std::string_view bytes);

// The lines of the bytes without their line ends, after a UTF-8 byte order mark.
std::vector<std::string_view> Lines_Of(std::string_view bytes);

}  // namespace stores
