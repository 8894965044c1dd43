#include "stores/store_refusals.h"

#include "stores/file_helpers.h"

namespace stores {

core::Run_Error Invalid_File_Format(const std::string& path, const std::string& problem) {
    return core::Run_Error::Numbered(core::Err_Invalid_File_Format, path + ": " + problem);
}

void Show_Message(Store_Context& context, const std::string& text, platform::Icon icon, int help_context) {
    context.Dialogs.Show({text, platform::Buttons::Ok, icon, "", help_context});
}

void Refuse_Missing_Folder(Store_Context& context, Bookmark_State& state, const std::string& folder) {
    state.Write_Failed = true;
    platform::Message message;
    message.text = "'" + folder + "' header not found in Bookmark File.\n\nURL cannot be added.";
    message.icon = platform::Icon::Critical;
    message.help_context = 3460;
    context.Dialogs.Show(message);
}

void Refuse_Entry(Store_Context& context, Bookmark_State& state, std::string_view what,
                  const std::string& path, std::string_view reason) {
    state.Write_Failed = true;
    platform::Message message;
    message.text = std::string(what) + " cannot be added to " + path + ":\n" + std::string(reason) + ".";
    message.icon = platform::Icon::Exclamation;
    context.Dialogs.Show(message);
}

bool Refuse_Missing_Hotlist(Store_Context& context, Bookmark_State& state, std::string_view kind) {
    const int access = Check_File_Access(state.Current_File);
    if (access != core::Err_File_Not_Found && access != core::Err_Path_Not_Found) return false;
    state.Write_Failed = true;
    const bool file_missing = access == core::Err_File_Not_Found;
    platform::Message message;
    message.text = std::string(kind) + (file_missing ? " Hotlist File cannot be opened\n" : " Hotlist File cannot be found\n") +
                   state.Current_File;
    message.icon = platform::Icon::Critical;
    message.help_context = file_missing ? 3150 : 3160;
    context.Dialogs.Show(message);
    return true;
}

bool Declines_Duplicate(Store_Context& context, const std::string& found_text) {
    platform::Message message;
    message.text = found_text + "\n\nAdd the duplicate URL?";
    message.buttons = platform::Buttons::Yes_No;
    message.icon = platform::Icon::Exclamation;
    message.title = "Duplicate URL Check";
    message.help_context = 3380;
    return context.Dialogs.Show(message) != platform::Answer::Yes;
}

bool Holds_Line_Break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace stores
