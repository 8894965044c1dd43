#pragma once

#include <string>

namespace capture {

// Cleans a URL found in text without damaging it: blanks, "<", ">" and the
// double quote cannot occur in a URL and go; brackets, braces, "'" and "?" go
// only where they wrap or trail it (a trailing ")" or "]" stays when it closes
// a bracket the URL opened); a leading "URL:" goes; then trailing "." and ",".
// With ZivezadIvevu on, "/" goes before a tilde that has none and after a last
// segment that names a directory (not in a query or fragment); url_altered is
// set when either changes the URL.
void Reformat_Url(std::string& url, bool use_zivezadivevu, bool& url_altered);

}  // namespace capture
