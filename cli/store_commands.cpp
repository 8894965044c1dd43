#include <filesystem>
#include <ostream>

#include "app/save_flow.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "settings/file_list.h"
#include "stores/discovery.h"
#include "stores/file_access.h"
#include "stores/folder_choice.h"
#include "stores/formats.h"
#include "stores/registration.h"
#include "stores/store_dispatch.h"
#include "stores/ws_ftp.h"

namespace cli {
namespace {

// The first folder the file lists, as the window's folder chooser shows it
// first; the format's top entry while there is no file to list.
std::string Default_Folder(Program& program, stores::Store_Context& context) {
    const stores::Format_Row* row = stores::Find_Format(program.state.Current_Format);
    // A top entry the format lists before the file's folders needs no read of the file.
    if (row->top_entry_place != stores::Top_Entry_Place::From_The_File) return std::string(row->top_entry);
    stores::Folder_List folders;
    if (stores::Check_File_Access(program.state.Current_File) == 0 &&
        stores::Read_Headers(context, program.state, folders) == stores::Headers_Result::Listed && !folders.empty())
        return core::Trim_Blanks(folders.front().Text);
    return std::string(row->top_entry);
}

// The format given, else the one FILE is registered with. Reading the stored
// list, not the start-up load, keeps a command that only reads from changing
// the settings.
std::string Format_Of(Program& program, const Arguments& args, const std::string& path) {
    if (args.Has("format")) return args.Value("format");
    for (const auto& row : settings::Stored_Files(program.store))
        if (row.File == path || row.File == path + '/' || row.File == args.file)  // a Favorites folder ends in '/'
            return stores::Stored_Format(row.Format);
    throw Usage_Error(args.file + " is not registered, so its format is not known: give --format FORMAT");
}

// What is wrong with an existing file's content for the format's store, or
// with a missing file to list; "" when nothing is.
std::string Content_Problem(const stores::Format_Row& row, const std::string& path, const std::string& command) {
    const std::optional<std::string> problem = stores::File_Format_Problem(row, path);
    // Each writer says what a missing file means to it (CSV's makes the list again).
    if (!problem) return command == "folders" ? "cannot be found" : "";
    return *problem;
}

// Says why the file cannot be worked on, before a store opens it, and returns
// true. A store would take a folder, a pipe or a missing file to list for a
// registered file that vanished, and would find no folder in a file of another
// format or encoding.
bool Refuse_File(Program& program, const std::string& command) {
    const std::string& path = program.state.Current_File;
    const stores::Format_Row& row = *stores::Find_Format(program.state.Current_Format);
    const bool single_file = row.flags & stores::Flag_Single_File;
    std::string problem;
    if (command == "new") {
        if (single_file) problem = stores::Not_A_File(path);  // the store says when one is there already
    } else if (row.place == stores::Format_Place::Folder) {
        std::error_code ignored;
        if (!core::Is_Directory(path))
            problem = std::filesystem::exists(path.substr(0, path.size() - 1), ignored) ? "is not a folder"
                                                                                        : "cannot be found";
    } else if (single_file) {
        problem = stores::Not_A_File(path);
        if (problem.empty()) problem = Content_Problem(row, path, command);
    }
    if (problem.empty()) return false;
    const std::string what = single_file ? "Bookmark file " : "Favourites folder ";
    platform::Tell(program.dialogs, what + path + " " + problem, platform::Icon::Exclamation);
    return true;
}

stores::Folder_Names Folder_Names_Of(const Program& program) {
    return stores::Find_Format(program.state.Current_Format)->folder_names;
}

// The folders of the current file; none when it cannot be listed.
stores::Folder_List Listed_Folders(Program& program, stores::Store_Context& context) {
    stores::Folder_List folders;
    if (stores::Check_File_Access(program.state.Current_File) == 0)
        stores::Read_Headers(context, program.state, folders);
    return folders;
}

// Makes the folder a reference names current. A name alone is the first folder
// of that name, which the writer finds as it writes, so the file is read once;
// a path is looked up in the file's folder list. A reference the file does not
// list is left for the writer to refuse.
void Choose_Folder(Program& program, stores::Store_Context& context, const std::string& reference) {
    program.state.Current_Section = reference;
    program.state.Current_Section_Occurrence = 0;
    if (reference.find('/') == std::string::npos) return;
    const stores::Folder_List folders = Listed_Folders(program, context);
    const auto index = stores::Find_Listed_Folder(folders, reference, Folder_Names_Of(program));
    if (!index) return;
    stores::Choose_Listed_Folder(program.state, folders, *index, Folder_Names_Of(program));
}

// After a write into a folder --folder named by its name alone, which other
// folders of the file share: says which one was used and the others' paths.
void Tell_Namesakes(Program& program, stores::Store_Context& context, const Arguments& args) {
    const stores::Bookmark_State& state = program.state;
    const stores::Folder_Names names = Folder_Names_Of(program);
    if (state.Write_Failed || state.Current_Section_Namesakes < 2 || !args.Has("folder") ||
        !stores::Same_Folder_Name(state.Current_Section, args.Value("folder"), names))
        return;
    const stores::Folder_List folders = Listed_Folders(program, context);
    std::string used, others;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (!stores::Same_Folder_Name(folders[i].Text, state.Current_Section, names)) continue;
        if (used.empty())
            used = stores::Folder_Path(folders, i);
        else
            others += "\n" + stores::Folder_Path(folders, i);
    }
    if (others.empty()) return;
    platform::Tell(program.dialogs,
                   "More than one folder is named \"" + state.Current_Section + "\": the first, \"" + used +
                       "\", is used. Give --folder the path of another:" + others,
                   platform::Icon::Information);
}

// Sets the file and format of a store command, and its folder when it
// `needs_folder` (the default folder costs a read of the whole file); false
// (after saying why) when the file is not one to work on.
bool Choose_File(Program& program, const Arguments& args, stores::Store_Context& context, bool needs_folder = true) {
    if (args.file.empty()) throw Usage_Error("FILE is empty");
    const std::string format = Format_Of(program, args, stores::Absolute_Bookmark_Path(args.file, ""));
    program.state.Current_Format = format;
    program.state.Current_File = stores::Absolute_Bookmark_Path(args.file, format);
    // The shortcuts go inside the Favorites folder, as a registered one names it.
    const stores::Format_Row* row = stores::Find_Format(format);
    if (row && row->place == stores::Format_Place::Folder && program.state.Current_File.back() != '/')
        program.state.Current_File += '/';
    if (!stores::Set_Format_Flags(context, program.state)) return false;
    if (Refuse_File(program, args.command)) return false;
    if (needs_folder) {
        if (args.Has("folder"))
            Choose_Folder(program, context, args.Value("folder"));
        else
            program.state.Current_Section = Default_Folder(program, context);
    }
    return true;
}

// What a save wrote where: the bookmark as the store took it (the description
// the URL stands in for, the name only where the format keeps one), or the
// FTP site; "held" when it went to the holding file until the browser closes.
nlohmann::json What_Was_Written(const Program& program) {
    const stores::Bookmark_State& state = program.state;
    nlohmann::json written{{"file", state.Current_File},
                           {"format", state.Current_Format},
                           {"folder", state.Current_Section},
                           {"held", state.Use_Holding_File}};
    if (!state.Filed_Into.empty()) written["filed_into"] = state.Filed_Into;
    if (state.Format_Flags & stores::Flag_FTP_Site) {
        written["profile"] = state.FTP_Profile_Name;
        written["host"] = state.FTP_Host_Name;
        written["remote_dir"] = state.FTP_Remote_Dir;
        return written;
    }
    written["url"] = state.Bookmark_URL;
    const bool keeps_name =
        (state.Format_Flags & stores::Flag_Separate_Name) && program.options.Netscape_Name_Description_Split;
    written["name"] = keeps_name ? nlohmann::json(state.Bookmark_Name) : nlohmann::json();
    written["description"] = state.Bookmark_Description;
    return written;
}

// Says that a write went into the running browser, which shows it at once.
void Tell_Filed_Into(Program& program, const std::string& filed_into) {
    if (!filed_into.empty()) platform::Tell(program.dialogs, filed_into, platform::Icon::Information);
}

// Passes messages on and notes that one was given.
class Noting_Dialogs : public platform::Dialogs {
public:
    explicit Noting_Dialogs(platform::Dialogs& dialogs) : dialogs_(dialogs) {}
    platform::Answer Show(const platform::Message& message) override {
        told = true;
        return dialogs_.Show(message);
    }
    bool told = false;

private:
    platform::Dialogs& dialogs_;
};

}  // namespace

int New_File(Program& program, const Arguments& args, Console&) {
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, context, false)) return Exit_Bad_Input;
    const std::string& path = program.state.Current_File;
    if (!stores::Find_Format(program.state.Current_Format)->procedures->Create_New) {
        // Saying "done" while creating nothing would mislead a script.
        platform::Tell(program.dialogs,
                       "Markstow cannot create a new " + program.state.Current_Format +
                           " bookmark file; register an existing one instead.",
                       platform::Icon::Exclamation);
        return Exit_Bad_Input;
    }
    Noting_Dialogs noting(program.dialogs);
    stores::Store_Context told = stores::With_Dialogs(context, noting);
    const int result = stores::Create_New_Bookmark_File(told, path, args.Value("title", core::File_Name_Of(path)),
                                                        program.state.Current_Format);
    if (result == 0) return Exit_Done;
    if (noting.told) return Exit_Status_Of(result);  // the store has said why: once is enough
    const std::string reason = result == core::Err_File_Already_Exists
                                   ? "exists already: new makes only new files (add to it, or register it)"
                                   : "cannot be created: " + core::Error_Description(result);
    platform::Tell(program.dialogs, "Bookmark file " + path + " " + reason, platform::Icon::Critical);
    return Exit_Status_Of(result);
}

int List_Folders(Program& program, const Arguments& args, Console& console) {
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, context, false)) return Exit_Bad_Input;
    stores::Folder_List folders;
    if (stores::Read_Headers(context, program.state, folders) != stores::Headers_Result::Listed) return Exit_Bad_Input;
    if (args.Has("json")) {
        nlohmann::json rows = nlohmann::json::array();
        for (std::size_t i = 0; i < folders.size(); ++i)
            rows.push_back(
                {{"level", folders[i].Level}, {"name", folders[i].Text}, {"path", stores::Folder_Path(folders, i)}});
        Print_Json(console.out, rows);
        return Exit_Done;
    }
    for (std::size_t i = 0; i < folders.size(); ++i)
        console.out << folders[i].Level << '\t' << folders[i].Text << '\t' << stores::Folder_Path(folders, i) << '\n';
    return Exit_Done;
}

int Add_Bookmark(Program& program, const Arguments& args, Console& console) {
    if (args.Has("first")) program.options.New_Bookmarks_First = true;
    if (args.Has("last")) program.options.New_Bookmarks_First = false;
    // A name given is a name wanted: without the split it would be dropped.
    if (args.Has("split") || args.Has("name")) program.options.Netscape_Name_Description_Split = true;
    if (args.Has("no-split")) program.options.Netscape_Name_Description_Split = false;
    if (args.Has("check-duplicates")) program.options.Duplicate_URL_Check = true;
    program.Find_Bookmark_Files();
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, context)) return Exit_Bad_Input;

    app::Entry_Fields fields;
    fields.Text1_0 = args.Value("url");
    fields.Text4_0 = args.Value("description");
    fields.Text3_0 = args.Value("name");
    // The window would name the shortcut after the URL, whose slashes and
    // colon no file name may hold: ask for the name instead.
    if (stores::Find_Format(program.state.Current_Format)->place == stores::Format_Place::Folder &&
        core::Is_No_Value(fields.Text4_0))
        throw Usage_Error("an Internet shortcut is named by its description: give --description TEXT");
    if (program.state.Format_Flags & stores::Flag_FTP_Site) {
        stores::Decode_for_WS_FTP(program.state, fields.Text1_0);
        program.state.Download_Directory = program.options.Download_Directory;
        fields.Text1_0 = args.Value("profile", program.state.FTP_Profile_Name);
        fields.Text3_0 = args.Value("host", program.state.FTP_Host_Name);
        fields.Text2_0 = args.Value("remote-dir", program.state.FTP_Remote_Dir);
    }
    app::Save_Context save{context, program.state, program.tables, program.store, program.reporter};
    const app::Save_Outcome outcome = app::Save_URL(save, fields);
    if (outcome.Result == app::Save_Result::Saved) {
        Tell_Namesakes(program, context, args);
        Tell_Filed_Into(program, outcome.Filed_Into);
    }
    if (outcome.Result == app::Save_Result::Saved && args.Has("json"))
        Print_Json(console.out, What_Was_Written(program));
    switch (outcome.Result) {
    case app::Save_Result::Saved: return Exit_Done;
    case app::Save_Result::Refused: return Exit_Refused;
    case app::Save_Result::Bad_Input: return Exit_Status_Of(outcome.Error_Number);
    }
    return Exit_Internal;
}

int Add_Folder(Program& program, const Arguments& args, Console&) {
    program.Find_Bookmark_Files();
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, context)) return Exit_Bad_Input;
    stores::Add_Header(context, program.state, args.Value("name"));
    Tell_Namesakes(program, context, args);
    if (!program.state.Write_Failed) Tell_Filed_Into(program, program.state.Filed_Into);
    return program.state.Write_Failed ? Exit_Refused : Exit_Done;
}

int Add_Separator(Program& program, const Arguments& args, Console&) {
    program.Find_Bookmark_Files();
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, context)) return Exit_Bad_Input;
    stores::Add_Separator(context, program.state);
    Tell_Namesakes(program, context, args);
    if (!program.state.Write_Failed) Tell_Filed_Into(program, program.state.Filed_Into);
    return program.state.Write_Failed ? Exit_Refused : Exit_Done;
}

}  // namespace cli
