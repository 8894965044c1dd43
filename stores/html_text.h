#pragma once

#include <string>
#include <string_view>

namespace stores {

// Text for an HTML bookmark file, written as browsers write it: "&", "<", ">"
// and the double quote as character references. A line break becomes a blank,
// since a name must stay on its own line.
std::string Escape_Html_Text(std::string_view text);

// An address for a quoted HREF: kept as it stands (browsers keep a raw "&"),
// except the characters a quoted attribute cannot hold, which are percent-encoded
// (with the line breaks, so the anchor stays on one line).
std::string Encode_Href(std::string_view url);

}  // namespace stores
