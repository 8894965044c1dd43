// markstow-bridge: the native-messaging host of the Markstow bridge extension.
// The browser starts it when the extension connects, with the manifest's path
// and the add-on's id (Firefox) or the extension's origin (Chromium family),
// and speaks to it on standard input and output. It serves Markstow processes
// on a socket named after the browser profile, until the browser closes its input.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_paths.h"
#include "bridge/host.h"
#include "bridge/profile_finder.h"

namespace {

std::optional<std::string> Read_Text_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace bridge;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Family family = Family_Of(arguments);
    std::string problem;
    // A profile named outright (a test, a browser the process search cannot follow) wins.
    std::string profile;
    if (const char* named = std::getenv("MARKSTOW_BRIDGE_PROFILE"); named && *named) profile = named;
    // A browser may start the host before it has opened all of the profile.
    std::vector<std::string> several;
    for (int attempt = 0; attempt < 20 && profile.empty() && several.empty(); ++attempt) {
        if (attempt > 0) ::usleep(250 * 1000);
        profile = Find_Profile_Folder(::getppid(), family, System_Process_View(), problem, &several);
    }
    if (profile.empty() && several.empty()) {
        std::cerr << "markstow-bridge: " << problem << std::endl;
        return 1;
    }
    try {
        const std::string folder = Bridge_Folder();
        Host_Options options;
        options.identity = {{"family", Family_Name(family)},
                            {"caller", arguments.empty() ? std::string() : arguments.back()},
                            {"pid", ::getpid()}};
        options.log = &std::cerr;
        if (!profile.empty()) {
            profile = Profile_Key(profile);
            Make_Private_Folder(folder);
            options.socket_path = Socket_Path(folder, profile);
            options.listener = Listen_At(options.socket_path);
            options.identity["profile"] = profile;
        } else {
            // Several profiles open: the extension's bookmarks tell which is its own.
            options.bridge_folder = folder;
            options.choose_profile = [several](const Json& tree, std::string& problem) {
                return Match_Profile(tree, several, Read_Text_File, problem);
            };
        }
        Host host(std::move(options));
        return host.Run();
    } catch (const Socket_Error& error) {
        std::cerr << "markstow-bridge: " << error.what() << std::endl;
        return 1;
    }
}
