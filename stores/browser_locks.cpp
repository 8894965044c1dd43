#include "stores/browser_locks.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/text.h"

namespace stores {
namespace {

// How much later than its lock link a process may seem to have started and
// still own it: the start time is known to the second only.
constexpr double Lock_Time_Slack = 2;

// When the process started, in seconds since 1970, from /proc: field 22 of
// its stat (clock ticks after boot) and the boot time.
std::optional<double> Process_Start_Time(long pid) {
    std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat_line;
    if (!std::getline(stat_file, stat_line)) return std::nullopt;
    // The program's name, in parentheses, may hold blanks and parentheses.
    const auto name_end = stat_line.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(stat_line.substr(name_end + 1));
    std::string field;
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field)) return std::nullopt;
    long long ticks = 0;
    if (!core::Parse_Whole_Number(field, ticks)) return std::nullopt;

    std::ifstream system_stat("/proc/stat");
    std::string line;
    long long boot = -1;
    while (boot < 0 && std::getline(system_stat, line))
        if (line.rfind("btime ", 0) == 0 && !core::Parse_Whole_Number(line.substr(6), boot)) return std::nullopt;
    const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
    if (boot < 0 || ticks_per_second <= 0) return std::nullopt;
    return static_cast<double>(boot) + static_cast<double>(ticks) / static_cast<double>(ticks_per_second);
}

}  // namespace

Profile_Lock_Probe System_Lock_Probe() {
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    return {host, [](long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; },
            Process_Start_Time};
}

bool Lock_Owner_Runs(const std::string& link, long pid, const Profile_Lock_Probe& probe) {
    if (!probe.alive(pid)) return false;
    struct stat made {};
    if (!probe.started || ::lstat(link.c_str(), &made) != 0) return true;
    const std::optional<double> started = probe.started(pid);
    const double link_time = static_cast<double>(made.st_mtim.tv_sec) + made.st_mtim.tv_nsec / 1e9;
    return !started || *started <= link_time + Lock_Time_Slack;
}

std::optional<std::string> Lock_Link_Target(const std::string& link) {
    char target[PATH_MAX];
    const ssize_t size = ::readlink(link.c_str(), target, sizeof target);
    if (size <= 0) return std::nullopt;
    return std::string(target, static_cast<std::size_t>(size));
}

}  // namespace stores
