// The bridge's installation: the native-messaging manifests that let a browser
// start markstow-bridge for its extension. Shared by markstow-cli's bridge
// command and the window's File tab.
#include "app/bridge_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bridge/bridge_paths.h"
#include "core/atomic_rewrite.h"
#include "core/files.h"
#include "core/run_error.h"
#include "stores/formats.h"

namespace app {
namespace {

using bridge::Json;

// The extension's fixed ids: Firefox's from its manifest, the Chromium
// family's from the public key in its manifest.
constexpr const char* Firefox_Extension = "bridge@markstow.invalid";
constexpr const char* Chromium_Extension = "chrome-extension://fihalcnkcibpmgdkcljahcahapnfpfpa/";
constexpr const char* Host_Program = "markstow-bridge";

const std::vector<Browser_Row> Browsers = {
    {"firefox", "Firefox", true, ".mozilla"},
    {"chromium", "Chromium", false, "chromium"},
    {"chrome", "Google Chrome", false, "google-chrome"},
    {"brave", "Brave", false, "BraveSoftware/Brave-Browser"},
    {"edge", "Microsoft Edge", false, "microsoft-edge"},
    {"vivaldi", "Vivaldi", false, "vivaldi"},
};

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

// Makes the folder and its missing parents; returns those it made, outermost first.
std::vector<std::string> Make_Folders(const std::string& folder) {
    std::vector<std::string> missing;
    for (std::string at = folder; !at.empty() && at != "/" && !core::Is_Directory(at); at = core::Folder_Of(at))
        missing.insert(missing.begin(), at);
    for (const std::string& at : missing)
        if (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) throw core::Error_From_Errno(errno, at);
    return missing;
}

}  // namespace

const Browser_Row* Browser_Of_File(const std::string& file, const std::string& format) {
    if (format == stores::formats::Firefox) return &Browsers.front();
    if (format != stores::formats::Chromium) return nullptr;
    // The user data folder names the browser; a copy elsewhere is taken for Chromium.
    for (const Browser_Row& row : Browsers)
        if (!row.firefox && file.find("/" + std::string(row.folder) + "/") != std::string::npos) return &row;
    return &Browsers[1];
}

std::string Settings_Folder(Program& program, const Browser_Row& row) {
    return (row.firefox ? program.paths.Home() : program.paths.Config_Home()) + "/" + row.folder;
}

std::string Manifest_Path(Program& program, const Browser_Row& row) {
    return Settings_Folder(program, row) + (row.firefox ? "/native-messaging-hosts/" : "/NativeMessagingHosts/") +
           std::string(bridge::Host_Name) + ".json";
}

std::vector<const Browser_Row*> Browsers_Named(Program& program, const std::string& name, bool every) {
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

Json Read_Install_Record(Program& program) {
    const std::optional<std::string> text = core::Read_File_If_Exists(Record_Path(program));
    if (!text) return Json::object();
    std::optional<Json> record = bridge::Parse_Message(*text);
    return record && record->is_object() ? *record : Json::object();
}

void Write_Install_Record(Program& program, const Json& record) {
    if (record.empty()) {
        if (::unlink(Record_Path(program).c_str()) != 0 && errno != ENOENT)
            throw core::Error_From_Errno(errno, Record_Path(program));
        return;
    }
    core::Ensure_Own_Folder_Of(Record_Path(program));
    core::Write_File_Atomically(Record_Path(program), record.dump(2) + "\n", core::File_Kind::Own);
}

// Whether the file at `path` is a manifest of our host.
bool Is_Our_Manifest(const std::string& path) {
    const std::optional<std::string> text = core::Read_File_If_Exists(path);
    if (!text) return false;
    const std::optional<Json> manifest = bridge::Parse_Message(*text);
    return manifest && manifest->is_object() && manifest->value("name", Json()) == bridge::Host_Name;
}

std::vector<std::string> Install_Bridge(Program& program, const std::vector<const Browser_Row*>& rows,
                                        const std::string& own_folder) {
    std::vector<std::string> lines;
    const std::string host = own_folder + "/" + Host_Program;
    if (::access(host.c_str(), X_OK) != 0)
        throw core::Run_Error::Numbered(core::Err_File_Not_Found, host + " (installed beside markstow-cli)");
    Json record = Read_Install_Record(program);
    bool firefox = false, chromium = false;
    for (const Browser_Row* row : rows) {
        const std::string path = Manifest_Path(program, *row);
        Json& entry = record[row->name];
        if (!entry.is_object()) entry = Json::object();
        Json made = entry.value("folders", Json::array());
        for (const std::string& folder : Make_Folders(core::Folder_Of(path))) made.push_back(folder);
        entry = {{"manifest", path}, {"folders", made}};
        // Recorded before the manifest is written, so a failure leaves nothing unknown behind.
        Write_Install_Record(program, record);
        core::Write_File_Atomically(path, Manifest(*row, host).dump(2) + "\n");
        lines.push_back("Installed the bridge for " + std::string(row->label) + ": " + path);
        (row->firefox ? firefox : chromium) = true;
    }
    const std::string extension = Extension_Folder(own_folder);
    lines.push_back("Then add the Markstow bridge extension to the browser:");
    if (firefox)
        lines.push_back(
            "  Firefox: open about:debugging#/runtime/this-firefox, choose \"Load Temporary Add-on\" and pick " +
            extension + "/firefox/manifest.json");
    if (chromium)
        lines.push_back(
            "  Chromium family: open chrome://extensions, turn on Developer mode, choose \"Load unpacked\" and pick " +
            extension + "/chromium");
    return lines;
}

}  // namespace app
