#include "cli/cli_commands.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>

#include "cli/arguments.h"
#include "core/report_error.h"
#include "core/run_error.h"
#include "core/version.h"
#include "platform/posix/console_dialogs.h"
#include "settings/start_up.h"

namespace cli {
namespace {

const char* const Usage =
    "Usage: markstow-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  settings              print the settings store after first-run seeding\n"
    "  --help                print this help\n"
    "  --version             print the program's version\n"
    "\n"
    "Exit status: 0 done, 1 refused, 2 bad input or usage, 3 internal error.\n";

// What every command but --help and --version works with.
struct Program {
    Program(const platform::Environment& environment, std::ostream& err, platform::Dialogs& dialogs)
        : err(err), dialogs(dialogs), paths(environment), store(paths.Config_Dir() + "/Markstow.ini") {}

    std::ostream& err;
    platform::Dialogs& dialogs;
    platform::Posix_Paths paths;
    settings::Settings_Store store;
    settings::Options options;
};

struct Command {
    Option_Spec spec;
    std::function<int(Program&, const Arguments&, Console&)> run;
};

int Print_Settings(Program& program, const Arguments&, Console& console) {
    for (const auto& section : program.store.Section_Names()) {
        console.out << '[' << section << "]\n";
        for (const auto& [key, value] : program.store.Section(section)) console.out << key << '=' << value << '\n';
    }
    return Exit_Done;
}

const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands{
        {"settings", {{}, Print_Settings}},
    };
    return commands;
}

}  // namespace

int Run(const std::vector<std::string>& words, Console console, const platform::Environment& environment) {
    if (words.empty()) {
        console.err << Usage;
        return Exit_Bad_Input;
    }
    if (words.size() == 1 && words[0] == "--help") {
        console.out << Usage;
        return Exit_Done;
    }
    if (words.size() == 1 && words[0] == "--version") {
        console.out << core::Program_Name << ' ' << core::Version_Text() << '\n';
        return Exit_Done;
    }
    const auto command = Commands().find(words[0]);
    if (command == Commands().end()) {
        console.err << "markstow-cli: unknown command " << words[0] << "\n\n" << Usage;
        return Exit_Bad_Input;
    }
    Arguments args;
    try {
        Option_Spec spec = command->second.spec;
        spec.switches.insert({"yes", "no"});
        args = Parse_Arguments(words, spec);
    } catch (const std::invalid_argument& e) {
        console.err << "markstow-cli " << words[0] << ": " << e.what() << "\n\n" << Usage;
        return Exit_Bad_Input;
    }
    const auto policy = args.switches.count("yes") ? platform::Console_Dialogs::Policy::Answer_Yes
                                                   : platform::Console_Dialogs::Policy::Answer_No;
    platform::Console_Dialogs dialogs(console.err, policy);
    core::Error_Reporter reporter(dialogs, [] { std::exit(Exit_Internal); });
    const std::string procedure = "markstow-cli " + words[0];
    try {
        // A file that cannot be read or written is bad input, not a fault of ours.
        Program program(environment, console.err, dialogs);
        settings::Set_Up_Ini(program.store, core::Version_Text());
        program.options = settings::Find_Settings(program.store);
        return command->second.run(program, args, console);
    } catch (const core::Run_Error& e) {
        console.err << e.Full_Text() << '\n';
        return Exit_Bad_Input;
    } catch (const std::bad_alloc&) {
        reporter.Report_Error(core::Program_Name, procedure, core::Err_Out_Of_Memory, "Out of memory");
    } catch (const std::exception& e) {
        reporter.Report_Error(core::Program_Name, procedure, core::Err_Internal, e.what());
    }
}

}  // namespace cli
