/*
 * Commands that list, register and unregister bookmark files. Each one first has the program find
 * the bookmark files, so program.files holds the registered list before it is read or changed.
 * List_Files prints that list as tab-separated rows or as a JSON array. Register passes a path and
 * a format to the store's registration and turns its outcome into an exit status. Unregister
 * removes the entry that matches FILE.
 */
#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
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
    // A format that keeps its bookmarks elsewhere (FTP Explorer's registry) is named, not given a file.
    const stores::Format_Row* row = stores::Find_Format(format);
    const bool named = row && row->place == stores::Format_Place::Pseudo_Path;
    // Only a format kept at a pseudo-path may leave FILE out. Any other format throws a usage
    // error before any file is looked up.
    if (args.file.empty() && !named) throw Usage_Error("FILE is required");
    program.Find_Bookmark_Files();
    stores::Store_Context context = program.Store_Context();
    // An empty FILE reaches this line only for such a named format, so the FTP Explorer profiles
    // path is used as the path.
    const std::string path = args.file.empty() && named ? std::string(stores::FTP_Explorer_Profiles) : args.file;
    std::optional<std::string> folder;
    if (args.Has("folder")) folder = args.Value("folder");
    switch (stores::Register_Bookmark_File(context, program.store, program.files, path, format, folder)) {
    case stores::Registration::Added: return Exit_Done;  // and it is the current file now
    case stores::Registration::Declined:
    case stores::Registration::Refused: return Exit_Refused;
    case stores::Registration::Bad_Input: return Exit_Bad_Input;
    }
    // Reached only when the registration returns a value that the switch does not list.
    return Exit_Internal;
}

int Unregister(Program& program, const Arguments& args, Console&) {
    program.Find_Bookmark_Files();
    // As registered: absolute, unless it is FTP Explorer's pseudo-path.
    auto index = program.files.Find(args.file);
    // The path as given is tried first, then its absolute form, so the exact registered text or a
    // relative path both match.
    if (!index) index = program.files.Find(stores::Absolute_Bookmark_Path(args.file, ""));
    if (!index) {
        platform::Tell(program.dialogs, "Bookmark file " + args.file + " is not registered",
                       platform::Icon::Exclamation);
        return Exit_Refused;
    }
    // Remove is given the settings store as well as the index of the entry.
    program.files.Remove(program.store, *index);
    return Exit_Done;
}

}  // namespace cli
