#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace cli {

// A command line split into the command, its positional words, its options that
// take a value ("--format Netscape") and its switches ("--yes").
struct Arguments {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> switches;

    bool Has(const std::string& name) const { return switches.count(name) || values.count(name); }
    std::string Value(const std::string& name, const std::string& fallback = {}) const {
        const auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
};

struct Option_Names {
    std::set<std::string> with_value;
    std::set<std::string> switches;
};

// Throws std::invalid_argument with a message for the user on a word it does not know.
Arguments Parse_Arguments(const std::vector<std::string>& words, const Option_Names& known);

}  // namespace cli
