/*
 * ASCII-only string helpers: case-folded comparison and search, blank trimming, strict
 * whole-number parsing, line splitting that keeps each line's own ending, and a JSON nesting
 * pre-check. Every case-insensitive helper folds through the single-byte Lower_Ascii, so a byte at
 * or above 0x80 only ever matches itself. Find_Ignoring_Case uses Find_Byte to jump to candidates
 * and Equal_Ignoring_Case to confirm each one. The views returned by the trim and split helpers
 * point into the caller's text and are valid only as long as that text is.
 */
#include "core/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace core {

std::string Lower_Ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower_Ascii(c);
    return out;
}

bool Equal_Ignoring_Case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower_Ascii(a[i]) != Lower_Ascii(b[i])) return false;
    return true;
}

// Each folded byte is cast to unsigned char, so bytes at or above 0x80 sort after all ASCII
// whatever the signedness of char; "B" against "a" compares as "b" against "a", so "a" comes
// first.
bool Less_Ignoring_Case(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(Lower_Ascii(x)) < static_cast<unsigned char>(Lower_Ascii(y));
    });
}

// The size test comes first, so a prefix longer than the text fails here and substr never clips
// it.
bool Starts_With_Ignoring_Case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Equal_Ignoring_Case(text.substr(0, prefix.size()), prefix);
}

namespace {

bool Is_Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Upper_Ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// substr clips at the text's end, so a needle that would run past it fails on the size check of
// Equal_Ignoring_Case instead of reading out of range.
bool Matches_At(std::string_view text, std::size_t at, std::string_view needle) {
    return Equal_Ignoring_Case(text.substr(at, needle.size()), needle);
}

}  // namespace

// The early return keeps memchr from starting past the end; a hit is turned back into an offset
// from the start of the whole text, not from `from`.
std::size_t Find_Byte(std::string_view text, char c, std::size_t from) {
    if (from >= text.size()) return std::string_view::npos;
    const void* hit = std::memchr(text.data() + from, static_cast<unsigned char>(c), text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

// Clipboard texts may be megabytes long: memchr skips to the candidates instead
// of comparing byte by byte.
std::size_t Find_Ignoring_Case(std::string_view text, std::string_view needle, std::size_t from) {
    const auto npos = std::string_view::npos;
    if (needle.empty()) return from <= text.size() ? from : npos;
    // Written as a subtraction so that from + needle.size() cannot overflow; after this,
    // last_start is the latest start that leaves room for the whole needle.
    if (from > text.size() || needle.size() > text.size() - from) return npos;
    const std::size_t last_start = text.size() - needle.size();

    // Anchor on a byte that has only one case when the needle has one: a single
    // memchr stream then finds every candidate.
    std::size_t anchor = 0;
    while (anchor < needle.size() && Is_Letter(needle[anchor])) ++anchor;
    // A non-letter byte folds to itself, so an exact memchr for it finds every place the needle
    // could sit; needle "ab.c" anchors on '.' at 2, and a '.' found at 10 means a start at 8.
    if (anchor < needle.size()) {
        std::size_t pos = from + anchor;
        while (true) {
            pos = Find_Byte(text, needle[anchor], pos);
            // The search began at from + anchor, so pos - anchor is never before from; a start
            // past last_start leaves too little text for the needle.
            if (pos == npos || pos - anchor > last_start) return npos;
            if (Matches_At(text, pos - anchor, needle)) return pos - anchor;
            ++pos;
        }
    }

    // All letters: look for the first letter in either case, a window at a time.
    // The window starts small again after every candidate, so each search costs
    // about as much as the distance it covers, however often the caller
    // searches on from its last hit.
    const char lower = Lower_Ascii(needle[0]);
    const char upper = Upper_Ascii(needle[0]);
    constexpr std::size_t First_Window = 64, Largest_Window = 64 * 1024;
    std::size_t pos = from;
    std::size_t window = First_Window;
    while (pos <= last_start) {
        // Where candidates are dense the next byte is often one: no call needed.
        if (Lower_Ascii(text[pos]) == lower) {
            if (Matches_At(text, pos, needle)) return pos;
            ++pos;
            continue;
        }
        // A window never reaches past last_start + 1, since a first letter beyond it cannot begin
        // a match.
        const std::size_t limit = std::min(last_start + 1, pos + window);
        const std::size_t in_lower = Find_Byte(text.substr(0, limit), lower, pos);
        const std::size_t upper_limit = in_lower == npos ? limit : in_lower;
        // The upper-case search stops at the lower-case hit, so whichever is found is the earlier
        // candidate; with needle "ab" and text "xAxa", 'a' is at 3, and 'A' at 1 is tried first.
        const std::size_t in_upper = Find_Byte(text.substr(0, upper_limit), upper, pos);
        const std::size_t candidate = in_upper != npos ? in_upper : in_lower;
        if (candidate == npos) {
            pos = limit;
            // Each window without a candidate doubles the next, 64, 128 and so on up to 64 KiB, so
            // long stretches without the letter take few calls.
            window = std::min(window * 2, Largest_Window);
            continue;
        }
        if (Matches_At(text, candidate, needle)) return candidate;
        pos = candidate + 1;
        window = First_Window;
    }
    return npos;
}

// Only ' ' counts: "  ab " gives first 2 and last 3, so the view "ab"; an empty or all-blank text
// gives an empty view.
std::string_view Trimmed_Blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Trim_Blanks(std::string_view text) { return std::string(Trimmed_Blanks(text)); }

std::string_view Trim_White(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool Is_No_Value(std::string_view text) { return text.empty() || text == " "; }

bool Parse_Whole_Number(std::string_view text, long long& number) {
    const std::string trimmed = Trim_Blanks(text);
    if (trimmed.empty()) return false;
    // The digit loop runs before strtoll, so strtoll only ever sees an optional sign and digits;
    // "+", "12a" and "1 2" fail in this check.
    std::size_t i = (trimmed[0] == '+' || trimmed[0] == '-') ? 1 : 0;
    if (i == trimmed.size()) return false;
    for (std::size_t j = i; j < trimmed.size(); ++j)
        if (trimmed[j] < '0' || trimmed[j] > '9') return false;
    // errno is cleared first because strtoll sets it only on failure; ERANGE then marks a value
    // beyond long long, which is rejected.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    if (errno == ERANGE) return false;
    number = value;
    return true;
}

// A CR that is the last byte yields "\r", since no LF follows it in the bytes given.
std::string Line_Ending_Of(std::string_view bytes, std::string_view fallback) {
    const auto at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos) return std::string(fallback);
    if (bytes[at] == '\n') return "\n";
    return (at + 1 < bytes.size() && bytes[at + 1] == '\n') ? "\r\n" : "\r";
}

// "a\r\nb\n" gives ("a", "\r\n") and ("b", "\n"); "\r\r\n" gives two empty lines ending "\r" and
// "\r\n"; an empty text gives no lines.
std::vector<Text_Line> Split_Lines(std::string_view text) {
    std::vector<Text_Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t stop = text.find_first_of("\r\n", at);
        if (stop == std::string_view::npos) {
            lines.push_back({text.substr(at), {}});
            break;
        }
        std::size_t next = stop + 1;
        if (text[stop] == '\r' && next < text.size() && text[next] == '\n') ++next;
        lines.push_back({text.substr(at, stop - at), text.substr(stop, next - stop)});
        at = next;
    }
    return lines;
}

// A backslash inside a string skips the next byte, so an escaped quote does not end the string,
// and brackets inside strings are not counted. "[[1]]" with limit 1 returns true at the second
// '['. More closers than openers drive depth below zero, and later openers must climb back from
// there.
bool Json_Nests_Deeper_Than(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace core
