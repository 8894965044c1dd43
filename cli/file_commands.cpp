#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "settings/setting_keys.h"
#include "stores/formats.h"
#include "stores/registration.h"

namespace cli {

int List_Files(Program& program, const Arguments& args, Console& console) {
    program.Find_Bookmark_Files();
    if (args.Has("json")) {
        nlohmann::json rows = nlohmann::json::array();
        for (std::size_t i = 0; i < program.files.size(); ++i) {
            const auto& row = program.files[i];
            rows.push_back({{"index", i}, {"format", row.Format}, {"folder", row.Folder}, {"file", row.File}});
        }
        Print_Json(console.out, rows);
        return Exit_Done;
    }
    for (std::size_t i = 0; i < program.files.size(); ++i) {
        const auto& row = program.files[i];
        console.out << i << '\t' << row.Format << '\t' << row.Folder << '\t' << row.File << '\n';
    }
    return Exit_Done;
}

int Register(Program& program, const Arguments& args, Console&) {
    const std::string format = args.Value("format");
    // FTP Explorer keeps its sites in the registry, not in a file.
    if (args.file.empty() && format != stores::formats::FTP_Explorer) throw Usage_Error("FILE is required");
    program.Find_Bookmark_Files();
    stores::Store_Context context = program.Store_Context();
    const std::string path = args.file.empty() ? std::string(stores::FTP_Explorer_Profiles) : args.file;
    std::optional<std::string> folder;
    if (args.Has("folder")) folder = args.Value("folder");
    switch (stores::Register_Bookmark_File(context, program.store, program.files, path, format, folder)) {
    case stores::Registration::Added: {
        // The new file becomes the current one, as choosing it in the window does.
        const auto& row = program.files.back();
        settings::Settings_Store::Batch batch(program.store);
        program.store.Set(settings::keys::Current_Bookmark_File, row.File);
        program.store.Set(settings::keys::Current_Bookmark_Section, row.Folder);
        program.store.Set(settings::keys::Current_Bookmark_Format, row.Format);
        batch.Commit();
        return Exit_Done;
    }
    case stores::Registration::Declined:
    case stores::Registration::Refused: return Exit_Refused;
    case stores::Registration::Bad_Input: return Exit_Bad_Input;
    }
    return Exit_Internal;
}

int Unregister(Program& program, const Arguments& args, Console&) {
    program.Find_Bookmark_Files();
    // As registered: absolute, unless it is FTP Explorer's pseudo-path.
    auto index = program.files.Find(args.file);
    if (!index) index = program.files.Find(stores::Absolute_Bookmark_Path(args.file, ""));
    if (!index) {
        platform::Tell(program.dialogs, "Bookmark file " + args.file + " is not registered",
                       platform::Icon::Exclamation);
        return Exit_Refused;
    }
    program.files.Remove(program.store, *index);
    return Exit_Done;
}

}  // namespace cli
