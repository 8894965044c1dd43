#pragma once

#include <string>
#include <string_view>

namespace stores {

// The first line browsers write in a bookmark file.
inline constexpr std::string_view Netscape_Doctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";

// "" when the bytes (the head of a file is enough) are a bookmark file as
// browsers import one: the doctype, in any case, after nothing but tags,
// comments and blanks; or, without it, a <DL> holding a <DT> whose first tag is
// an anchor with an HREF or a folder's <H3>; and it declares no charset, or
// one Markstow can read and write (Charset_Problem). Otherwise why not, in the
// words that follow the file's path.
std::string Netscape_Format_Problem(std::string_view bytes);

}  // namespace stores
