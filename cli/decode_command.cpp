#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "capture/clipboard_decode.h"
#include "cli/commands.h"

namespace cli {

int Decode(Program& program, const Arguments& args, Console& console) {
    const std::string text{std::istreambuf_iterator<char>(console.in), std::istreambuf_iterator<char>()};
    bool use_zivezadivevu = program.options.Use_ZivezadIvevu;
    if (args.Has("zivezadivevu")) use_zivezadivevu = true;
    if (args.Has("no-zivezadivevu")) use_zivezadivevu = false;
    const capture::Decoded_Text decoded = capture::Clipboard_Decode(text, program.tables, use_zivezadivevu);
    console.out << "URL=" << decoded.URL << "\nName=" << decoded.Name << "\nDescription=" << decoded.Description
                << "\nAltered=" << (decoded.URL_Altered ? "true" : "false") << '\n';
    return Exit_Done;
}

int Print_Settings(Program& program, const Arguments&, Console& console) {
    for (const auto& section : program.store.Section_Names()) {
        console.out << '[' << section << "]\n";
        for (const auto& [key, value] : program.store.Section(section)) console.out << key << '=' << value << '\n';
    }
    return Exit_Done;
}

}  // namespace cli
