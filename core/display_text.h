#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Any file's bytes as text a text box can show, and the box's positions.
namespace core {

// The bytes as well-formed UTF-8: a UTF-8 or UTF-16LE byte order mark is read
// as such (Decode_Text_File), every byte that starts no well-formed sequence
// and every control character but tab and form feed becomes U+FFFD, and CR LF
// and a lone CR become LF. Never fails: a binary file comes out as text too.
std::string Displayable_Text(std::string_view bytes);

// Turns byte offsets into well-formed UTF-8 text into offsets in UTF-16 code
// units, the positions of a toolkit's text box. The offsets must be sorted.
void To_Utf16_Positions(std::string_view utf8, std::vector<std::size_t>& offsets);

}  // namespace core
