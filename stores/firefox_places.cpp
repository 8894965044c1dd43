/*
 * Turns a typed address into the text Firefox or Chromium stores for it, and derives the other
 * values Firefox keeps beside a bookmark. Url_Form trims the address and splits it into scheme,
 * authority, path, query and fragment. It escapes each piece by its own set of characters, maps a
 * web host to ASCII through ICU's UTS #46 rules, drops a default port and resolves dot segments,
 * and it notes why Firefox would refuse the address. The public functions wrap it, choose how
 * paths are escaped or add a length check, and also compute the URL hash, reversed host, origin
 * parts, a new GUID and a title cut to Firefox's length.
 */
#include "stores/firefox_places.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <vector>

#include <unicode/uidna.h>

#include "core/encodings.h"
#include "core/text.h"

namespace stores {
namespace {

// These schemes get their host mapped to ASCII, backslashes before the query read as slashes, an
// empty path made "/", and quotes escaped in the query.
bool Is_Web_Scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ws" || scheme == "wss" ||
           scheme == "file";
}

std::string_view Default_Port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return "80";
    if (scheme == "https" || scheme == "wss") return "443";
    if (scheme == "ftp") return "21";
    return {};
}

bool Is_Alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// Which characters a piece of the URL keeps as they are; the others are written
// as %XX. Control characters and non-ASCII bytes are escaped everywhere.
enum class Piece { Opaque, Path, Chromium_Path, Query, Web_Query, Fragment, Userinfo };

bool Escaped_In(Piece piece, unsigned char c) {
    // Bytes outside printable ASCII are escaped in every piece, except that an Opaque piece keeps
    // a space as it is.
    if (c < 0x21 || c > 0x7E) return !(piece == Piece::Opaque && c == ' ');
    const std::string_view query = "\"#<>";
    switch (piece) {
    case Piece::Opaque: return false;
    case Piece::Query: return query.find(static_cast<char>(c)) != std::string_view::npos;
    case Piece::Web_Query: return c == '\'' || query.find(static_cast<char>(c)) != std::string_view::npos;
    case Piece::Path: return std::string_view("\"#<>?^`{}").find(static_cast<char>(c)) != std::string_view::npos;
    // The two browsers differ only here: Chromium escapes '|' in a path too.
    case Piece::Chromium_Path: return c == '|' || Escaped_In(Piece::Path, c);
    case Piece::Fragment: return std::string_view("\"<>`").find(static_cast<char>(c)) != std::string_view::npos;
    case Piece::Userinfo:
        return std::string_view("\"#<>?`{}/:;=@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
    }
    return false;
}

// Each escaped byte becomes '%' and two upper-case hex digits, so '"' gives "%22" and a UTF-8 lead
// byte 0xC3 gives "%C3".
std::string Escape(std::string_view text, Piece piece) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (Escaped_In(piece, c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

// Firefox reads a host as the WHATWG URL parser does: escapes decoded, then
// UTS #46 mapping (non-transitional, "ß" kept), bidi and joiner rules, and
// punycode; hyphen and length rules are not applied.
const UIDNA* Host_Rules() {
    // Opened once on first use; a failed open is kept as nullptr, which Ascii_Host then reports as
    // a host it cannot check.
    static const UIDNA* const rules = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                        &status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return rules;
}

// Empty labels, length limits and hyphen placement are masked off, so a host that breaks only
// these rules still passes.
constexpr std::uint32_t Ignored_Host_Errors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                              UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                              UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// A '%' counts only when two hex digits follow it; anything else is copied as it is, so "%41b"
// gives "Ab" and "%zz" stays "%zz".
std::string Percent_Decoded(std::string_view text) {
    const auto value = [](char c) {
        return Is_Digit(c)              ? c - '0'
               : (c >= 'a' && c <= 'f') ? c - 'a' + 10
               : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                        : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && value(text[i + 1]) >= 0 && value(text[i + 2]) >= 0) {
            out += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Why a domain Firefox would not take, from the errors the rules found.
std::string_view Host_Error_Words(std::uint32_t errors) {
    // The first matching error in this order gives the words, so a host with both a bidi and a
    // joiner error is reported for bidi.
    if (errors & UIDNA_ERROR_BIDI) return "it mixes right-to-left and left-to-right text as no domain name may";
    if (errors & UIDNA_ERROR_CONTEXTJ) return "it holds a joiner where no domain name may";
    if (errors & (UIDNA_ERROR_PUNYCODE | UIDNA_ERROR_INVALID_ACE_LABEL))
        return "it holds an \"xn--\" label that is no valid punycode";
    if (errors & UIDNA_ERROR_LEADING_COMBINING_MARK) return "a label of it starts with a combining mark";
    return "it holds a character no domain name may hold";
}

// A web URL's host as Firefox stores it: ASCII, in lower case, each label
// with other characters as "xn--" and its punycode. An IPv6 address is kept
// as written. Sets `problem` when Firefox would refuse the host.
std::string Ascii_Host(std::string_view host, std::string& problem) {
    // An empty host or a bracketed IPv6 address is returned unchecked.
    if (host.empty() || host.front() == '[') return std::string(host);
    const std::string decoded = Percent_Decoded(host);
    const UIDNA* rules = Host_Rules();
    // Four bytes per input byte plus 16 is tried first; on overflow ICU reports the size it needs,
    // and the call is repeated at that size with the error info reset so it holds only the second
    // call's errors.
    std::string out(decoded.size() * 4 + 16, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    if (rules) {
        const auto length = [&] {
            return uidna_nameToASCII_UTF8(rules, decoded.data(), static_cast<std::int32_t>(decoded.size()), out.data(),
                                          static_cast<std::int32_t>(out.size()), &info, &status);
        };
        std::int32_t size = length();
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(size));
            status = U_ZERO_ERROR;
            info = UIDNA_INFO_INITIALIZER;
            size = length();
        }
        if (U_SUCCESS(status)) out.resize(static_cast<std::size_t>(size));
    }
    std::string_view why;
    // ICU failing, a rule error outside the ignored set, and a character forbidden in hosts are
    // checked in that order; the first one found names the problem.
    if (!rules || U_FAILURE(status))
        why = "it cannot be checked against the rules for domain names";
    else if (info.errors & ~Ignored_Host_Errors)
        why = Host_Error_Words(info.errors);
    else if (out.find_first_of(" #%/:<>?@[\\]^|\x7F") != std::string::npos ||
             std::any_of(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        why = "it holds a character no host name may hold";
    if (why.empty()) return out;
    // The problem quotes the host with its escapes decoded, while the URL keeps the host as it was
    // typed.
    problem = "Firefox does not take the host \"" + decoded + "\": " + std::string(why);
    // Kept without a blank, so the stored URL still ends at the first one.
    return Escape(host, Piece::Fragment);
}

// "." and ".." segments resolved, as a browser loads the path.
std::string Without_Dot_Segments(std::string_view path) {
    // The path must start with '/', which the caller checks. ".." drops the last kept segment, and
    // a final "." or ".." leaves an empty one so the slash stays: "/a/b/../c/." gives "/a/c/", and
    // "/.." gives "/".
    std::vector<std::string_view> kept;
    std::size_t from = 1;  // past the leading '/'
    for (;;) {
        const auto slash = path.find('/', from);
        const bool last = slash == std::string_view::npos;
        const std::string_view segment = path.substr(from, last ? path.npos : slash - from);
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
            if (last) kept.emplace_back();
        } else if (segment == ".") {
            if (last) kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        if (last) break;
        from = slash + 1;
    }
    std::string out;
    for (const auto segment : kept) {
        out += '/';
        out += segment;
    }
    return out.empty() ? "/" : out;
}

std::string Port_Of(std::string_view port, std::string_view scheme) {
    // A port that is empty or not all digits is kept as written. Leading zeros go but one digit
    // always stays: "0080" becomes "80" and is dropped for http, while "000" becomes "0".
    if (port.empty() || !std::all_of(port.begin(), port.end(), Is_Digit)) return std::string(port);
    port.remove_prefix(std::min(port.find_first_not_of('0'), port.size() - 1));
    return port == Default_Port(scheme) ? std::string() : std::string(port);
}

// Where a URL's authority ("//user@host:port") starts and ends, when it has one.
std::size_t Authority_End(std::string_view url, std::size_t start) {
    // The authority ends at the first '/', '?' or '#' from `start`, or at the end of the URL.
    const auto end = url.find_first_of("/?#", start);
    return end == std::string_view::npos ? url.size() : end;
}

// The length of "scheme:" or "scheme://" at the start, 0 when there is none.
std::size_t Prefix_Length(std::string_view url) {
    const std::size_t limit = std::min<std::size_t>(64, url.size());
    for (std::size_t i = 0; i < limit; ++i) {
        if (url[i] != ':') continue;
        if (i + 2 < url.size() && url[i + 1] == '/' && url[i + 2] == '/') i += 2;
        return i + 1;
    }
    return 0;
}

constexpr std::uint32_t Golden_Ratio = 0x9E3779B9U;

// Each byte rotates the hash left by five bits, is XORed into it and multiplied by the constant,
// all modulo 2^32.
std::uint32_t Hash_Bytes(std::string_view text) {
    std::uint32_t hash = 0;
    for (const char c : text) {
        const std::uint32_t rotated = (hash << 5) | (hash >> 27);
        hash = Golden_Ratio * (rotated ^ static_cast<unsigned char>(c));
    }
    return hash;
}

// The URL as Firefox stores it; `problem` says why Firefox would not bookmark it.
std::string Url_Form(std::string_view url, std::string& problem, Piece path_piece = Piece::Path) {
    // Surrounding white space is trimmed, and tabs and line breaks inside are dropped.
    std::string text;
    for (const char c : core::Trim_White(url))
        if (c != '\t' && c != '\n' && c != '\r') text += c;
    // A scheme starts with a letter, followed by letters, digits, '+', '-' or '.'; without a
    // scheme and a colon the whole text is escaped as one Opaque piece.
    std::size_t colon = 0;
    while (colon < text.size() && (Is_Alpha(text[colon]) ||
                                   (colon > 0 && (Is_Digit(text[colon]) || std::string_view("+-.").find(text[colon]) !=
                                                                               std::string_view::npos))))
        ++colon;
    if (colon == 0 || colon >= text.size() || text[colon] != ':') return Escape(text, Piece::Opaque);

    const std::string scheme = core::Lower_Ascii(std::string_view(text).substr(0, colon));
    const bool web = Is_Web_Scheme(scheme);
    std::string rest = text.substr(colon + 1);
    const auto query_or_fragment = rest.find_first_of("?#");
    if (web)
        std::replace(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(std::min(query_or_fragment, rest.size())),
                     '\\', '/');

    std::string out = scheme + ":";
    std::size_t at = 0;
    // Only "//" after the colon starts an authority; "mailto:x" has none.
    const bool hierarchical = rest.compare(0, 2, "//") == 0;
    if (hierarchical) {
        const std::size_t end = Authority_End(rest, 2);
        std::string_view authority = std::string_view(rest).substr(2, end - 2);
        out += "//";
        // The last '@' ends the user part, so an earlier '@' inside it is escaped as "%40".
        if (const auto user_end = authority.rfind('@'); user_end != std::string_view::npos) {
            // The name and the password are escaped apart: the first ':' between them stays.
            const std::string_view userinfo = authority.substr(0, user_end);
            const auto password = userinfo.find(':');
            out += Escape(userinfo.substr(0, password), Piece::Userinfo);
            if (password != std::string_view::npos) out += ":" + Escape(userinfo.substr(password + 1), Piece::Userinfo);
            out += "@";
            authority.remove_prefix(user_end + 1);
        }
        std::string_view host = authority, port;
        // A colon counts as the port separator only after the last ']', so the colons inside
        // "[::1]" never split it.
        const auto bracket = authority.rfind(']');
        const auto port_colon = authority.rfind(':');
        if (port_colon != std::string_view::npos && (bracket == std::string_view::npos || port_colon > bracket)) {
            host = authority.substr(0, port_colon);
            port = authority.substr(port_colon + 1);
        }
        // A host outside web schemes only gets control and non-ASCII bytes escaped.
        out += web ? Ascii_Host(host, problem) : Escape(host, Piece::Opaque);
        if (const std::string kept_port = Port_Of(port, scheme); !kept_port.empty()) out += ":" + kept_port;
        at = end;
    }

    const std::size_t path_end = std::min(rest.find_first_of("?#", at), rest.size());
    std::string path = rest.substr(at, path_end - at);
    if (hierarchical || web) {
        if (web && path.empty()) path = "/";
        if (!path.empty() && path[0] == '/') path = Without_Dot_Segments(path);
        out += Escape(path, path_piece);
    } else {
        out += Escape(path, Piece::Opaque);
    }
    // The query is escaped together with its '?', and everything after it, starting with '#', is
    // escaped as the fragment.
    if (path_end < rest.size() && rest[path_end] == '?') {
        const std::size_t query_end = std::min(rest.find('#', path_end), rest.size());
        out += Escape(std::string_view(rest).substr(path_end, query_end - path_end),
                      web ? Piece::Web_Query : Piece::Query);
        at = query_end;
    } else {
        at = path_end;
    }
    if (at < rest.size()) out += Escape(std::string_view(rest).substr(at), Piece::Fragment);
    return out;
}

}  // namespace

std::string Firefox_Url_Form(std::string_view url) {
    std::string problem;
    return Url_Form(url, problem);
}

std::string Chromium_Url_Form(std::string_view url) {
    std::string problem;
    return Url_Form(url, problem, Piece::Chromium_Path);
}

std::string Firefox_Url_Problem(std::string_view url) {
    std::string problem;
    const std::string stored = Url_Form(url, problem);
    // The length is checked only when no other problem was found, and it is measured on the stored
    // form, after escaping and host mapping.
    if (problem.empty() && stored.size() > Firefox_Url_Length_Max)
        problem = "Firefox keeps no address longer than " + std::to_string(Firefox_Url_Length_Max) +
                  " characters, and this one has " + std::to_string(stored.size());
    return problem;
}

// Length is counted in UTF-16 units: a code point at or above U+10000 counts as two. The cut falls
// before the first code point that would pass the limit, so no UTF-8 sequence is split.
std::string Firefox_Title(std::string_view title) {
    std::size_t units = 0, kept = 0;
    while (kept < title.size()) {
        std::uint32_t code_point = 0;
        std::size_t length = core::Utf8_Sequence_At(title, kept, core::Utf8_Rules::Lenient, &code_point);
        if (length == 0) length = 1;  // a stray byte: SQLite keeps it as one
        units += code_point >= 0x10000 ? 2 : 1;
        if (units > Firefox_Title_Length_Max) break;
        kept += length;
    }
    return std::string(title.substr(0, kept));
}

// The low 32 bits hash the first 1500 bytes. When a colon falls within the first 50 bytes, the low
// 16 bits of the scheme's hash go into bits 32 to 47; without one, the 32-bit hash is the whole
// value.
std::int64_t Places_Url_Hash(std::string_view url) {
    const std::uint32_t whole = Hash_Bytes(url.substr(0, 1500));
    const auto colon = url.substr(0, 50).find(':');
    if (colon == std::string_view::npos) return whole;
    const std::uint64_t prefix = Hash_Bytes(url.substr(0, colon)) & 0xFFFFU;
    return static_cast<std::int64_t>((prefix << 32) + whole);
}

std::string Reversed_Host(std::string_view url) {
    std::string host;
    const auto colon = url.find(':');
    if (colon != std::string_view::npos && url.compare(colon + 1, 2, "//") == 0) {
        std::string_view authority = url.substr(colon + 3, Authority_End(url, colon + 3) - colon - 3);
        if (const auto user_end = authority.rfind('@'); user_end != std::string_view::npos)
            authority.remove_prefix(user_end + 1);
        host.assign(authority.rbegin(), authority.rend());
    }
    return host + ".";
}

std::string Origin_Prefix(std::string_view url) { return std::string(url.substr(0, Prefix_Length(url))); }

std::string Origin_Host(std::string_view url) {
    std::size_t index = Prefix_Length(url);
    std::size_t i = index;
    for (; i < url.size() && url[i] != '/' && url[i] != '?' && url[i] != '#'; ++i)
        if (url[i] == '@') index = i + 1;
    return std::string(url.substr(index, i - index));
}

// Nine random bytes are read three at a time, and each group gives four symbols from the
// 64-character alphabet, for a 12-character GUID.
std::string New_Places_Guid() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device source;
    std::array<unsigned char, 9> bytes{};
    for (auto& byte : bytes) byte = static_cast<unsigned char>(source());
    std::string guid;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned triple = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) guid += alphabet[(triple >> shift) & 0x3F];
    }
    return guid;
}

}  // namespace stores
