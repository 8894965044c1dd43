#pragma once

#include <string>
#include <string_view>
#include <vector>

// ASCII text helpers: "ignoring case" in this program always means ASCII folding,
// so bytes of UTF-8 sequences compare exactly.
namespace core {

inline char Lower_Ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
std::string Lower_Ascii(std::string_view text);
bool Equal_Ignoring_Case(std::string_view a, std::string_view b);
bool Less_Ignoring_Case(std::string_view a, std::string_view b);
bool Starts_With_Ignoring_Case(std::string_view text, std::string_view prefix);
// Position of needle in text at or after from, or npos; an empty needle is
// found at from. Linear in the text searched.
std::size_t Find_Ignoring_Case(std::string_view text, std::string_view needle, std::size_t from = 0);
// Position of the first c at or after from, or npos.
std::size_t Find_Byte(std::string_view text, char c, std::size_t from = 0);

// Removes blanks (and only blanks) from both ends.
std::string Trim_Blanks(std::string_view text);
std::string_view Trimmed_Blanks(std::string_view text);
// Removes blanks and tabs from both ends.
std::string_view Trim_White(std::string_view text);
// The empty text and a single blank both count as no value.
bool Is_No_Value(std::string_view text);

// A whole decimal number, optionally signed and surrounded by blanks; false when
// the text is anything else or does not fit.
bool Parse_Whole_Number(std::string_view text, long long& number);

// The first line ending in the given bytes ("\r\n", "\r" or "\n"), or fallback.
std::string Line_Ending_Of(std::string_view bytes, std::string_view fallback = "\r\n");

// A line as it stands in the text: its content and its own line ending ("\r\n",
// "\r", "\n", or empty on a last line without one).
struct Text_Line {
    std::string_view content;
    std::string_view ending;
};
// The lines of a text, ending at CR LF, a lone CR or a lone LF; a text that
// ends with a line ending has no empty line after it.
std::vector<Text_Line> Split_Lines(std::string_view text);

// Whether a JSON text opens more than `limit` arrays and objects inside one
// another, looked at before a parser that recurses would run out of stack.
// Strings and their escapes are skipped; the text need not be valid.
bool Json_Nests_Deeper_Than(std::string_view text, int limit);

}  // namespace core
