#include "stores/browser_locks.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stores {
namespace {

// How much later than its lock link a process may seem to have started and
// still own it: the start time is known to the second only.
constexpr double Lock_Time_Slack = 2;

}  // namespace

bool Lock_Owner_Runs(const std::string& link, long pid, const platform::Processes& processes) {
    if (!processes.Alive(pid)) return false;
    struct stat made {};
    if (::lstat(link.c_str(), &made) != 0) return true;
    const std::optional<double> started = processes.Started(pid);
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
