#include "cli/arguments.h"

#include <stdexcept>

namespace cli {

Arguments Parse_Arguments(const std::vector<std::string>& words, const Option_Names& known) {
    Arguments args;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
            const std::string name = word.substr(2);
            if (known.switches.count(name)) {
                args.switches.insert(name);
            } else if (known.with_value.count(name)) {
                if (i + 1 >= words.size()) throw std::invalid_argument("option " + word + " needs a value");
                args.values[name] = words[++i];
            } else {
                throw std::invalid_argument("unknown option " + word);
            }
        } else if (args.command.empty()) {
            args.command = word;
        } else {
            args.positional.push_back(word);
        }
    }
    return args;
}

}  // namespace cli
