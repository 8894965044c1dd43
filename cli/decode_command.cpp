#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "capture/clipboard_decode.h"
#include "capture/finder_choice.h"
#include "cli/commands.h"
#include "cli/json_output.h"

namespace cli {

namespace {

// Asks the system to back the part of a large buffer that spans whole 2 MiB
// pages with large pages: filling megabytes of fresh memory otherwise costs a
// page fault every 4 KiB, more than reading and decoding the bytes.
void Prefer_Large_Pages(char* start, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Large = 2 * 1024 * 1024;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(start) + Large - 1) & ~(Large - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(Large - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // only a hint
#else
    (void)start;
    (void)size;
#endif
}

// The whole input, taken in large blocks: standard input read through the
// stream a character at a time costs many times the decode of the text itself.
// Input that can seek (a file given as standard input) says its size, so the
// text is allocated once instead of copied as it grows.
std::string Read_All(std::istream& in) {
    constexpr std::streamsize Block = 256 * 1024;
    std::streambuf& source = *in.rdbuf();
    std::string text;
    const std::streampos here = source.pubseekoff(0, std::ios::cur, std::ios::in);
    if (here != std::streampos(-1)) {
        const std::streampos end = source.pubseekoff(0, std::ios::end, std::ios::in);
        if (source.pubseekpos(here, std::ios::in) == here && end > here) {
            text.reserve(static_cast<std::size_t>(end - here));
            Prefer_Large_Pages(text.data(), text.capacity());
        }
    }
    std::vector<char> block(static_cast<std::size_t>(Block));
    for (;;) {
        const std::streamsize got = source.sgetn(block.data(), Block);
        const std::size_t size = got > 0 ? static_cast<std::size_t>(got) : 0;
        // A pipe does not say its size: the text grows by doubling, each new
        // buffer advised before it is filled.
        if (size > text.capacity() - text.size()) {
            std::string larger;
            larger.reserve(std::max(2 * text.capacity(), text.size() + size));
            Prefer_Large_Pages(larger.data(), larger.capacity());
            larger.append(text);
            text.swap(larger);
        }
        text.append(block.data(), size);
        // Every standard buffer fills the whole request unless the input has ended.
        if (got < Block) return text;
    }
}

}  // namespace

int Decode(Program& program, const Arguments& args, Console& console) {
    std::string text = Read_All(console.in);
    bool use_zivezadivevu = program.options.Use_ZivezadIvevu;
    if (args.Has("zivezadivevu")) use_zivezadivevu = true;
    if (args.Has("no-zivezadivevu")) use_zivezadivevu = false;
    capture::URL_Finder finder = capture::Finder_Chosen(program.options);
    if (args.Has("modern-finder")) finder = capture::URL_Finder::Modern;
    if (args.Has("no-modern-finder")) finder = capture::URL_Finder::Classic;
    const capture::Decoded_Text decoded =
        capture::Clipboard_Decode_Owned(std::move(text), program.tables, use_zivezadivevu, finder);
    if (args.Has("json"))
        Print_Json(console.out, {{"url", decoded.URL},
                                 {"name", decoded.Name},
                                 {"description", decoded.Description},
                                 {"altered", decoded.URL_Altered}});
    else
        console.out << "URL=" << decoded.URL << "\nName=" << decoded.Name << "\nDescription=" << decoded.Description
                    << "\nAltered=" << (decoded.URL_Altered ? "true" : "false") << '\n';
    // As grep does, a text with nothing found is a failure a script can test for.
    return decoded.URL.empty() ? Exit_Refused : Exit_Done;
}

int Print_Settings(Program& program, const Arguments&, Console& console) {
    for (const auto& section : program.store.Section_Names()) {
        console.out << '[' << section << "]\n";
        for (const auto& [key, value] : program.store.Section(section)) console.out << key << '=' << value << '\n';
    }
    return Exit_Done;
}

}  // namespace cli
