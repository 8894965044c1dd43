#pragma once

#include <string>
#include <string_view>

namespace capture {

// Replaces the character references an HTML bookmark file or a copied web page
// uses in addresses and titles: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" and
// numeric references ("&#39;", "&#x27;", written as UTF-8). Anything else,
// including an unknown or unterminated reference or one to a control
// character, is kept as it stands. Each reference is decoded once ("&amp;lt;"
// gives "&lt;").
std::string Decode_Html_Entities(std::string_view text);

}  // namespace capture
