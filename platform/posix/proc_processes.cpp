/*
 * Tells whether any of the named programs runs by scanning the numbered folders under the /proc
 * root and reading each process's cmdline and comm files. A process matches when the base name of
 * its first argument, or its comm name without the trailing newline, equals one of the names
 * ignoring case. The scan stops at the first match.
 */
#include "platform/posix/proc_processes.h"

#include <dirent.h>

#include <fstream>
#include <iterator>

#include "core/text.h"

namespace platform {
namespace {

// The whole file as bytes; a file that cannot be opened, such as one of a process that has just
// ended, reads as empty.
std::string Read_Small_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Base_Name(std::string_view path) {
    const auto at = path.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

bool Matches(const std::vector<std::string>& names, const std::string& candidate) {
    for (const auto& name : names)
        if (core::Equal_Ignoring_Case(name, candidate)) return true;
    return false;
}

}  // namespace

bool Proc_Processes::Is_Running(const std::vector<std::string>& program_names) const {
    DIR* dir = ::opendir(root_.c_str());
    if (!dir) return false;
    bool found = false;
    while (!found) {
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string folder = root_ + "/" + pid;
        const std::string command_line = Read_Small_File(folder + "/cmdline");
        // cmdline separates arguments with NUL bytes; an empty one, as for kernel threads, leaves
        // only comm to match.
        const std::string first_argument = command_line.substr(0, command_line.find('\0'));
        std::string comm = Read_Small_File(folder + "/comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        found = (!first_argument.empty() && Matches(program_names, Base_Name(first_argument))) ||
                (!comm.empty() && Matches(program_names, comm));
    }
    ::closedir(dir);
    return found;
}

}  // namespace platform
