#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "stores/bookmark_state.h"

namespace stores {

// The folder a bookmark, folder or separator goes into. Two folders may share a
// name (A/Linux and B/Linux): the occurrence says which of them is meant.
struct Folder_Choice {
    Folder_Choice(std::string name, int occurrence = 0) : Name(std::move(name)), Occurrence(occurrence) {}
    Folder_Choice(const char* name) : Name(name) {}

    std::string Name;
    // Which of the folders with that name, in the order the file lists them
    // (0: the first).
    int Occurrence = 0;
};

// How a store compares folder names: most ignore case; the old hot lists tell
// "news" from "News".
enum class Folder_Names { Ignoring_Case, Exact };

// Whether two folder names are the same: trimmed, and compared as the store does.
bool Same_Folder_Name(std::string_view a, std::string_view b, Folder_Names names);

// The folder the state names: Current_Section and its occurrence.
Folder_Choice Chosen_Folder(const Bookmark_State& state);

// Picks the chosen folder out of the folders a writer meets, in the order the
// store's reader lists them: ask it about each folder's name in turn.
class Folder_Seeker {
public:
    explicit Folder_Seeker(const Folder_Choice& choice, Folder_Names names = Folder_Names::Ignoring_Case);
    // True for the chosen folder only (names compared trimmed).
    bool Is_Chosen(std::string_view name);
    // How many of the folders asked about carry the chosen name.
    int Namesakes() const { return namesakes_; }

private:
    std::string name_;
    int left_;
    int namesakes_ = 0;
    Folder_Names names_;
};

// Paths name a folder by the folders around it, outermost first, joined by "/"
// ("B/Linux"); a "/" inside a name stands as it is. A folder listed above the
// others (a negative level) is no part of a path, nor is a folder whose child
// already names itself by the folder's name ("Tech" above "Tech/Sub").
std::string Folder_Path(const Folder_List& folders, std::size_t index);

// The listed folder a reference names: the first folder whose name is the
// reference, else the first whose path is; nothing when none is.
std::optional<std::size_t> Find_Listed_Folder(const Folder_List& folders, std::string_view reference,
                                              Folder_Names names = Folder_Names::Ignoring_Case);

// The choice that names listed folder `index`.
Folder_Choice Choice_Of(const Folder_List& folders, std::size_t index,
                        Folder_Names names = Folder_Names::Ignoring_Case);

// Makes listed folder `index` the state's folder: Current_Section and its occurrence.
void Choose_Listed_Folder(Bookmark_State& state, const Folder_List& folders, std::size_t index,
                          Folder_Names names = Folder_Names::Ignoring_Case);

}  // namespace stores
