#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How text is encoded in the files Markstow reads and writes: UTF-8, UTF-16LE
// and their byte order marks.
namespace core {

inline constexpr std::string_view Utf8_Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view Utf16le_Bom = "\xFF\xFE";

// The text without the UTF-8 byte order mark it may start with.
std::string_view Without_Utf8_Bom(std::string_view text);

// Appends the UTF-8 form of a code point (up to U+1FFFFF; a surrogate gets its
// three-byte form).
void Append_Utf8(std::string& out, std::uint32_t code_point);

enum class Utf8_Rules {
    Strict,   // well-formed UTF-8: no overlong form, surrogate or code point past U+10FFFF
    Lenient,  // the shape only: a lead byte and its continuation bytes
};
// Length of the UTF-8 sequence starting at `at` (and its code point), or 0
// when there is none under the rules.
std::size_t Utf8_Sequence_At(std::string_view text, std::size_t at, Utf8_Rules rules,
                             std::uint32_t* code_point = nullptr);
// Whether the text is well-formed UTF-8.
bool Is_Utf8(std::string_view text);

// UTF-16LE bytes (without byte order mark) as UTF-8. A lone surrogate is kept as
// its three-byte form so that converting back gives the same bytes; an odd byte
// count gives nothing.
std::optional<std::string> Utf16le_To_Utf8(std::string_view bytes);
// The reverse of Utf16le_To_Utf8, read under the lenient rules so that the
// lone surrogates it keeps come back; nothing when the text is not such UTF-8.
std::optional<std::string> Utf8_To_Utf16le(std::string_view text);

// How a text file is encoded: UTF-8 with or without byte order mark, or
// UTF-16LE, which is recognised only by its byte order mark.
struct Text_File_Form {
    std::string bom;
    bool utf16 = false;
};

struct Decoded_Text_File {
    Text_File_Form form;
    std::string text;  // UTF-8, without the byte order mark
    // A UTF-16LE file with a byte left over at its end, which is not in `text`.
    bool cut_short = false;
};
Decoded_Text_File Decode_Text_File(std::string_view bytes);
// The bytes of a file of that form holding `text`; nothing when the text cannot
// be written as UTF-16.
std::optional<std::string> Encode_Text_File(const Text_File_Form& form, std::string_view text);

}  // namespace core
