#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// UTF-16LE bytes (without byte order mark) as UTF-8. A lone surrogate is kept as
// its three-byte form so that converting back gives the same bytes; an odd byte
// count gives nothing.
std::optional<std::string> Utf16le_To_Utf8(std::string_view bytes);
// The reverse of Utf16le_To_Utf8; nothing when the text is not such UTF-8.
std::optional<std::string> Utf8_To_Utf16le(std::string_view text);

inline constexpr std::string_view Utf8_Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view Utf16le_Bom = "\xFF\xFE";

}  // namespace core
