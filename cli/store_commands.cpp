#include <ostream>

#include "app/save_flow.h"
#include "cli/commands.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "stores/file_helpers.h"
#include "stores/formats.h"
#include "stores/registration.h"
#include "stores/store_dispatch.h"
#include "stores/store_refusals.h"
#include "stores/ws_ftp.h"

namespace cli {
namespace {

// The first folder the file lists, as the window's folder chooser shows it
// first; the format's top entry while there is no file to list.
std::string Default_Folder(Program& program, stores::Store_Context& context) {
    const stores::Format_Row* row = stores::Find_Format(program.state.Current_Format);
    stores::Folder_List folders;
    if (stores::Check_File_Access(program.state.Current_File) == 0 &&
        stores::Read_Headers(context, program.state, folders) == stores::Headers_Result::Listed && !folders.empty())
        return core::Trim_Blanks(folders.front().Text);
    return std::string(row->top_entry);
}

// The file and format of a store command, and its folder when it `needs_folder`
// (the default folder costs a read of the whole file); false (after saying why)
// when the command line does not name them.
bool Choose_File(Program& program, const Arguments& args, Console& console, stores::Store_Context& context,
                 bool needs_folder = true) {
    if (args.positional.size() != 1) {
        console.err << "markstow-cli " << args.command << ": give exactly one FILE\n";
        return false;
    }
    program.state.Current_Format = args.Value("format", std::string(stores::formats::Netscape));
    program.state.Current_File = stores::Absolute_Bookmark_Path(args.positional[0], program.state.Current_Format);
    if (!stores::Set_Format_Flags(context, program.state)) return false;
    if (needs_folder)
        program.state.Current_Section = args.Has("folder") ? args.Value("folder") : Default_Folder(program, context);
    return true;
}

}  // namespace

int New_File(Program& program, const Arguments& args, Console& console) {
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, console, context)) return Exit_Bad_Input;
    const std::string& path = program.state.Current_File;
    if (!stores::Find_Format(program.state.Current_Format)->procedures->Create_New) {
        // Saying "done" while creating nothing would mislead a script.
        platform::Tell(program.dialogs,
                       "Markstow cannot create a new " + program.state.Current_Format +
                           " bookmark file; register an existing one instead.",
                       platform::Icon::Exclamation);
        return Exit_Bad_Input;
    }
    const int result = stores::Create_New_Bookmark_File(context, path, args.Value("title", core::File_Name_Of(path)),
                                                        program.state.Current_Format);
    if (result == 0) return Exit_Done;
    stores::Refuse_New_File(program.dialogs, path);
    return Exit_Bad_Input;
}

int List_Folders(Program& program, const Arguments& args, Console& console) {
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, console, context, false)) return Exit_Bad_Input;
    stores::Folder_List folders;
    if (stores::Read_Headers(context, program.state, folders) != stores::Headers_Result::Listed) return Exit_Bad_Input;
    for (const auto& folder : folders) console.out << folder.Level << '\t' << folder.Text << '\n';
    return Exit_Done;
}

int Add_Bookmark(Program& program, const Arguments& args, Console& console) {
    if (args.Has("first")) program.options.New_Bookmarks_First = true;
    if (args.Has("last")) program.options.New_Bookmarks_First = false;
    if (args.Has("split")) program.options.Netscape_Name_Description_Split = true;
    if (args.Has("no-split")) program.options.Netscape_Name_Description_Split = false;
    if (args.Has("check-duplicates")) program.options.Duplicate_URL_Check = true;
    program.Find_Bookmark_Files();
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, console, context)) return Exit_Bad_Input;

    app::Entry_Fields fields;
    fields.Text1_0 = args.Value("url");
    fields.Text4_0 = args.Value("description");
    fields.Text3_0 = args.Value("name");
    if (program.state.Format_Flags & stores::Flag_FTP_Site) {
        stores::Decode_for_WS_FTP(program.state, fields.Text1_0);
        program.state.Download_Directory = program.options.Download_Directory;
        fields.Text1_0 = args.Value("profile", program.state.FTP_Profile_Name);
        fields.Text3_0 = args.Value("host", program.state.FTP_Host_Name);
        fields.Text2_0 = args.Value("remote-dir", program.state.FTP_Remote_Dir);
    }
    app::Save_Context save{context, program.state, program.tables, program.store, program.reporter};
    switch (app::Save_URL(save, fields).Result) {
    case app::Save_Result::Saved: return Exit_Done;
    case app::Save_Result::Refused: return Exit_Refused;
    case app::Save_Result::Bad_Input: return Exit_Bad_Input;
    }
    return Exit_Internal;
}

int Add_Folder(Program& program, const Arguments& args, Console& console) {
    program.Find_Bookmark_Files();
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, console, context)) return Exit_Bad_Input;
    stores::Add_Header(context, program.state, args.Value("name"));
    return program.state.Write_Failed ? Exit_Refused : Exit_Done;
}

int Add_Separator(Program& program, const Arguments& args, Console& console) {
    program.Find_Bookmark_Files();
    stores::Store_Context context = program.Store_Context();
    if (!Choose_File(program, args, console, context)) return Exit_Bad_Input;
    stores::Add_Separator(context, program.state);
    return program.state.Write_Failed ? Exit_Refused : Exit_Done;
}

}  // namespace cli
