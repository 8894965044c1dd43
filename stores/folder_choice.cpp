/*
 * Records which listed folder a bookmark goes into when names repeat, as a trimmed name plus how
 * many earlier folders share that name. Choice_Of turns a list index into that pair and
 * Choose_Listed_Folder stores it in the state. Folder_Seeker replays the pair over the folders a
 * writer meets, in listing order, to find the same folder. Folder_Path and Find_Listed_Folder use
 * Level to link each folder to the nearest shallower folder listed before it.
 */
#include "stores/folder_choice.h"

#include <vector>

#include "core/text.h"

namespace stores {
namespace {

// The nearest folder listed before `index` one level up, or nothing.
std::optional<std::size_t> Parent_Of(const Folder_List& folders, std::size_t index) {
    // Counts down from index-1 to 0, so index 0 has no earlier folder and yields nothing.
    for (std::size_t i = index; i-- > 0;)
        if (folders[i].Level < folders[index].Level) return i;
    return std::nullopt;
}

}  // namespace

bool Same_Folder_Name(std::string_view a, std::string_view b, Folder_Names names) {
    const std::string left = core::Trim_Blanks(a), right = core::Trim_Blanks(b);
    return names == Folder_Names::Exact ? left == right : core::Equal_Ignoring_Case(left, right);
}

Folder_Choice Chosen_Folder(const Bookmark_State& state) {
    return {state.Current_Section, state.Current_Section_Occurrence};
}

Folder_Seeker::Folder_Seeker(const Folder_Choice& choice, Folder_Names names)
    : name_(core::Trim_Blanks(choice.Name)), left_(choice.Occurrence), names_(names) {}

bool Folder_Seeker::Is_Chosen(std::string_view name) {
    if (!Same_Folder_Name(name, name_, names_)) return false;
    ++namesakes_;
    // left_ counts the namesakes still to skip. With occurrence 1 the first namesake turns it from
    // 1 to 0 and is refused, and the second finds 0 and is chosen. Later ones find it negative and
    // are refused.
    return left_-- == 0;
}

std::string Folder_Path(const Folder_List& folders, std::size_t index) {
    std::string path = core::Trim_Blanks(folders.at(index).Text);
    std::string named = path;  // the text the next folder out must not repeat
    for (auto parent = Parent_Of(folders, index); parent && folders[*parent].Level >= 0;
         parent = Parent_Of(folders, *parent)) {
        const std::string name = core::Trim_Blanks(folders[*parent].Text);
        // A parent is left out when the inner name already starts with the parent's name and a
        // "/". So "Tech" above "Tech/Sub" keeps "Tech/Sub", while "B" above "Linux" gives
        // "B/Linux".
        if (named.size() <= name.size() || named.compare(0, name.size() + 1, name + "/") != 0) path = name + "/" + path;
        named = name;
    }
    return path;
}

std::optional<std::size_t> Find_Listed_Folder(const Folder_List& folders, std::string_view reference,
                                              Folder_Names names) {
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (Same_Folder_Name(folders[i].Text, reference, names)) return i;
    // Paths are tried only after no plain name matched, so a later name match wins over an earlier
    // path match.
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (Same_Folder_Name(Folder_Path(folders, i), reference, names)) return i;
    return std::nullopt;
}

Folder_Choice Choice_Of(const Folder_List& folders, std::size_t index, Folder_Names names) {
    int occurrence = 0;
    for (std::size_t i = 0; i < index; ++i)
        if (Same_Folder_Name(folders[i].Text, folders[index].Text, names)) ++occurrence;
    return {core::Trim_Blanks(folders.at(index).Text), occurrence};
}

void Choose_Listed_Folder(Bookmark_State& state, const Folder_List& folders, std::size_t index, Folder_Names names) {
    const Folder_Choice choice = Choice_Of(folders, index, names);
    state.Current_Section = choice.Name;
    state.Current_Section_Occurrence = choice.Occurrence;
}

}  // namespace stores
