/*
 * Builds the markstow-cli command line on CLI11 and reads it into Arguments. Add_Commands declares
 * each command's options and gives each a help footer from Command_Footer, which checks the
 * options the command took (--format, --folder) to choose its paragraphs. Parse_Arguments gives
 * CLI11 the words reversed. On a parse error it either ends with the help or version, or prints a
 * usage message worded by Usage_Message and Parser_Message. On success it copies the chosen
 * command's given options into Arguments: the positional into file, valueless flags into switches,
 * the rest into values. Help_Formatter, Wrap and Fill keep help lines within 80 columns.
 */
#include "cli/arguments.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <memory>
#include <ostream>

#include "cli/cli_commands.h"
#include "cli/terminal_dialogs.h"
#include "core/run_error.h"
#include "core/text.h"
#include "core/version.h"
#include "stores/formats.h"

namespace cli {
namespace {

// Names the app, heads the version lines and starts the "Try '... --help'" hint in
// Print_Usage_Error.
constexpr const char* Program = "markstow-cli";

// The format names after "FORMAT is one of:", a name never split across lines.
std::string Formats_Help() {
    // The heading counts toward the first line's width, and Wrap is not used because items break
    // only at item boundaries.
    constexpr std::size_t width = 80;
    std::string text = "FORMAT is one of:";
    // Offset in text where the current line begins, so text.size() - line_start is that line's
    // length so far.
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < stores::Format_Table.size(); ++i) {
        // Every item but the last ends with a comma; the last ends with a full stop.
        const bool last = i + 1 == stores::Format_Table.size();
        const std::string item = std::string(stores::Format_Table[i].identifier) + (last ? "." : ",");
        // The 1 is the blank before the item: the 17-character heading plus a blank and a
        // 9-character item makes 27, so the item joins the line; an item that would pass 80 starts
        // a new line instead.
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

// A command's help ends with what its words mean and what its exit statuses
// say, for that command only.
struct Epilogue {
    bool settings_defaults = false;  // options not given come from the settings
    const char* refused = nullptr;   // what exit status 1 means; none when the command never refuses
    const char* file = nullptr;      // what FILE is, when the command takes one
};

const char* const Bookmark_File = "FILE is a bookmark file; for Internet Explorer, its Favorites folder.";

// Added only where --format is optional (Command_Footer), so it is left out for register, whose
// --format is required.
const char* const Registered_Format =
    "--format may be left out when FILE is registered: its registered format is used.";

// FOLDER (or the name the command gives it) as --folder takes it.
std::string Folder_Help(const std::string& name) {
    // `name` is the --folder option's type name, so add-folder's help speaks of PARENT and the
    // others of FOLDER.
    return name + " defaults to the first folder the file lists. " + name +
           " is a folder's name (the first folder of that name) or its path as 'folders' prints it, the names of "
           "the folders around it first, joined by '/' (B/Linux); a '/' inside a name is written as it stands.";
}

const char* const Settings_Help = "Options not given come from the settings, which the window program shares.";

// Follows status 0 and, where the command has one, status 1 in Exit_Help.
const char* const Status_Tail =
    "2 bad input or usage; 3 an internal fault; 74 an input or output error (a full disk); 75 try again (another "
    "writer held the file).";

// Serves both as add's status 1 and in the top-level help, where it covers every command.
const char* const Refused_Help =
    "refused (a check failed, a question was answered no, a folder is not in the file, the file's browser is "
    "running)";

// The words of a text in lines of at most `width` characters (a longer word on
// a line of its own).
std::string Wrap(const std::string& text, std::size_t width) {
    std::string lines;
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Only single blanks split words; a run of blanks yields empty words that are skipped
        // below, so runs collapse to one blank.
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // After the last word this steps one past the end, which ends the loop.
        at = end + 1;
        if (word.empty()) continue;
        // A word is never moved to a new line while the current one is empty, so a word longer
        // than `width` stands alone. With width 80, a 75-character line and a 5-character word
        // give 75 + 1 + 5 = 81, so a newline comes first.
        if (lines.size() > line_start && lines.size() - line_start + 1 + word.size() > width) {
            lines += '\n';
            line_start = lines.size();
        } else if (lines.size() > line_start) {
            lines += ' ';
        }
        lines += word;
    }
    return lines;
}

// Paragraphs of at most 80 characters a line, a blank line between them.
std::string Fill(const std::vector<std::string>& paragraphs) {
    std::string text;
    // Each paragraph is wrapped on its own; the separator is left out before the first, so there
    // is no leading blank line.
    for (const std::string& paragraph : paragraphs) text += (text.empty() ? "" : "\n\n") + Wrap(paragraph, 80);
    return text;
}

std::string Exit_Help(const char* refused) {
    // With no refused text the status 1 clause is left out entirely: "Exit status: 0 done; 2 bad
    // input ...".
    return std::string("Exit status: 0 done; ") + (refused ? std::string("1 ") + refused + "; " : "") + Status_Tail;
}

// The parts of the help that concern `command`: FORMAT's names only where it
// takes --format, FOLDER only where it takes --folder, and its own statuses.
std::string Command_Footer(CLI::App* command, const Epilogue& epilogue) {
    std::vector<std::string> paragraphs;
    std::string file;
    // The paragraphs are joined into one string. When epilogue.file is null, later parts start
    // with a blank; Wrap drops that blank, so decode's footer begins cleanly with the settings
    // note.
    if (epilogue.file) file = epilogue.file;
    const CLI::Option* format = command->get_option_no_throw("--format");
    // A command without --format has a null pointer here and gets neither this note nor the list
    // of format names.
    if (format && !format->get_required()) file += std::string(" ") + Registered_Format;
    if (const CLI::Option* folder = command->get_option_no_throw("--folder"))
        file += " " + Folder_Help(folder->get_type_name());
    if (epilogue.settings_defaults) file += std::string(" ") + Settings_Help;
    // Commands with no FILE text, no settings note and none of these options (files, settings) get
    // only the exit statuses.
    if (!file.empty()) paragraphs.push_back(file);
    paragraphs.push_back(Exit_Help(epilogue.refused));
    // The format list is built by Formats_Help, not Fill, so it keeps its own line breaks and goes
    // first.
    return (format ? Formats_Help() + "\n\n" : std::string()) + Fill(paragraphs);
}

// The options' column holds an option's names and value; which options exclude
// each other is said after its description, where there is room for it.
class Help_Formatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        std::string text;
        // Flags, with a type size of 0, show only their names. FILE and ACTION have an empty type
        // name, so they show nothing beyond their names either.
        if (option->get_type_size() == 0) return text;
        if (!option->get_type_name().empty()) text += " " + get_label(option->get_type_name());
        if (option->get_required()) text += " " + get_label("REQUIRED");
        return text;
    }
    std::string make_option_desc(const CLI::Option* option) const override {
        std::string text = option->get_description();
        std::string others;
        for (const CLI::Option* other : option->get_excludes())
            others += (others.empty() ? "" : " or ") + other->get_name();
        if (!others.empty()) text += "; not with " + others;
        // The description column starts after the 24-character options column set in Add_Commands,
        // so descriptions wrap at 56 characters. Excluded options are joined with " or ", giving
        // for example "answer every question yes; not with --no".
        return Wrap(text, 80 - get_column_width());
    }
};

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
            // Any text returned is CLI11's error message for the value; it lists every format
            // through Format_Names.
            return "unknown format '" + name + "'; FORMAT is one of: " + Format_Names();
        },
        "");
}

CLI::Option* Value(CLI::App* command, const std::string& name, const std::string& type, const std::string& help) {
    // Returns the option so callers can chain required(), excludes() or check() onto it.
    return command->add_option("--" + name, help)->type_name(type);
}

CLI::Option* File(CLI::App* command, const std::string& help = "the bookmark file") {
    // The empty type name keeps any value label off FILE in help (see make_option_opts).
    return command->add_option("FILE", help)->type_name("");
}

CLI::Option* Format(CLI::App* command) {
    // A transform rather than a check, so the rest of the program sees only canonical identifiers.
    return Value(command, "format", "FORMAT", "the file's format")->transform(Format_Name());
}

// Two switches of which a command line may give one.
void Either(CLI::App* command, const std::string& one, const std::string& one_help, const std::string& other,
            const std::string& other_help) {
    CLI::Option* first = command->add_flag("--" + one, one_help);
    // Only the second flag declares the exclusion; make_option_desc prints "not with" for each
    // option CLI11 lists as excluded.
    command->add_flag("--" + other, other_help)->excludes(first);
}

void Answers(CLI::App* command) {
    // --no only makes the default explicit: Policy_Of yields Default_No when neither flag is
    // given.
    Either(command, "yes", "answer every question yes", "no", "answer every question no (the default)");
}

void Json(CLI::App* command, const std::string& what) {
    const std::string help = "print " + what + " as one JSON document";
    command->add_flag("--json", help);
}

void Add_Commands(CLI::App& app) {
    // CLI11 calls them subcommands and positionals; the help says what users say.
    app.formatter(std::make_shared<Help_Formatter>());
    // These labels change only the words the help prints, not how words are parsed.
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Positionals", "Arguments");
    // Must agree with the 80-column budget in make_option_desc, which subtracts this width.
    app.get_formatter()->column_width(24);
    // decode takes no FILE; it reads standard input.
    CLI::App* decode = app.add_subcommand("decode", "Print the URL, name and description in standard input");
    Either(decode, "zivezadivevu", "complete and repair the URL (the setting's default is on)", "no-zivezadivevu",
           "take the URL as it stands");
    Either(decode, "modern-finder",
           "take the first link as today's text writes it: \"see example.com/docs\" gives http://example.com/docs, "
           "a Markdown link its address (the setting's default is off)",
           "no-modern-finder", "find the URL by the scheme list and the colon");
    Json(decode, "the fields and whether the URL was altered");
    // decode's footer gets the settings note and a status 1 that still prints the fields.
    decode->footer(Command_Footer(decode, {true, "the text holds no URL (the fields are printed still)"}));

    CLI::App* create = app.add_subcommand("new", "Create an empty bookmark file");
    // FILE is required here; register alone leaves it optional.
    File(create)->required();
    Format(create);
    Value(create, "title", "TITLE", "the file's title (default: its file name)");
    create->footer(Command_Footer(create, {false, nullptr, Bookmark_File}));

    CLI::App* folders = app.add_subcommand("folders", "List a bookmark file's folders: level, name, path");
    File(folders)->required();
    Format(folders);
    Json(folders, "the folders (level, name and path)");
    folders->footer(Command_Footer(folders, {false, nullptr, Bookmark_File}));

    CLI::App* add = app.add_subcommand("add", "File a bookmark, checked as the window's Save does");
    File(add)->required();
    Format(add);
    Value(add, "url", "URL", "the address")->required();
    Value(add, "folder", "FOLDER", "the folder to file it in");
    Value(add, "description", "TEXT", "the description (for Internet Explorer, the shortcut's name)");
    // Kept so that --no-split can be excluded below.
    CLI::Option* name = Value(add, "name", "TEXT", "the name, where the format keeps one (implies --split)");
    Value(add, "profile", "P", "FTP formats: the site's profile name");
    Value(add, "host", "H", "FTP formats: the host name");
    Value(add, "remote-dir", "D", "FTP formats: the remote folder");
    Either(add, "first", "file it first in its folder", "last", "file it last in its folder");
    Either(add, "split", "keep a name apart from the description", "no-split", "keep the description only");
    // Excludes by name, since --no-split was made inside Either and its pointer is not kept here.
    name->excludes("--no-split");
    add->add_flag("--check-duplicates", "refuse a URL the file holds already, unless answered yes");
    Answers(add);
    // --yes answers only for this bookmark: a scheme added is known to every later run.
    add->add_flag("--add-scheme", "answer yes to adding a URL's unknown scheme to the settings (--yes files the URL)")
        ->excludes("--no");
    Json(add, "what was written where");
    add->footer(Command_Footer(add, {true, Refused_Help, Bookmark_File}));

    CLI::App* add_folder = app.add_subcommand("add-folder", "Add an empty folder to a bookmark file");
    File(add_folder)->required();
    Format(add_folder);
    Value(add_folder, "name", "NAME", "the new folder's name")->required();
    Value(add_folder, "folder", "PARENT", "the folder to add it in");
    add_folder->footer(Command_Footer(
        add_folder,
        {false, "refused (the format has no folders, PARENT is not in the file, the file's browser is running)",
         Bookmark_File}));

    CLI::App* separator = app.add_subcommand("add-separator", "Add a separator (Netscape, XBEL and Firefox files)");
    File(separator)->required();
    Format(separator);
    Value(separator, "folder", "FOLDER", "the folder to add it in");
    separator->footer(Command_Footer(
        separator,
        {false, "refused (the format has no separators, FOLDER is not in the file, the file's browser is running)",
         Bookmark_File}));

    CLI::App* files = app.add_subcommand("files", "List the registered files: index, format, folder, path");
    Json(files, "the files (index, format, folder and path)");
    // An empty Epilogue leaves only the exit statuses, with no status 1, since these commands
    // never refuse.
    files->footer(Command_Footer(files, {}));
    CLI::App* settings = app.add_subcommand("settings", "Print the settings, seeded as on a first run");
    settings->footer(Command_Footer(settings, {}));

    CLI::App* register_file = app.add_subcommand("register", "Register a bookmark file and make it the current one");
    File(register_file, "the bookmark file (left out for FTP Explorer)");
    // A required --format makes Command_Footer leave out the "may be left out when registered"
    // note.
    Format(register_file)->required();
    Value(register_file, "folder", "FOLDER", "its default folder");
    Answers(register_file);
    register_file->footer(Command_Footer(
        register_file, {false, "refused (a question was answered no, a check failed)",
                        "FILE is a bookmark file; for Internet Explorer, its Favorites folder; for FTP Explorer, "
                        "left out. A missing file is created from its format's template."}));

    CLI::App* unregister = app.add_subcommand("unregister", "Take a file off the list, leaving the file as it is");
    File(unregister)->required();
    unregister->footer(Command_Footer(
        unregister, {false, "FILE is not registered",
                     "FILE is a registered bookmark file as 'files' prints it, or as a path from the current "
                     "folder. The file itself is left as it is."}));
    CLI::App* bridge = app.add_subcommand("bridge", "Connect to running browsers: install, status, uninstall");
    // ACTION is a positional, so Parse_Arguments stores it in Arguments::file; Bridge reads the
    // action from there.
    bridge->add_option("ACTION", "install, status or uninstall")
        ->type_name("")
        ->required()
        ->check(CLI::IsMember({"install", "status", "uninstall"}).description(""));
    Value(bridge, "browser", "BROWSER", "firefox, chromium, chrome, brave, edge, vivaldi or all (the default)")
        ->check(CLI::IsMember({"firefox", "chromium", "chrome", "brave", "edge", "vivaldi", "all"}).description(""));
    bridge->footer(Command_Footer(
        bridge, {false, nullptr,
                 "install writes the manifests that let the browsers start markstow-bridge (installed beside "
                 "markstow-cli) for the Markstow bridge extension, and says how to add the extension; with --browser "
                 "all, for each browser whose settings folder exists. status prints a line for each manifest "
                 "installed (manifest, browser, path) and for each browser profile whose bridge answers now (bridge, "
                 "family, browser, profile folder). uninstall removes what install wrote: the manifests, and the "
                 "folders it made for them when they are empty."}));
    // The predicate accepts every command, so all of them share one heading in the top-level help.
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) command->group("Commands");
}

// The command the words name, or "" when they name none.
std::string Command_Named(const CLI::App& app, const std::vector<std::string>& words) {
    for (const auto& word : words) {
        // Words after "--" are not taken as commands.
        if (word == "--") break;
        // The first word matching any command's name decides; "" sends Usage_Message to its
        // first-word messages.
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == word) return word;
    }
    return {};
}

// The words CLI11 found no place for, each quoted, in the order given.
std::string Unexpected(const CLI::App& app) {
    // remaining(true) also collects the words the chosen command left over; two extras x and y
    // give "unexpected arguments 'x', 'y'".
    const std::vector<std::string> extras = app.remaining(true);
    std::string words;
    for (const std::string& word : extras) words += (words.empty() ? "'" : ", '") + word + "'";
    return std::string(extras.size() > 1 ? "unexpected arguments " : "unexpected argument ") + words;
}

// CLI11's message worded as ours are: a lower-case start, one blank between words.
std::string Parser_Message(const CLI::App& app, const CLI::ParseError& error) {
    std::string what = error.what();
    // An ExtrasError with nothing left over falls through to the general rewording below.
    if (dynamic_cast<const CLI::ExtrasError*>(&error) && !app.remaining(true).empty()) return Unexpected(app);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // "--url: 1 required URL missing", "--url: At Most 1 required but received 2"
        const std::size_t colon = what.find(": ");
        // When no ": " is found, substr takes the whole text; the checks below then need the
        // colon, so nothing is returned from here.
        const std::string name = what.substr(0, colon);
        if (colon != std::string::npos && what.find(" missing", colon) != std::string::npos)
            return name + " needs a value";
        if (colon != std::string::npos && what.find("At Most 1 required", colon) != std::string::npos)
            return name + " is given more than once";
    }
    std::string message;
    // Runs of blanks collapse to one.
    for (const char c : what)
        if (c != ' ' || message.empty() || message.back() != ' ') message += c;
    // Lowered only when the second letter is lower case, so "Ab..." becomes "ab..." while a word
    // in capitals, such as "AB", keeps its case.
    if (message.size() > 1 && std::isupper(static_cast<unsigned char>(message[0])) &&
        std::islower(static_cast<unsigned char>(message[1])))
        message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    return message;
}

// Before a command is found CLI11 says only that one is required; what is
// wrong with the first word is more use.
std::string Usage_Message(const CLI::App& app, const CLI::ParseError& error, const std::string& command,
                          const std::vector<std::string>& words) {
    // Once a command is named, CLI11's own message is about that command and is only reworded.
    if (!command.empty()) return Parser_Message(app, error);
    if (words.empty() || words.front() == "--") return "no command given";
    // rfind at position 0 tests whether the word starts with '-'.
    if (words.front().rfind('-', 0) == 0) return "unknown option '" + words.front() + "'";
    return "unknown command '" + words.front() + "'";
}

}  // namespace

// Identifiers in table order, joined by ", ", for the validator's error and the header's callers.
std::string Format_Names() {
    std::string names;
    for (const auto& row : stores::Format_Table) {
        if (!names.empty()) names += ", ";
        names += row.identifier;
    }
    return names;
}

int Print_Usage_Error(std::ostream& err, const std::string& command, const std::string& message) {
    // The hint names the command when one is known, so it points to that command's own help.
    const std::string help = command.empty() ? std::string(Program) : std::string(Program) + ' ' + command;
    err << Terminal_Lines(message) << "\nTry '" << help << " --help' for more information.\n";
    // Every usage error ends the run with this one status, whatever the message.
    return Exit_Bad_Input;
}

std::optional<int> Parse_Arguments(const std::vector<std::string>& words, Arguments& args, std::ostream& out,
                                   std::ostream& err) {
    CLI::App app("Files bookmarks into bookmark files of many formats, as markstow does.", Program);
    app.set_version_flag("-V,--version", core::Version_Lines(Program), "Print the program's version and exit");
    // Exactly one command is required, so after a successful parse get_subcommands() holds the one
    // command that front() reads below.
    app.require_subcommand(1);
    Add_Commands(app);
    // The top-level footer covers every command at once: all FILE notes together and add's full
    // list of refusals.
    app.footer(Formats_Help() + "\n\n" +
               Fill({std::string(Bookmark_File) + " " + Registered_Format + " " + Folder_Help("FOLDER") + " " +
                     Settings_Help}) +
               "\n\n" + Fill({Exit_Help(Refused_Help)}) +
               "\n\n'markstow-cli COMMAND --help' shows a command's options.");
    try {
        // CLI11's vector overload of parse reads its words from the back, so the vector is
        // reversed to keep the user's order.
        std::vector<std::string> reversed(words.rbegin(), words.rend());  // the order CLI11 reads
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // CLI11 signals help and version as a ParseError with a success code; app.exit prints them
        // on `out` and returns that code.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error, out, err);
        const std::string command = Command_Named(app, words);
        return Print_Usage_Error(err, command, Usage_Message(app, error, command, words));
    }
    const CLI::App* command = app.get_subcommands().front();
    args.command = command->get_name();
    // Options never given are skipped, so Arguments::Has is true only for what the line held.
    for (const CLI::Option* option : command->get_options()) {
        // The help flag is skipped, since it never reaches here with a count.
        if (option->count() == 0 || option == command->get_help_ptr()) continue;
        if (option->get_positional()) {
            // Each command has at most one positional (FILE or ACTION), and only its first value
            // is kept.
            args.file = option->results().front();
        } else if (option->get_type_size() == 0) {
            // get_single_name gives the long name without dashes, so "--yes" is stored as "yes".
            args.switches.insert(option->get_single_name());
        } else {
            args.values[option->get_single_name()] = option->results().front();
        }
    }
    return std::nullopt;
}

}  // namespace cli
