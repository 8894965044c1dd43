// `markstow-cli bridge install|status|uninstall`: the native-messaging manifests
// that let a browser start markstow-bridge for its extension, and a look at the
// bridges that run.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ostream>

#include "app/bridge_install.h"
#include "bridge/bridge_client.h"
#include "bridge/bridge_paths.h"
#include "bridge/messages.h"
#include "cli/commands.h"
#include "core/atomic_rewrite.h"
#include "core/files.h"
#include "core/run_error.h"

namespace cli {
namespace {

using app::Browser_Row;
using bridge::Json;

std::vector<const Browser_Row*> Chosen(Program& program, const Arguments& args, bool every) {
    return app::Browsers_Named(program, args.Value("browser", "all"), every);
}

int Install(Program& program, const Arguments& args, Console& console) {
    const std::vector<const Browser_Row*> rows = Chosen(program, args, false);
    if (rows.empty()) {
        console.out << "No browser's settings folder was found; name one with --browser.\n";
        return Exit_Done;
    }
    for (const std::string& line : app::Install_Bridge(program, rows, app::Own_Folder())) console.out << line << '\n';
    return Exit_Done;
}

int Uninstall(Program& program, const Arguments& args, Console& console) {
    Json record = app::Read_Install_Record(program);
    for (const Browser_Row* row : Chosen(program, args, true)) {
        const std::string path = app::Manifest_Path(program, *row);
        const Json entry =
            record.contains(row->name) && record[row->name].is_object() ? record[row->name] : Json::object();
        // Without a record (a manifest written by hand, the record lost) only the manifest goes.
        if (app::Is_Our_Manifest(path)) {
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw core::Error_From_Errno(errno, path);
            console.out << "Removed the bridge for " << row->label << ": " << path << '\n';
        }
        const Json folders = entry.value("folders", Json::array());
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            if (it->is_string()) ::rmdir(it->get<std::string>().c_str());  // only when it is empty: others' files stay
        record.erase(row->name);
    }
    app::Write_Install_Record(program, record);
    return Exit_Done;
}

int Status(Program& program, const Arguments& args, Console& console) {
    for (const Browser_Row* row : Chosen(program, args, true))
        if (app::Is_Our_Manifest(app::Manifest_Path(program, *row)))
            console.out << "manifest\t" << row->name << '\t' << app::Manifest_Path(program, *row) << '\n';
    const std::string folder = bridge::Bridge_Folder();
    std::vector<std::string> sockets;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (bridge::Is_Socket_Name(entry->d_name)) sockets.push_back(folder + "/" + entry->d_name);
        ::closedir(dir);
    }
    std::sort(sockets.begin(), sockets.end());
    const std::string family = args.Value("browser", "all");
    for (const std::string& socket : sockets) {
        std::optional<bridge::File_Descriptor> connection = bridge::Connect_To(socket);
        if (!connection) continue;  // left by a bridge that was killed
        const bridge::Bridge_Result hello = bridge::Bridge_Client(std::move(*connection)).Hello();
        if (!hello.ok || !hello.result.is_object()) continue;
        const Json& identity = hello.result;
        const std::string served = identity.value("family", "");
        // A Chromium-family browser cannot be told from another by its family alone.
        if (family != "all" && (family == "firefox") != (served == "firefox")) continue;
        console.out << "bridge\t" << served << '\t' << identity.value("browser", "") << '\t'
                    << identity.value("profile", "") << '\n';
    }
    return Exit_Done;
}

}  // namespace

int Bridge(Program& program, const Arguments& args, Console& console) {
    // The action is the command's one word after "bridge".
    if (args.file == "install") return Install(program, args, console);
    if (args.file == "uninstall") return Uninstall(program, args, console);
    return Status(program, args, console);
}

}  // namespace cli
