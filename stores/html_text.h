#pragma once

#include <optional>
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

// Which of the tags the stores look for a line holds, ignoring case; found in
// one pass over its "<" characters.
struct Line_Tags {
    bool H3 = false;        // "<H3"
    bool DL_Open = false;   // "<DL>"
    bool DL_Close = false;  // "</DL>"
};
Line_Tags Scan_Line_Tags(std::string_view line);

// The next line of `text` after `from` that may hold one of those tags (a "<"
// followed by "h3", "dl" or "/d", ignoring case), without its line break; `from`
// moves to the end of that line. Nothing when no such line is left. `text`
// starts at the start of a line; a line ends at CR or LF. Most lines of a
// bookmark file hold none of the tags, and this passes over them sixteen bytes
// at a time.
std::optional<std::string_view> Next_Tagged_Line(std::string_view text, std::size_t& from);

}  // namespace stores
