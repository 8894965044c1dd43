#pragma once

#include <functional>
#include <optional>
#include <string>

namespace stores {

// What tells whether a browser runs on a profile: a lock link it makes when it
// starts, naming this computer and its pid (Chromium's "SingletonLock" reads
// "host-pid", Firefox's "lock" "address:+pid").
struct Profile_Lock_Probe {
    std::string host;                 // this computer's name
    std::function<bool(long)> alive;  // whether a process of this computer runs
    // When a live process started, in seconds since 1970; nothing when that
    // cannot be told (no /proc, a process hidden from this user).
    std::function<std::optional<double>(long)> started = {};
};
Profile_Lock_Probe System_Lock_Probe();

// What the lock link at `link` names, or nothing when there is no such link.
std::optional<std::string> Lock_Link_Target(const std::string& link);

// Whether the live process `pid` may be the one that made the lock link at
// `link`. After a crash and a reboot the pid may name an unrelated process: one
// that started clearly after the link was made cannot own it. Whatever cannot
// be told counts as the owner, so nothing is written under a running browser.
bool Lock_Owner_Runs(const std::string& link, long pid, const Profile_Lock_Probe& probe);

}  // namespace stores
