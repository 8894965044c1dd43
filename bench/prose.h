#pragma once

// Ordinary prose for the decode benchmarks: no colon, no "@", no anchor, so
// no search finds a URL in it unless the last line holds one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench_support {

// CR LF lines of near-equal length, size bytes in all; the last line is
// "The file " + last_words.
inline std::string Prose(std::size_t size, std::size_t lines, const std::string& last_words) {
    static const std::vector<std::string> words{
        "the",    "report", "shows", "that", "sales",    "rose",    "in",     "every", "region,", "while",
        "costs",  "fell",   "by",    "a",    "small",    "margin.", "Please", "read",  "it",      "before",
        "Monday", "and",    "send",  "your", "comments", "to",      "the",    "team",  "(by",     "noon)."};
    const std::string last_line = "The file " + last_words + "\r\n";
    const std::size_t body = size - last_line.size();
    std::uint32_t seed = 7;
    std::string text;
    text.reserve(size);
    for (std::size_t line = 0; line + 1 < lines; ++line) {
        const std::size_t line_end = (line + 1) * body / (lines - 1) - 2;  // before its CR LF
        while (text.size() < line_end) {
            seed = seed * 1664525u + 1013904223u;
            const std::string& word = words[(seed >> 8) % words.size()];
            text += word.substr(0, line_end - text.size());
            if (text.size() < line_end) text += ' ';
        }
        text += "\r\n";
    }
    return text + last_line;
}

}  // namespace bench_support
