/*
 * Runs one markstow-cli command. Run parses the words, builds terminal dialogs that answer by
 * --yes or --no and by --add-scheme, and makes an error reporter and the Program. It then calls
 * the command's function from a name-to-function table. A Usage_Error thrown by the command prints
 * a usage message; a Run_Error is shown and mapped to a status by its cause; memory exhaustion and
 * any other exception go to the reporter.
 */
#include "cli/cli_commands.h"

#include <cstdlib>
#include <iostream>
#include <map>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/terminal_dialogs.h"
#include "core/report_error.h"
#include "core/run_error.h"
#include "core/version.h"

namespace cli {
namespace {

using Command = int (*)(Program&, const Arguments&, Console&);

const std::map<std::string, Command>& Commands() {
    // Keys must match the command names in Add_Commands; a name missing here makes at() throw,
    // which reaches the reporter as an internal fault.
    static const std::map<std::string, Command> commands{
        {"settings", Print_Settings},     {"decode", Decode},    {"new", New_File},
        {"folders", List_Folders},        {"add", Add_Bookmark}, {"add-folder", Add_Folder},
        {"add-separator", Add_Separator}, {"files", List_Files}, {"register", Register},
        {"unregister", Unregister},       {"bridge", Bridge},
    };
    return commands;
}

Answer_Policy Policy_Of(const Arguments& args) {
    // --yes is checked first, though the parser already forbids giving both.
    if (args.Has("yes")) return Answer_Policy::Yes;
    return args.Has("no") ? Answer_Policy::No : Answer_Policy::Default_No;
}

}  // namespace

Exit_Status Exit_Status_Of(int number) {
    switch (core::Cause_Of(number)) {
    case core::Error_Cause::Busy: return Exit_Try_Again;
    case core::Error_Cause::Io: return Exit_Io_Error;
    // Bad_Input breaks out of the switch and joins the default of status 2.
    case core::Error_Cause::Bad_Input: break;
    }
    return Exit_Bad_Input;
}

int Run(const std::vector<std::string>& words, Console console, const platform::Environment& environment) {
    Arguments args;
    // Help, version and usage errors end the run here, before any dialogs or program state exist.
    if (const std::optional<int> status = Parse_Arguments(words, args, console.out, console.err)) return *status;
    Terminal_Dialogs dialogs(console.err, Policy_Of(args), args.Has("add-scheme"));
    // The reporter's callback ends the process with Exit_Internal.
    core::Error_Reporter reporter(dialogs, [] { std::exit(Exit_Internal); });
    const std::string procedure = "markstow-cli " + args.command;
    try {
        // A file that cannot be read or written is bad input, not a fault of ours.
        Program program(environment, dialogs, reporter);
        // The command's own return value is the run's exit status.
        return Commands().at(args.command)(program, args, console);
    } catch (const Usage_Error& e) {
        return Print_Usage_Error(console.err, args.command, e.what());
    } catch (const core::Run_Error& e) {
        platform::Tell(dialogs, e.Full_Text(), platform::Icon::Critical);
        return Exit_Status_Of(e.Number());
    } catch (const std::bad_alloc&) {
        reporter.Report_Error(core::Program_Name, procedure, core::Err_Out_Of_Memory, "Out of memory");
    } catch (const std::exception& e) {
        reporter.Report_Error(core::Program_Name, procedure, core::Err_Internal, e.what());
    }
}

}  // namespace cli
