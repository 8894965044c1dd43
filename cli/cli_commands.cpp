#include "cli/cli_commands.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <stdexcept>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "core/report_error.h"
#include "core/run_error.h"
#include "core/version.h"
#include "platform/posix/console_dialogs.h"
#include "stores/formats.h"

namespace cli {
namespace {

const char* const Commands_Help =
    "Usage: markstow-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  decode [--zivezadivevu | --no-zivezadivevu]\n"
    "      read text on standard input; print the URL, name, description and\n"
    "      whether ZivezadIvevu altered the URL\n"
    "  new FILE --format FORMAT [--title TITLE]\n"
    "  folders FILE --format FORMAT\n"
    "  add FILE --format FORMAT --url URL [--folder FOLDER] [--description TEXT]\n"
    "      [--name TEXT] [--profile P] [--host H] [--remote-dir D] [--first | --last]\n"
    "      [--split | --no-split] [--check-duplicates] [--yes | --no]\n"
    "  add-folder FILE --format FORMAT --name NAME [--folder PARENT]\n"
    "  add-separator FILE [--folder FOLDER]\n"
    "  files                 list the registered bookmark files\n"
    "  register FILE --format FORMAT [--folder FOLDER] [--yes | --no]\n"
    "  unregister FILE\n"
    "  settings              print the settings store after first-run seeding\n"
    "  --help                print this help\n"
    "  --version             print the program's version\n"
    "\n";

const char* const Closing_Help =
    "FOLDER defaults to the first folder the file lists. Questions are answered no\n"
    "unless --yes is given.\n"
    "\n"
    "Exit status: 0 done, 1 refused, 2 bad input or usage, 3 internal error.\n";

// The formats the stores know, a name never split across lines.
std::string Formats_Help() {
    constexpr std::size_t width = 80;
    std::string text = "FORMAT is one of:";
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < stores::Format_Table.size(); ++i) {
        const std::string item =
            std::string(stores::Format_Table[i].identifier) + (i + 1 < stores::Format_Table.size() ? "," : ".");
        if (text.size() - line_start + 1 + item.size() >= width) {
            text += '\n';
            line_start = text.size();
        } else {
            text += ' ';
        }
        text += item;
    }
    return text + '\n';
}

std::string Usage() { return Commands_Help + Formats_Help() + Closing_Help; }

struct Command {
    Option_Names known;
    int (*run)(Program&, const Arguments&, Console&);
};

const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands{
        {"settings", {{}, Print_Settings}},
        {"decode", {{{}, {"zivezadivevu", "no-zivezadivevu"}}, Decode}},
        {"new", {{{"format", "title"}, {}}, New_File}},
        {"folders", {{{"format"}, {}}, List_Folders}},
        {"add",
         {{{"format", "url", "folder", "description", "name", "profile", "host", "remote-dir"},
           {"first", "last", "split", "no-split", "check-duplicates"}},
          Add_Bookmark}},
        {"add-folder", {{{"format", "name", "folder"}, {}}, Add_Folder}},
        {"add-separator", {{{"folder"}, {}}, Add_Separator}},
        {"files", {{}, List_Files}},
        {"register", {{{"format", "folder"}, {}}, Register}},
        {"unregister", {{}, Unregister}},
    };
    return commands;
}

}  // namespace

int Run(const std::vector<std::string>& words, Console console, const platform::Environment& environment) {
    if (words.empty()) {
        console.err << Usage();
        return Exit_Bad_Input;
    }
    if (words.size() == 1 && words[0] == "--help") {
        console.out << Usage();
        return Exit_Done;
    }
    if (words.size() == 1 && words[0] == "--version") {
        console.out << core::Program_Name << ' ' << core::Version_Text() << '\n';
        return Exit_Done;
    }
    const auto command = Commands().find(words[0]);
    if (command == Commands().end()) {
        console.err << "markstow-cli: unknown command " << words[0] << "\n\n" << Usage();
        return Exit_Bad_Input;
    }
    Arguments args;
    try {
        Option_Names known = command->second.known;
        known.switches.insert({"yes", "no"});
        args = Parse_Arguments(words, known);
    } catch (const std::invalid_argument& e) {
        console.err << "markstow-cli " << words[0] << ": " << e.what() << "\n\n" << Usage();
        return Exit_Bad_Input;
    }
    const auto policy = args.switches.count("yes") ? platform::Console_Dialogs::Policy::Answer_Yes
                                                   : platform::Console_Dialogs::Policy::Answer_No;
    platform::Console_Dialogs dialogs(console.err, policy);
    core::Error_Reporter reporter(dialogs, [] { std::exit(Exit_Internal); });
    const std::string procedure = "markstow-cli " + words[0];
    try {
        // A file that cannot be read or written is bad input, not a fault of ours.
        Program program(environment, dialogs, reporter);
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
