#pragma once

#include <optional>
#include <string>

#include "platform/processes.h"

namespace stores {

// A browser tells that it runs on a profile by a lock link it makes when it
// starts, naming this computer and its pid (Chromium's "SingletonLock" reads
// "host-pid", Firefox's "lock" "address:+pid"); `processes` tells whether that
// pid runs here.

// What the lock link at `link` names, or nothing when there is no such link.
std::optional<std::string> Lock_Link_Target(const std::string& link);

// Whether the live process `pid` may be the one that made the lock link at
// `link`. After a crash and a reboot the pid may name an unrelated process: one
// that started clearly after the link was made cannot own it. Whatever cannot
// be told counts as the owner, so nothing is written under a running browser.
bool Lock_Owner_Runs(const std::string& link, long pid, const platform::Processes& processes);

}  // namespace stores
