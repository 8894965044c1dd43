/*
 * Turns the Bookmark tab's file and folder choices into state changes. Choose_File makes a
 * registered row current, sets the format flags, reads the file's folder headers and returns them
 * indented for the folder box. Choose_Folder then takes the chosen entry, makes it the row's
 * default folder and stores the current choice. It relies on the Current_Format that Choose_File's
 * Make_Current set.
 */
#include "app/bookmark_entry.h"

#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "stores/file_failure.h"
#include "stores/folder_choice.h"
#include "stores/formats.h"
#include "stores/store_dispatch.h"

namespace app {

namespace {
// Indent width per folder level in the listed names: a level-2 folder gets 10 leading blanks.
constexpr std::size_t Blanks_Per_Level = 5;
}  // namespace

File_Choice Choose_File(Program& program, std::size_t index) {
    stores::Bookmark_State& state = program.state;
    const stores::Registered_Files::Row& row = program.files.at(index);
    File_Choice choice;
    program.files.Make_Current(index, state);
    // With no current file after Make_Current, the empty choice lists nothing and leaves
    // Selected_Folder at 0.
    if (core::Is_No_Value(state.Current_File)) return choice;

    stores::Store_Context context = program.Store_Context();
    if (!stores::Set_Format_Flags(context, state)) return choice;
    stores::Folder_List folders;
    try {
        if (stores::Read_Headers(context, state, folders) == stores::Headers_Result::File_Missing) {
            choice.File_Missing = true;
            return choice;
        }
    } catch (const core::Run_Error& e) {
        // A file that cannot be read is the user's to fix: say so and list nothing.
        stores::Show_File_Failure(context, e);
        return choice;
    }

    // Said now, not after the user has typed a bookmark the save would refuse.
    if (const std::string problem = core::Write_Problem(state.Current_File); !problem.empty())
        platform::Tell(context.Dialogs,
                       "Bookmark file " + state.Current_File + " " + problem +
                           ": Markstow lists its folders but cannot add to it.",
                       platform::Icon::Exclamation);

    for (std::size_t i = 0; i < folders.size(); ++i) {
        // Negative levels are clamped to 0 before the cast to size_t, which would otherwise turn
        // them into a huge indent.
        const std::size_t level = folders[i].Level > 0 ? static_cast<std::size_t>(folders[i].Level) : 0;
        choice.Folders.push_back(std::string(level * Blanks_Per_Level, ' ') + folders[i].Text);
        if (folders[i].Text == row.Folder) choice.Selected_Folder = i;
    }
    return choice;
}

void Choose_Folder(Program& program, std::size_t file_index, const std::vector<std::string>& listed,
                   std::size_t chosen) {
    stores::Folder_List folders;
    // Levels are not carried back from the box, so each entry gets level 0. Only the text and its
    // position reach Choose_Listed_Folder.
    for (const auto& text : listed) folders.push_back({text, 0});
    const stores::Format_Row* format = stores::Find_Format(program.state.Current_Format);
    stores::Choose_Listed_Folder(program.state, folders, chosen,
                                 format ? format->folder_names : stores::Folder_Names::Ignoring_Case);
    program.files.Set_Folder(file_index, program.state.Current_Section);
    stores::Store_Current_Choice(program.store, program.state);
}

bool Has_Bookmark_File(std::size_t registered, const std::string& current_file) {
    return registered > 0 && !core::Is_No_Value(current_file);
}

}  // namespace app
