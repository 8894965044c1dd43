// `markstow-cli bridge install|status|uninstall`: the native-messaging manifests
// that let a browser start markstow-bridge for its extension, and a look at the
// bridges that run.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ostream>

#include "bridge/bridge_client.h"
#include "bridge/bridge_paths.h"
#include "bridge/messages.h"
#include "cli/commands.h"
#include "core/atomic_rewrite.h"
#include "core/files.h"
#include "core/run_error.h"

namespace cli {
namespace {

using bridge::Json;

// The extension's fixed ids: Firefox's from its manifest, the Chromium
// family's from the public key in its manifest.
constexpr const char* Firefox_Extension = "bridge@markstow.invalid";
constexpr const char* Chromium_Extension = "chrome-extension://fihalcnkcibpmgdkcljahcahapnfpfpa/";
constexpr const char* Host_Program = "markstow-bridge";

// Where each browser looks for the manifests of its user's hosts: Firefox under
// the home folder, the Chromium family in its user data folder.
struct Browser_Row {
    const char* name;   // as --browser takes it
    const char* label;  // as the browser calls itself
    bool firefox;
    const char* folder;  // its settings folder: under the home folder for Firefox, else the configuration folder
};
constexpr Browser_Row Browsers[] = {
    {"firefox", "Firefox", true, ".mozilla"},
    {"chromium", "Chromium", false, "chromium"},
    {"chrome", "Google Chrome", false, "google-chrome"},
    {"brave", "Brave", false, "BraveSoftware/Brave-Browser"},
    {"edge", "Microsoft Edge", false, "microsoft-edge"},
    {"vivaldi", "Vivaldi", false, "vivaldi"},
};

std::string Settings_Folder(Program& program, const Browser_Row& row) {
    return (row.firefox ? program.paths.Home() : program.paths.Config_Home()) + "/" + row.folder;
}

std::string Manifest_Path(Program& program, const Browser_Row& row) {
    return Settings_Folder(program, row) + (row.firefox ? "/native-messaging-hosts/" : "/NativeMessagingHosts/") +
           std::string(bridge::Host_Name) + ".json";
}

// The browsers --browser names; with "all" (the default), those whose settings
// folder exists, or all of them when `every` is set.
std::vector<const Browser_Row*> Chosen(Program& program, const Arguments& args, bool every) {
    const std::string name = args.Value("browser", "all");
    std::vector<const Browser_Row*> rows;
    for (const Browser_Row& row : Browsers) {
        if (name == row.name) return {&row};
        if (name == "all" && (every || core::Is_Directory(Settings_Folder(program, row)))) rows.push_back(&row);
    }
    return rows;
}

// The folder this program runs from: the host is installed beside it.
std::string Own_Folder() {
    std::string path(4096, '\0');
    const ssize_t size = ::readlink("/proc/self/exe", path.data(), path.size());
    if (size <= 0) throw core::Error_From_Errno(errno, "/proc/self/exe");
    path.resize(static_cast<std::size_t>(size));
    return core::Folder_Of(path);
}

// The extension's folders, installed under share/ or beside the build's programs.
std::string Extension_Folder(const std::string& own_folder) {
    for (const char* relative : {"/../share/markstow/extension", "/../extension"}) {
        const std::string folder = own_folder + relative;
        if (core::Is_Directory(folder)) return bridge::Profile_Key(folder);
    }
    return "the extension folder of the Markstow sources";
}

Json Manifest(const Browser_Row& row, const std::string& host) {
    Json manifest{{"name", bridge::Host_Name},
                  {"description", "Markstow bridge: files bookmarks into the running browser"},
                  {"path", host},
                  {"type", "stdio"}};
    if (row.firefox)
        manifest["allowed_extensions"] = {Firefox_Extension};
    else
        manifest["allowed_origins"] = {Chromium_Extension};
    return manifest;
}

// What install wrote, by browser: the manifest and the folders it made for it
// (outermost first), so uninstall removes exactly those.
std::string Record_Path(Program& program) { return program.paths.Config_Dir() + "/bridge-install.json"; }

Json Read_Record(Program& program) {
    const std::optional<std::string> text = core::Read_File_If_Exists(Record_Path(program));
    if (!text) return Json::object();
    std::optional<Json> record = bridge::Parse_Message(*text);
    return record && record->is_object() ? *record : Json::object();
}

void Write_Record(Program& program, const Json& record) {
    if (record.empty()) {
        if (::unlink(Record_Path(program).c_str()) != 0 && errno != ENOENT)
            throw core::Error_From_Errno(errno, Record_Path(program));
        return;
    }
    core::Ensure_Own_Folder_Of(Record_Path(program));
    core::Write_File_Atomically(Record_Path(program), record.dump(2) + "\n", core::File_Kind::Own);
}

// Makes the folder and its missing parents; returns those it made, outermost first.
std::vector<std::string> Make_Folders(const std::string& folder) {
    std::vector<std::string> missing;
    for (std::string at = folder; !at.empty() && at != "/" && !core::Is_Directory(at); at = core::Folder_Of(at))
        missing.insert(missing.begin(), at);
    for (const std::string& at : missing)
        if (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) throw core::Error_From_Errno(errno, at);
    return missing;
}

// Whether the file at `path` is a manifest of our host.
bool Is_Our_Manifest(const std::string& path) {
    const std::optional<std::string> text = core::Read_File_If_Exists(path);
    if (!text) return false;
    const std::optional<Json> manifest = bridge::Parse_Message(*text);
    return manifest && manifest->is_object() && manifest->value("name", Json()) == bridge::Host_Name;
}

int Install(Program& program, const Arguments& args, Console& console) {
    const std::string own_folder = Own_Folder();
    const std::string host = own_folder + "/" + Host_Program;
    if (::access(host.c_str(), X_OK) != 0)
        throw core::Run_Error::Numbered(core::Err_File_Not_Found, host + " (installed beside markstow-cli)");
    const std::vector<const Browser_Row*> rows = Chosen(program, args, false);
    if (rows.empty()) {
        console.out << "No browser's settings folder was found; name one with --browser.\n";
        return Exit_Done;
    }
    Json record = Read_Record(program);
    bool firefox = false, chromium = false;
    for (const Browser_Row* row : rows) {
        const std::string path = Manifest_Path(program, *row);
        Json& entry = record[row->name];
        if (!entry.is_object()) entry = Json::object();
        Json made = entry.value("folders", Json::array());
        for (const std::string& folder : Make_Folders(core::Folder_Of(path))) made.push_back(folder);
        entry = {{"manifest", path}, {"folders", made}};
        // Recorded before the manifest is written, so a failure leaves nothing unknown behind.
        Write_Record(program, record);
        core::Write_File_Atomically(path, Manifest(*row, host).dump(2) + "\n");
        console.out << "Installed the bridge for " << row->label << ": " << path << '\n';
        (row->firefox ? firefox : chromium) = true;
    }
    const std::string extension = Extension_Folder(own_folder);
    console.out << "Then add the Markstow bridge extension to the browser:\n";
    if (firefox)
        console.out
            << "  Firefox: open about:debugging#/runtime/this-firefox, choose \"Load Temporary Add-on\" and pick "
            << extension << "/firefox/manifest.json\n";
    if (chromium)
        console.out
            << "  Chromium family: open chrome://extensions, turn on Developer mode, choose \"Load unpacked\" and "
               "pick "
            << extension << "/chromium\n";
    return Exit_Done;
}

int Uninstall(Program& program, const Arguments& args, Console& console) {
    Json record = Read_Record(program);
    for (const Browser_Row* row : Chosen(program, args, true)) {
        const std::string path = Manifest_Path(program, *row);
        const Json entry =
            record.contains(row->name) && record[row->name].is_object() ? record[row->name] : Json::object();
        // Without a record (a manifest written by hand, the record lost) only the manifest goes.
        if (Is_Our_Manifest(path)) {
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw core::Error_From_Errno(errno, path);
            console.out << "Removed the bridge for " << row->label << ": " << path << '\n';
        }
        const Json folders = entry.value("folders", Json::array());
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            if (it->is_string()) ::rmdir(it->get<std::string>().c_str());  // only when it is empty: others' files stay
        record.erase(row->name);
    }
    Write_Record(program, record);
    return Exit_Done;
}

int Status(Program& program, const Arguments& args, Console& console) {
    for (const Browser_Row* row : Chosen(program, args, true))
        if (Is_Our_Manifest(Manifest_Path(program, *row)))
            console.out << "manifest\t" << row->name << '\t' << Manifest_Path(program, *row) << '\n';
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
