#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// A command line as read: the command, its FILE (empty when not given), its
// options that take a value ("--format Netscape") and its switches ("--yes"),
// each by its long name without the dashes. A format name is the format's own
// identifier, whatever case it was typed in.
struct Arguments {
    std::string command;
    std::string file;
    std::map<std::string, std::string> values;
    std::set<std::string> switches;

    bool Has(const std::string& name) const { return switches.count(name) || values.count(name); }
    std::string Value(const std::string& name, const std::string& fallback = {}) const {
        const auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
};

// Reads the words after the program's name. Returns the exit status when the
// run ends here: 0 after printing the help or the version on `out`, 2 after a
// usage error on `err`; none when `args` holds a command to run.
std::optional<int> Parse_Arguments(const std::vector<std::string>& words, Arguments& args, std::ostream& out,
                                   std::ostream& err);

// A command line that the parser accepts but the command cannot work with
// (no format for a file that is not registered, say).
class Usage_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Prints a usage error as the parser does: one line with the program's name,
// and a line that points to the command's help. Returns the exit status, 2.
int Print_Usage_Error(std::ostream& err, const std::string& command, const std::string& message);

// The format names, one after another ("Netscape, WS_FTP, ...").
std::string Format_Names();

}  // namespace cli
