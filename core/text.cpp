#include "core/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace core {

char Lower_Ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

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

bool Less_Ignoring_Case(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(Lower_Ascii(x)) <
                   static_cast<unsigned char>(Lower_Ascii(y));
        });
}

bool Starts_With_Ignoring_Case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Equal_Ignoring_Case(text.substr(0, prefix.size()), prefix);
}

std::size_t Find_Ignoring_Case(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
    if (from >= text.size() || needle.size() > text.size() - from) return std::string_view::npos;
    auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                          needle.begin(), needle.end(),
                          [](char x, char y) { return Lower_Ascii(x) == Lower_Ascii(y); });
    return it == text.end() ? std::string_view::npos
                            : static_cast<std::size_t>(it - text.begin());
}

std::string Trim_Blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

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
    std::size_t i = (trimmed[0] == '+' || trimmed[0] == '-') ? 1 : 0;
    if (i == trimmed.size()) return false;
    for (std::size_t j = i; j < trimmed.size(); ++j)
        if (trimmed[j] < '0' || trimmed[j] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    if (errno == ERANGE) return false;
    number = value;
    return true;
}

std::string Line_Ending_Of(std::string_view bytes, std::string_view fallback) {
    const auto at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos) return std::string(fallback);
    if (bytes[at] == '\n') return "\n";
    return (at + 1 < bytes.size() && bytes[at + 1] == '\n') ? "\r\n" : "\r";
}

}  // namespace core
