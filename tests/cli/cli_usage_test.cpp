// The command line as a user of Unix tools meets it: how it is read, what a
// mistake in it gets, and what the messages say about the files named.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace {

using test_support::Program_Result;
using test_support::Read_Bytes;
using test_support::Write_Bytes;

// Returns the text up to the first line feed, or the whole text when there is none, because npos
// as a length takes everything.
std::string First_Line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again. For example, "@/x" with "@/" replaced by "/h/" gives "/h/x".
std::string Replace_All(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Fixture whose files live in the home folder and whose commands run with that folder as the
// working directory, so cases can name files by relative paths.
class Cli_Usage : public test_support::Cli_Test {
protected:
    // Files of every kind the cases name, in the folder the commands run in:
    // a Netscape file, an Opera file, a registered CSV list, a folder, a pipe,
    // a Favorites folder, a UTF-16 Netscape file and a CSV list named like an option.
    void SetUp() override {
        Ok({"new", home.File("b.htm"), "--format", "Netscape"});
        Ok({"new", home.File("opera.adr"), "--format", "Opera"});
        Ok({"register", home.File("reg.csv"), "--format", "CSV"});
        // "--" ends option parsing, so a name starting with a dash is taken as FILE and not as an
        // option.
        Ok({"new", "--format", "CSV", "--", home.File("-list.csv")});
        std::filesystem::create_directories(home.File("dir"));
        std::filesystem::create_directories(home.File("Favorites"));
        // A named pipe gives a path that exists but is neither a regular file nor a folder.
        ASSERT_EQ(::mkfifo(home.File("pipe").c_str(), 0600), 0);
        // "<!DOCTYPE NETSCAPE-Bookmark-file-1>" as a Windows editor saves it in UTF-16.
        std::string utf16 = "\xFF\xFE";
        // Each byte followed by a zero byte is its little-endian UTF-16 form, matching the FF FE
        // byte order mark written first.
        for (const char c : std::string("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n")) utf16 += {c, '\0'};
        Write_Bytes(home.File("u16.htm"), utf16);
    }
    // Runs a command with the home folder as its working directory, so relative names in the cases
    // resolve there.
    Program_Result Run_Here(const std::vector<std::string>& args) { return Run_In(home.Path(), args); }
};

// One command line with the exit status it must get and the first line it must write to standard
// error.
struct Usage_Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    // An empty value requires standard error to be empty or to start with a line break, because
    // First_Line of "" is "".
    std::string first_error_line;  // "@/" stands for the folder the command ran in
};

// Second line of a mistake found before any command is known; a mistake inside a command names
// that command in its hint instead.
const std::string Usage_Hint = "Try 'markstow-cli --help' for more information.";

// In this table status 2 goes with usage mistakes and with files that cannot be found, read or
// made. Status 1 goes with refusals about a file's content or registration, and 0 with success.
const std::vector<Usage_Case> Usage_Cases{
    // The parser: GNU long options, help and version, one line for a mistake.
    {"no command", {}, 2, "markstow-cli: no command given"},
    {"unknown command", {"frobnicate"}, 2, "markstow-cli: unknown command 'frobnicate'"},
    {"unknown option", {"--frobnicate"}, 2, "markstow-cli: unknown option '--frobnicate'"},
    {"unknown option of a command", {"settings", "--bogus"}, 2, "markstow-cli: unexpected argument '--bogus'"},
    {"extra argument", {"files", "extra"}, 2, "markstow-cli: unexpected argument 'extra'"},
    {"extra arguments in order",
     {"files", "one", "two words"},
     2,
     "markstow-cli: unexpected arguments 'one', 'two words'"},
    {"short help", {"-h"}, 0, ""},
    {"help of a command", {"add", "--help"}, 0, ""},
    {"short help of a command", {"register", "-h"}, 0, ""},
    {"short version", {"-V"}, 0, ""},
    {"file missing", {"folders"}, 2, "markstow-cli: FILE is required"},
    {"file missing for a file format", {"register", "--format", "CSV"}, 2, "markstow-cli: FILE is required"},
    {"url missing", {"add", "b.htm", "--format", "Netscape"}, 2, "markstow-cli: --url is required"},
    {"url without its value", {"add", "b.htm", "--url"}, 2, "markstow-cli: --url needs a value"},
    {"url twice",
     {"add", "b.htm", "--url", "http://a.example/", "--url", "http://b.example/"},
     2,
     "markstow-cli: --url is given more than once"},
    {"first and last",
     {"add", "b.htm", "--url", "http://a.example/", "--first", "--last"},
     2,
     "markstow-cli: --first excludes --last"},
    {"yes and no",
     {"add", "b.htm", "--url", "http://a.example/", "--yes", "--no"},
     2,
     "markstow-cli: --yes excludes --no"},
    {"name and no split",
     {"add", "b.htm", "--url", "http://a.example/", "--name", "A", "--no-split"},
     2,
     "markstow-cli: --name excludes --no-split"},
    {"both ZivezadIvevu switches",
     {"decode", "--zivezadivevu", "--no-zivezadivevu"},
     2,
     "markstow-cli: --zivezadivevu excludes --no-zivezadivevu"},
    {"yes where nothing is asked", {"folders", "b.htm", "--yes"}, 2, "markstow-cli: unexpected argument '--yes'"},
    {"value after an equals sign", {"folders", "--format=Netscape", "b.htm"}, 0, ""},
    {"file named like an option after --", {"folders", "--format", "CSV", "--", "-list.csv"}, 0, ""},
    // Formats: any case, a list of the names for a wrong one, the registered one when left out.
    {"format in another case", {"folders", "b.htm", "--format", "nEtScApE"}, 0, ""},
    {"unknown format",
     {"folders", "b.htm", "--format", "netscap"},
     2,
     "markstow-cli: --format: unknown format 'netscap'; FORMAT is one of: Netscape, WS_FTP, Internet Explorer, "
     "Internet Explorer 16, Mosaic, Compuserve, Websurfer, FTP Explorer, CSV, Opera, Chromium, Firefox, XBEL"},
    {"format of a registered file", {"folders", "reg.csv"}, 0, ""},
    {"format of a file not registered",
     {"folders", "opera.adr"},
     2,
     "markstow-cli: opera.adr is not registered, so its format is not known: give --format FORMAT"},
    {"folder in a registered CSV list",
     {"add-folder", "reg.csv", "--name", "N"},
     1,
     "markstow-cli: CSV bookmark files have no folders."},
    {"separator in an Opera file",
     {"add-separator", "opera.adr", "--format", "opera"},
     1,
     "markstow-cli: Opera bookmark files have no separators."},
    {"shortcut without a description",
     {"add", "Favorites", "--format", "Internet Explorer", "--url", "http://a.example/"},
     2,
     "markstow-cli: an Internet shortcut is named by its description: give --description TEXT"},
    // What the messages say of the file named.
    {"listing a missing file",
     {"folders", "never.htm", "--format", "Netscape"},
     2,
     "markstow-cli: Bookmark file @/never.htm cannot be found"},
    {"listing a folder",
     {"folders", "dir", "--format", "Netscape"},
     2,
     "markstow-cli: Bookmark file @/dir is a folder, not a file"},
    {"listing a pipe",
     {"folders", "pipe", "--format", "Netscape"},
     2,
     "markstow-cli: Bookmark file @/pipe is not a regular file"},
    {"adding to a pipe",
     {"add", "pipe", "--format", "Netscape", "--url", "http://a.example/"},
     2,
     "markstow-cli: Bookmark file @/pipe is not a regular file"},
    {"a missing Favorites folder",
     {"folders", "nowhere", "--format", "Internet Explorer"},
     2,
     "markstow-cli: Favourites folder @/nowhere/ cannot be found"},
    {"a new file over an existing one",
     {"new", "b.htm", "--format", "Netscape"},
     2,
     "markstow-cli: Bookmark file @/b.htm exists already: new makes only new files (add to it, or register it)"},
    {"a new file in a missing folder",
     {"new", "none/b.htm", "--format", "Netscape"},
     2,
     "markstow-cli: Bookmark file @/none/b.htm cannot be created: Path not found"},
    {"adding to a UTF-16 file",
     {"add", "u16.htm", "--format", "Netscape", "--url", "http://a.example/"},
     2,
     "markstow-cli: Bookmark file @/u16.htm is a UTF-16 text file: Markstow reads Netscape bookmark files only as "
     "UTF-8"},
    {"a folder not in the file",
     {"add", "b.htm", "--format", "Netscape", "--url", "http://a.example/", "--folder", "X"},
     1,
     "markstow-cli: 'X' header not found in Bookmark File."},
    {"unregistering a file not registered",
     {"unregister", "b.htm"},
     1,
     "markstow-cli: Bookmark file b.htm is not registered"},
};

// Every case must leave b.htm byte for byte as before, including the adds that fail, so a failing
// command never half-writes it.
TEST_F(Cli_Usage, EachCaseGetsItsStatusAndFirstLine) {
    for (const Usage_Case& c : Usage_Cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Read_Bytes(home.File("b.htm"));
        const Program_Result result = Run_Here(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        // "@/" becomes the absolute home folder and a slash, so "@/dir" matches the full path the
        // message gives even though the command was given "dir".
        EXPECT_EQ(First_Line(result.err), Replace_All(c.first_error_line, "@/", home.Path() + "/"));
        EXPECT_EQ(Read_Bytes(home.File("b.htm")), before) << "no case writes the file";
    }
}

TEST_F(Cli_Usage, AMistakeIsOneLineAndAHintHelpAndVersionGoToStandardOutput) {
    const Program_Result unknown = Run_Here({"frobnicate"});
    EXPECT_EQ(unknown.err, "markstow-cli: unknown command 'frobnicate'\n" + Usage_Hint + "\n");
    EXPECT_EQ(unknown.out, "");
    // A mistake found inside a command points its hint to that command's own help.
    const Program_Result in_command = Run_Here({"add", "b.htm", "--format", "Netscape"});
    EXPECT_EQ(in_command.err, "markstow-cli: --url is required\nTry 'markstow-cli add --help' for more information.\n");
    // A command's mistake found after reading the settings looks the same.
    const Program_Result unregistered = Run_Here({"folders", "opera.adr"});
    // The first line names the unregistered file, so the hint is taken as the line after the first
    // line feed. This shows the hint follows mistakes found after settings are read too.
    EXPECT_EQ(First_Line(unregistered.err.substr(unregistered.err.find('\n') + 1)),
              "Try 'markstow-cli folders --help' for more information.");

    // Each command's help goes only to standard output, with status 0, and holds a Usage line
    // naming that command followed by a blank.
    for (const auto& command : {"decode", "new", "folders", "add", "add-folder", "add-separator", "files", "settings",
                                "register", "unregister"}) {
        const Program_Result help = Run_Here({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.err, "") << command;
        EXPECT_NE(help.out.find(std::string("\nUsage: markstow-cli ") + command + " "), std::string::npos) << help.out;
    }
    const Program_Result help = Run_Here({"--help"});
    for (const auto& part : {"FORMAT is one of: Netscape,", "Exit status: 0 done;", "add-separator"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
    // -V must print exactly what --version prints.
    EXPECT_EQ(Run_Here({"-V"}).out, Run_Here({"--version"}).out);
}

// Message boxes become lines: each CR, LF or CR LF one line break, every line
// naming the program, no empty lines nor doubled blanks, and after a question
// the answer taken and the option that gives the other.
TEST_F(Cli_Usage, MessagesReadAsLinesAndQuestionsSayTheirAnswer) {
    // reg.csv was registered in SetUp, so registering it again asks whether to add it a second
    // time.
    const std::string list = home.File("reg.csv");
    const std::string asked =
        "markstow-cli: Bookmark file \"" + list + "\" already added.\nmarkstow-cli: Add it again?\n";
    const Program_Result by_default = Run_Here({"register", "reg.csv", "--format", "CSV"});  // "\r\r" in the box
    EXPECT_EQ(by_default.status, 1);
    // Without --yes or --no the answer is no and the status is 1; the last line then names --yes.
    // With --no, the line names the option given.
    EXPECT_EQ(by_default.err, asked + "markstow-cli: answered no, the default; --yes answers yes\n");
    const Program_Result no = Run_Here({"register", "reg.csv", "--format", "CSV", "--no"});
    EXPECT_EQ(no.err, asked + "markstow-cli: answered no (--no); --yes answers yes\n");
    // Only --yes goes on with the second registration, ending with status 0 after the same
    // question.
    const Program_Result yes = Run_Here({"register", "reg.csv", "--format", "CSV", "--yes"});
    EXPECT_EQ(yes.status, 0);
    EXPECT_EQ(yes.err, asked + "markstow-cli: answered yes (--yes); --no answers no\n");

    // Makes the shortcut A.url in Favorites, so the next add with the same description collides
    // with it.
    Ok({"add", home.File("Favorites"), "--format", "Internet Explorer", "--url", "http://a.example/", "--description",
        "A"});
    const Program_Result again = Run_Here(
        {"add", "Favorites", "--format", "Internet Explorer", "--url", "http://b.example/", "--description", "A"});
    EXPECT_EQ(again.status, 1);  // CR LF in the box
    // Each line break in the message gives its own prefixed line, so the quoted shortcut name and
    // folder path stand on lines of their own; the folder path ends in a slash.
    EXPECT_EQ(again.err,
              "markstow-cli: A shortcut named\nmarkstow-cli: \"A.url\"\nmarkstow-cli: already exists in\n"
              "markstow-cli: \"" +
                  home.File("Favorites") +
                  "/\"\nmarkstow-cli: Replace it?\nmarkstow-cli: answered no, the default; --yes answers yes\n");
    // The default no keeps the first shortcut, so its URL is still the one stored.
    EXPECT_NE(Read_Bytes(home.File("Favorites/A.url")).find("URL=http://a.example/"), std::string::npos);
}

}  // namespace
