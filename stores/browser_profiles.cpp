/*
 * Finds the bookmark files of the user's default browser profiles that exist on disk.
 * Find_Browser_Profiles reads Firefox's profiles.ini, if there is one, and picks the default
 * profile folder with Default_Firefox_Profile. It then checks fixed Chromium, Google Chrome and
 * Konqueror paths. Each existing file becomes a row carrying its format and that format's default
 * folder.
 */
#include "stores/browser_profiles.h"

#include <filesystem>
#include <optional>

#include "core/files.h"
#include "core/ini_text.h"
#include "core/run_error.h"
#include "core/text.h"
#include "stores/formats.h"

namespace stores {
namespace {

// Errors such as a denied permission count as "not a file" instead of throwing.
bool Is_File(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// rfind from position 0 can only match at the start, so "Profile0" starts with "Profile".
bool Starts_With(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

std::string Profile_Folder(const core::Ini_Text& ini, const std::string& section, const std::string& base) {
    const std::string path = core::Trim_Blanks(ini.Get(section, "Path").value_or(""));
    if (path.empty()) return {};
    // A missing IsRelative counts as relative; only "0" makes Path absolute. For example, Path=abc
    // under base /h/f gives /h/f/abc.
    const bool relative = ini.Get(section, "IsRelative").value_or("1") != "0";
    return relative ? base + "/" + path : path;
}

}  // namespace

std::string Default_Firefox_Profile(const std::string& profiles_ini, const std::string& base) {
    const core::Ini_Text ini = core::Ini_Text::Parse(profiles_ini, "\n");
    const std::vector<std::string> sections = ini.Section_Names();
    // Each install of Firefox names the profile it starts with; older files
    // mark one profile Default=1.
    for (const std::string& section : sections) {
        // The first Install section with a nonblank Default wins. Its path counts as absolute only
        // when it starts with '/'; IsRelative is not consulted.
        if (!Starts_With(section, "Install")) continue;
        const std::string path = core::Trim_Blanks(ini.Get(section, "Default").value_or(""));
        if (!path.empty()) return path.front() == '/' ? path : base + "/" + path;
    }
    std::string first;
    for (const std::string& section : sections) {
        if (!Starts_With(section, "Profile")) continue;
        const std::string folder = Profile_Folder(ini, section, base);
        if (folder.empty()) continue;
        // A profile marked Default=1 wins at once, even after others. Otherwise the first profile
        // with a Path is returned, or "" when none has one.
        if (ini.Get(section, "Default").value_or("") == "1") return folder;
        if (first.empty()) first = folder;
    }
    return first;
}

std::vector<settings::Registered_File> Find_Browser_Profiles(const User_Folders& folders) {
    std::vector<settings::Registered_File> rows;
    const auto add_if_there = [&](const std::string& file, std::string_view format) {
        if (Is_File(file))
            rows.push_back({file, std::string(Find_Format(format)->default_folder), std::string(format)});
    };
    const std::string firefox = folders.Home + "/.mozilla/firefox";
    std::optional<std::string> ini;
    // Only Run_Error is caught. A missing file yields no value and simply skips Firefox.
    try {
        ini = core::Read_File_If_Exists(firefox + "/profiles.ini");
    } catch (const core::Run_Error&) {
        // A profile list that cannot be read finds nothing; the user can still register the file.
    }
    if (ini) {
        const std::string profile = Default_Firefox_Profile(*ini, firefox);
        if (!profile.empty()) add_if_there(profile + "/places.sqlite", formats::Firefox);
    }
    // Both Chromium and Google Chrome rows are added when both files exist.
    for (const char* browser : {"chromium", "google-chrome"})
        add_if_there(folders.Config_Home + "/" + browser + "/Default/Bookmarks", formats::Chromium);
    add_if_there(folders.Data_Home + "/konqueror/bookmarks.xml", formats::XBEL);
    return rows;
}

}  // namespace stores
