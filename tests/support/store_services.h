#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "settings/options.h"
#include "stores/store_context.h"
#include "tests/support/fake_ini_files.h"
#include "tests/support/fake_registry.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace test_support {

class Fixed_Clock : public platform::Clock {
public:
    std::int64_t Unix_Time() const override { return unix_time; }
    platform::Calendar_Time Local_Time() const override { return local; }

    std::int64_t unix_time = 857916309;  // 1997-03-09 14:05:09 UTC
    platform::Calendar_Time local{1997, 3, 9, 14, 5, 9, 0};
};

class Fake_Processes : public platform::Processes {
public:
    bool Is_Running(const std::vector<std::string>& names) const override {
        for (const auto& wanted : names)
            for (const auto& name : running)
                if (core::Equal_Ignoring_Case(wanted, name)) return true;
        return false;
    }
    std::string Host_Name() const override { return host; }
    bool Alive(long pid) const override { return live.count(pid) != 0; }
    std::optional<double> Started(long pid) const override {
        const auto found = live.find(pid);
        return found == live.end() ? std::nullopt : found->second;
    }
    std::vector<std::string> Open_Files_Under(const std::string& prefix) const override {
        std::vector<std::string> under;
        for (const auto& file : open_files)
            if (file.rfind(prefix, 0) == 0) under.push_back(file);
        return under;
    }

    std::vector<std::string> running;  // the programs' file names
    std::string host = "test-host";
    // A process a browser's lock may name: it started as the services were made.
    static constexpr long Browser_Pid = 4242;
    // The live processes of this computer, each with when it started (nothing: cannot be told).
    std::map<long, std::optional<double>> live{{Browser_Pid, static_cast<double>(std::time(nullptr))}};
    std::vector<std::string> open_files;  // held open by some process
};

// Everything a store operation needs, with scripted dialogs and a temporary
// folder for the files of one test.
struct Store_Services {
    Temp_Dir dir;
    Scripted_Dialogs dialogs;
    Fixed_Clock clock;
    settings::Options options;
    Fake_Processes processes;
    Fake_Registry registry;
    Ini_Text_Files ini_files;
    std::string holding_file = dir.File("Bookhold.mkw");
    stores::Discovered_Locations discovered;
    stores::Registered_Files files = One_File();

    stores::Store_Context Context() {
        return {dialogs, clock, options, processes, registry, ini_files, holding_file, discovered, files};
    }

private:
    // The user has one bookmark file, unless a test says otherwise.
    stores::Registered_Files One_File() const {
        stores::Registered_Files one;
        one.Load({{dir.File("bookmark.htm"), "Top Level of Listing", "Netscape"}});
        return one;
    }
};

}  // namespace test_support
