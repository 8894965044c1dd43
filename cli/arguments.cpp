#include "cli/arguments.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "cli/cli_commands.h"
#include "core/run_error.h"
#include "core/text.h"
#include "core/version.h"
#include "stores/formats.h"

namespace cli {
namespace {

constexpr const char* Program = "markstow-cli";

// The format names after "FORMAT is one of:", a name never split across lines.
std::string Formats_Help() {
    constexpr std::size_t width = 80;
    std::string text = "FORMAT is one of:";
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < stores::Format_Table.size(); ++i) {
        const bool last = i + 1 == stores::Format_Table.size();
        const std::string item = std::string(stores::Format_Table[i].identifier) + (last ? "." : ",");
        if (text.size() - line_start + 1 + item.size() > width) {
            text += '\n';
            line_start = text.size();
        } else {
            text += ' ';
        }
        text += item;
    }
    return text;
}

const char* const File_Help =
    "FILE is a bookmark file; for Internet Explorer, its Favorites folder. --format\n"
    "may be left out when FILE is registered: its registered format is used. FOLDER\n"
    "defaults to the first folder the file lists. FOLDER is a folder's name (the\n"
    "first folder of that name) or its path as 'folders' prints it, the names of the\n"
    "folders around it first, joined by '/' (B/Linux); a '/' inside a name is\n"
    "written as it stands. Options not given come from the settings, which the\n"
    "window program shares.";

const char* const Exit_Help =
    "Exit status: 0 done; 1 refused (a check failed, a question was answered no, a\n"
    "folder is not in the file, the file's browser is running); 2 bad input or\n"
    "usage; 3 an internal fault; 74 an input or output error (a full disk); 75\n"
    "try again (another writer held the file).";

// Format names match ignoring case and become the format's own identifier.
CLI::Validator Format_Name() {
    return CLI::Validator(
        [](std::string& name) -> std::string {
            for (const auto& row : stores::Format_Table) {
                if (core::Equal_Ignoring_Case(row.identifier, name)) {
                    name = std::string(row.identifier);
                    return {};
                }
            }
            return "unknown format '" + name + "'; FORMAT is one of: " + Format_Names();
        },
        "");
}

CLI::Option* Value(CLI::App* command, const std::string& name, const std::string& type, const std::string& help) {
    return command->add_option("--" + name, help)->type_name(type);
}

CLI::Option* File(CLI::App* command, const std::string& help = "the bookmark file") {
    return command->add_option("FILE", help)->type_name("");
}

CLI::Option* Format(CLI::App* command) {
    return Value(command, "format", "FORMAT", "the file's format")->transform(Format_Name());
}

// Two switches of which a command line may give one.
void Either(CLI::App* command, const std::string& one, const std::string& one_help, const std::string& other,
            const std::string& other_help) {
    CLI::Option* first = command->add_flag("--" + one, one_help);
    command->add_flag("--" + other, other_help)->excludes(first);
}

void Answers(CLI::App* command) {
    Either(command, "yes", "answer every question yes", "no", "answer every question no (the default)");
}

void Add_Commands(CLI::App& app) {
    // CLI11 calls them subcommands and positionals; the help says what users say.
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Positionals", "Arguments");
    app.get_formatter()->column_width(24);
    CLI::App* decode = app.add_subcommand("decode", "Print the URL, name and description in standard input");
    Either(decode, "zivezadivevu", "complete and repair the URL (the setting's default is on)", "no-zivezadivevu",
           "take the URL as it stands");

    CLI::App* create = app.add_subcommand("new", "Create an empty bookmark file");
    File(create)->required();
    Format(create);
    Value(create, "title", "TITLE", "the file's title (default: its file name)");

    CLI::App* folders = app.add_subcommand("folders", "List a bookmark file's folders: level, name and path, by tabs");
    File(folders)->required();
    Format(folders);

    CLI::App* add = app.add_subcommand("add", "File a bookmark, checked as the window's Save button does");
    File(add)->required();
    Format(add);
    Value(add, "url", "URL", "the address")->required();
    Value(add, "folder", "FOLDER", "the folder to file it in");
    Value(add, "description", "TEXT", "the description (for Internet Explorer, the shortcut's name)");
    CLI::Option* name = Value(add, "name", "TEXT", "the name, where the format keeps one (implies --split)");
    Value(add, "profile", "P", "FTP formats: the site's profile name");
    Value(add, "host", "H", "FTP formats: the host name");
    Value(add, "remote-dir", "D", "FTP formats: the remote folder");
    Either(add, "first", "file it first in its folder", "last", "file it last in its folder");
    Either(add, "split", "keep a name apart from the description", "no-split", "keep the description only");
    name->excludes("--no-split");
    add->add_flag("--check-duplicates", "refuse a URL the file holds already, unless answered yes");
    Answers(add);

    CLI::App* add_folder = app.add_subcommand("add-folder", "Add an empty folder to a bookmark file");
    File(add_folder)->required();
    Format(add_folder);
    Value(add_folder, "name", "NAME", "the new folder's name")->required();
    Value(add_folder, "folder", "PARENT", "the folder to add it in");

    CLI::App* separator =
        app.add_subcommand("add-separator", "Add a separator to a Netscape, XBEL or Firefox bookmark file");
    File(separator)->required();
    Format(separator);
    Value(separator, "folder", "FOLDER", "the folder to add it in");

    app.add_subcommand("files", "List the registered files: index, format, folder, path");
    app.add_subcommand("settings", "Print the settings, seeded as on a first run");

    CLI::App* register_file = app.add_subcommand("register", "Register a bookmark file and make it the current one");
    File(register_file, "the bookmark file (left out for FTP Explorer)");
    Format(register_file)->required();
    Value(register_file, "folder", "FOLDER", "its default folder");
    Answers(register_file);

    CLI::App* unregister = app.add_subcommand("unregister", "Take a file off the list, leaving the file as it is");
    File(unregister)->required();
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) command->group("Commands");
}

// The command the words name, or "" when they name none.
std::string Command_Named(const CLI::App& app, const std::vector<std::string>& words) {
    for (const auto& word : words) {
        if (word == "--") break;
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == word) return word;
    }
    return {};
}

// Before a command is found CLI11 says only that one is required; what is
// wrong with the first word is more use.
std::string Usage_Message(const CLI::ParseError& error, const std::string& command,
                          const std::vector<std::string>& words) {
    if (!command.empty()) return error.what();
    if (words.empty() || words.front() == "--") return "no command given";
    if (words.front().rfind('-', 0) == 0) return "unknown option '" + words.front() + "'";
    return "unknown command '" + words.front() + "'";
}

}  // namespace

std::string Format_Names() {
    std::string names;
    for (const auto& row : stores::Format_Table) {
        if (!names.empty()) names += ", ";
        names += row.identifier;
    }
    return names;
}

int Print_Usage_Error(std::ostream& err, const std::string& command, const std::string& message) {
    const std::string help = command.empty() ? std::string(Program) : std::string(Program) + ' ' + command;
    err << Program << ": " << message << "\nTry '" << help << " --help' for more information.\n";
    return Exit_Bad_Input;
}

std::optional<int> Parse_Arguments(const std::vector<std::string>& words, Arguments& args, std::ostream& out,
                                   std::ostream& err) {
    CLI::App app("Files bookmarks into bookmark files of many formats, as markstow does.", Program);
    app.set_version_flag("-V,--version", std::string(core::Program_Name) + ' ' + core::Version_Text(),
                         "Print the program's version and exit");
    app.require_subcommand(1);
    Add_Commands(app);
    const std::string file_help = Formats_Help() + "\n\n" + File_Help + "\n\n";
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
        command->footer((command->get_option_no_throw("FILE") ? file_help : "") + Exit_Help);
    app.footer(file_help + Exit_Help + "\n\n'markstow-cli COMMAND --help' shows a command's options.");
    try {
        std::vector<std::string> reversed(words.rbegin(), words.rend());  // the order CLI11 reads
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error, out, err);
        const std::string command = Command_Named(app, words);
        return Print_Usage_Error(err, command, Usage_Message(error, command, words));
    }
    const CLI::App* command = app.get_subcommands().front();
    args.command = command->get_name();
    for (const CLI::Option* option : command->get_options()) {
        if (option->count() == 0 || option == command->get_help_ptr()) continue;
        if (option->get_positional()) {
            args.file = option->results().front();
        } else if (option->get_type_size() == 0) {
            args.switches.insert(option->get_single_name());
        } else {
            args.values[option->get_single_name()] = option->results().front();
        }
    }
    return std::nullopt;
}

}  // namespace cli
