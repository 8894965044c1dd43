#pragma once

#include <string>
#include <string_view>

namespace capture {

// Replaces every occurrence of find (ignoring case) in text. The result is the
// one that restarting the search at the start after each replacement gives, so
// a replacement that joins its neighbours into a new occurrence is replaced in
// turn ("\\" -> "\" leaves one backslash of any run). Time is linear in the
// text's length, and a replacement that contains find (ignoring case) is
// inserted once, the search going on after it. Nothing happens when find is
// empty or identical to replacement.
void Replace_String_In_String(std::string& text, std::string_view find, std::string_view replacement);

// The directory part of a Windows path, ending with its last "\"; a path with no
// "\" after its first character gives that first character.
std::string PathNameExtract(std::string_view path);

// The last "/"-separated component of path; path is set to it as well.
std::string FileName_Extract(std::string& path);

}  // namespace capture
