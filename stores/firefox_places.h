#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace stores {

// What Firefox keeps beside a URL in its places database. Its own connections
// compute these in temporary SQL functions and triggers that never reach the
// file, so a writer from outside computes them the same way.

// The URL as Firefox stores it (the serialisation of a WHATWG URL): scheme and
// host in lower case, a non-ASCII host label in punycode ("xn--"), the default
// port dropped, an empty path of a web URL as "/", and non-ASCII bytes, blanks
// and the characters a URL cannot hold percent-encoded. Escapes already there stay.
std::string Firefox_Url_Form(std::string_view url);

// The URL as Chromium stores it once it has loaded it: the same form but for a
// '|' in the path, which Chromium escapes as well.
std::string Chromium_Url_Form(std::string_view url);

// The longest URL and title Firefox keeps (DB_URL_LENGTH_MAX, and
// DB_TITLE_LENGTH_MAX in UTF-16 code units).
inline constexpr std::size_t Firefox_Url_Length_Max = 65536;
inline constexpr std::size_t Firefox_Title_Length_Max = 4096;

// Why Firefox itself would refuse to bookmark the URL, or "": its host breaks
// the rules for domain names (a character no domain may hold, mixed writing
// directions, a misplaced joiner), or its stored form is too long. Says the
// same of the URL and of its stored form.
std::string Firefox_Url_Problem(std::string_view url);

// The title cut as Firefox cuts it when it inserts an item: to its first
// Firefox_Title_Length_Max UTF-16 code units, a character that would straddle
// the limit (one outside the BMP, two units) left out whole.
std::string Firefox_Title(std::string_view title);

// The url_hash column: the scheme's hash in bits 32 to 47 and the hash of the
// whole text (its first 1500 bytes) in the low 32 bits; a text without a ':'
// in its first 50 bytes is hashed whole.
std::int64_t Places_Url_Hash(std::string_view url);

// The rev_host column: the host (with its port) written backwards, then ".";
// a URL without a host gives ".".
std::string Reversed_Host(std::string_view url);

// The moz_origins key of a URL: its prefix ("https://") and its host and port.
std::string Origin_Prefix(std::string_view url);
std::string Origin_Host(std::string_view url);

// Twelve characters of the URL-safe base64 alphabet from nine random bytes.
std::string New_Places_Guid();

}  // namespace stores
