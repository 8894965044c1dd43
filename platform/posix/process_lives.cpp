/*
 * Answers questions about single processes and their open files, from the process filesystem under
 * the same root as the process scan, plus gethostname, kill and sysconf. Started adds a process's
 * start time in ticks after boot to the boot time from the system-wide stat file. Open_Files_Under
 * reads the symbolic links in the fd folder of every process it may open.
 */
#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/text.h"
#include "platform/posix/proc_processes.h"

namespace platform {

std::string Proc_Processes::Host_Name() const {
    char host[HOST_NAME_MAX + 1] = {};
    // The zeroed buffer and the size one short of it keep a final NUL even when the name is cut; a
    // failure gives an empty name.
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    return host;
}

bool Proc_Processes::Alive(long pid) const {
    // A process of another user cannot be signalled, but it runs.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Field 22 of the process's stat (clock ticks after boot) and the boot time.
std::optional<double> Proc_Processes::Started(long pid) const {
    std::ifstream stat_file(root_ + "/" + std::to_string(pid) + "/stat");
    std::string stat_line;
    if (!std::getline(stat_file, stat_line)) return std::nullopt;
    // The program's name, in parentheses, may hold blanks and parentheses.
    const auto name_end = stat_line.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(stat_line.substr(name_end + 1));
    std::string field;
    // Fields are counted from 3, the first after the name; after the loop `field` holds field 22.
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field)) return std::nullopt;
    long long ticks = 0;
    if (!core::Parse_Whole_Number(field, ticks)) return std::nullopt;

    std::ifstream system_stat(root_ + "/stat");
    std::string line;
    long long boot = -1;
    // Stops at the first btime line; with none, boot stays -1 and the result is nothing.
    while (boot < 0 && std::getline(system_stat, line))
        if (line.rfind("btime ", 0) == 0 && !core::Parse_Whole_Number(line.substr(6), boot)) return std::nullopt;
    const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
    if (boot < 0 || ticks_per_second <= 0) return std::nullopt;
    // Boot at 1000 s and 250 ticks at 100 per second give 1002.5.
    return static_cast<double>(boot) + static_cast<double>(ticks) / static_cast<double>(ticks_per_second);
}

std::vector<std::string> Proc_Processes::Open_Files_Under(const std::string& prefix) const {
    std::vector<std::string> open;
    DIR* processes = ::opendir(root_.c_str());
    if (!processes) return open;
    while (const dirent* process = ::readdir(processes)) {
        if (!std::all_of(process->d_name, process->d_name + std::strlen(process->d_name),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string fds = root_ + "/" + process->d_name + "/fd";
        DIR* descriptors = ::opendir(fds.c_str());
        if (!descriptors) continue;  // gone meanwhile, or another user's
        while (const dirent* fd = ::readdir(descriptors)) {
            char target[PATH_MAX];
            // Entries that are not links, such as "." and "..", make readlink fail and are
            // skipped. readlink adds no NUL, so only `size` bytes are used. A path opened by
            // several descriptors appears once per descriptor.
            const ssize_t size = ::readlink((fds + "/" + fd->d_name).c_str(), target, sizeof target);
            if (size > 0 && std::string_view(target, static_cast<std::size_t>(size)).rfind(prefix, 0) == 0)
                open.emplace_back(target, static_cast<std::size_t>(size));
        }
        ::closedir(descriptors);
    }
    ::closedir(processes);
    return open;
}

}  // namespace platform
