#include "stores/firefox_places.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <vector>

#include "core/text.h"

namespace stores {
namespace {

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
enum class Piece { Opaque, Path, Query, Web_Query, Fragment, Userinfo };

bool Escaped_In(Piece piece, unsigned char c) {
    if (c < 0x21 || c > 0x7E) return !(piece == Piece::Opaque && c == ' ');
    const std::string_view query = "\"#<>";
    switch (piece) {
    case Piece::Opaque: return false;
    case Piece::Query: return query.find(static_cast<char>(c)) != std::string_view::npos;
    case Piece::Web_Query: return c == '\'' || query.find(static_cast<char>(c)) != std::string_view::npos;
    case Piece::Path: return std::string_view("\"#<>?`{}").find(static_cast<char>(c)) != std::string_view::npos;
    case Piece::Fragment: return std::string_view("\"<>`").find(static_cast<char>(c)) != std::string_view::npos;
    case Piece::Userinfo:
        return std::string_view("\"#<>?`{}/:;=@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
    }
    return false;
}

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

// The code points of UTF-8 text, or nothing when it is not UTF-8.
std::optional<std::vector<char32_t>> Code_Points(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        if (extra < 0 || lead > 0xF4 || i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
        char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(point >= 'A' && point <= 'Z' ? point + ('a' - 'A') : point);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return points;
}

// RFC 3492 with the parameters IDNA uses.
std::string Punycode(const std::vector<char32_t>& input) {
    constexpr char32_t base = 36, t_min = 1, t_max = 26, skew = 38, damp = 700;
    auto digit = [](char32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); };
    auto adapt = [&](char32_t delta, char32_t points, bool first) {
        delta = first ? delta / damp : delta / 2;
        delta += delta / points;
        char32_t k = 0;
        while (delta > ((base - t_min) * t_max) / 2) {
            delta /= base - t_min;
            k += base;
        }
        return k + (base - t_min + 1) * delta / (delta + skew);
    };
    std::string out;
    for (const char32_t c : input)
        if (c < 0x80) out += static_cast<char>(c);
    const auto basic = static_cast<char32_t>(out.size());
    char32_t handled = basic;
    if (basic > 0) out += '-';
    char32_t n = 0x80, delta = 0, bias = 72;
    while (handled < input.size()) {
        char32_t m = 0x10FFFF;
        for (const char32_t c : input)
            if (c >= n && c < m) m = c;
        delta += (m - n) * (handled + 1);
        n = m;
        for (const char32_t c : input) {
            if (c < n) ++delta;
            if (c != n) continue;
            char32_t q = delta;
            for (char32_t k = base;; k += base) {
                const char32_t t = k <= bias ? t_min : k >= bias + t_max ? t_max : k - bias;
                if (q < t) break;
                out += digit(t + (q - t) % (base - t));
                q = (q - t) / (base - t);
            }
            out += digit(q);
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

// A web URL's host: ASCII in lower case, each label with other characters as
// "xn--" and its punycode.
std::string Ascii_Host(std::string_view host) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const auto dot = host.find('.', from);
        const std::string_view label = host.substr(from, dot == std::string_view::npos ? host.npos : dot - from);
        const bool ascii = std::all_of(label.begin(), label.end(), [](char c) { return (c & 0x80) == 0; });
        const auto points = ascii ? std::nullopt : Code_Points(label);
        if (points)
            out += "xn--" + Punycode(*points);
        else
            out += ascii ? core::Lower_Ascii(label) : Escape(label, Piece::Opaque);
        if (dot == std::string_view::npos) break;
        out += '.';
        from = dot + 1;
    }
    return out;
}

// "." and ".." segments resolved, as a browser loads the path.
std::string Without_Dot_Segments(std::string_view path) {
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
    if (port.empty() || !std::all_of(port.begin(), port.end(), Is_Digit)) return std::string(port);
    port.remove_prefix(std::min(port.find_first_not_of('0'), port.size() - 1));
    return port == Default_Port(scheme) ? std::string() : std::string(port);
}

// Where a URL's authority ("//user@host:port") starts and ends, when it has one.
std::size_t Authority_End(std::string_view url, std::size_t start) {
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

std::uint32_t Hash_Bytes(std::string_view text) {
    std::uint32_t hash = 0;
    for (const char c : text) {
        const std::uint32_t rotated = (hash << 5) | (hash >> 27);
        hash = Golden_Ratio * (rotated ^ static_cast<unsigned char>(c));
    }
    return hash;
}

}  // namespace

std::string Firefox_Url_Form(std::string_view url) {
    std::string text;
    for (const char c : core::Trim_White(url))
        if (c != '\t' && c != '\n' && c != '\r') text += c;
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
    const bool hierarchical = rest.compare(0, 2, "//") == 0;
    if (hierarchical) {
        const std::size_t end = Authority_End(rest, 2);
        std::string_view authority = std::string_view(rest).substr(2, end - 2);
        out += "//";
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
        const auto bracket = authority.rfind(']');
        const auto port_colon = authority.rfind(':');
        if (port_colon != std::string_view::npos && (bracket == std::string_view::npos || port_colon > bracket)) {
            host = authority.substr(0, port_colon);
            port = authority.substr(port_colon + 1);
        }
        out += web ? Ascii_Host(host) : Escape(host, Piece::Opaque);
        if (const std::string kept_port = Port_Of(port, scheme); !kept_port.empty()) out += ":" + kept_port;
        at = end;
    }

    const std::size_t path_end = std::min(rest.find_first_of("?#", at), rest.size());
    std::string path = rest.substr(at, path_end - at);
    if (hierarchical || web) {
        if (web && path.empty()) path = "/";
        if (!path.empty() && path[0] == '/') path = Without_Dot_Segments(path);
        out += Escape(path, Piece::Path);
    } else {
        out += Escape(path, Piece::Opaque);
    }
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
