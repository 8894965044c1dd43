#include "capture/modern_finder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "capture/tld_table.h"
#include "core/text.h"

namespace capture {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }
bool Is_Alnum(char c) { return Is_Digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Is_Ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }
// Unlike strchr, never finds the terminating zero: a text may hold zero bytes.
bool Is_One_Of(std::string_view set, char c) { return set.find(c) != npos; }

// Non-ASCII characters that end a word as a blank does: Latin-1 punctuation and
// signs, general punctuation (dashes, quotes, ellipsis, thin spaces), CJK
// punctuation and the full-width punctuation of Asian text ("｜"). The length
// in bytes of the one that starts at i, or 0.
std::size_t Separator_At(std::string_view t, std::size_t i) {
    const std::size_t left = t.size() - i;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(t[i + k]); };
    if (left < 2) return 0;
    if (byte(0) == 0xC2) return byte(1) >= 0xA0 ? 2 : 0;                       // U+00A0..U+00BF
    if (byte(0) == 0xC3) return (byte(1) == 0x97 || byte(1) == 0xB7) ? 2 : 0;  // × ÷
    if (left < 3) return 0;
    if (byte(0) == 0xE2) return (byte(1) == 0x80 || (byte(1) == 0x81 && byte(2) <= 0xAF)) ? 3 : 0;  // U+2000..U+206F
    if (byte(0) == 0xE3) return byte(1) == 0x80 ? 3 : 0;                                            // U+3000..U+303F
    if (byte(0) != 0xEF || (byte(1) != 0xBC && byte(1) != 0xBD)) return 0;
    const unsigned code = 0xF000u | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    const bool punctuation = (code >= 0xFF01 && code <= 0xFF0F) || (code >= 0xFF1A && code <= 0xFF20) ||
                             (code >= 0xFF3B && code <= 0xFF40) || (code >= 0xFF5B && code <= 0xFF65);
    return punctuation ? 3 : 0;
}

// The length of the separator that ends just before end, or 0.
std::size_t Separator_Before(std::string_view t, std::size_t end) {
    if (end >= 2 && Separator_At(t, end - 2) == 2) return 2;
    if (end >= 3 && Separator_At(t, end - 3) == 3) return 3;
    return 0;
}

// A byte of a host name: letters, digits, "-", "." and any character beyond
// ASCII that is no separator (international names).
bool Host_Byte_At(std::string_view t, std::size_t i) {
    const char c = t[i];
    if (Is_Ascii(c)) return Is_Alnum(c) || c == '-' || c == '.';
    return Separator_At(t, i) == 0;
}

bool Host_Byte_Before(std::string_view t, std::size_t end) {
    const char c = t[end - 1];
    if (Is_Ascii(c)) return Is_Alnum(c) || c == '-' || c == '.';
    return Separator_Before(t, end) == 0;
}

std::size_t Host_Run_End(std::string_view t, std::size_t from) {
    while (from < t.size() && Host_Byte_At(t, from)) ++from;
    return from;
}

// The bytes an e-mail address may hold before its "@".
bool Local_Byte_Before(std::string_view t, std::size_t end) {
    const char c = t[end - 1];
    if (!Is_Ascii(c)) return Separator_Before(t, end) == 0;
    return Is_Alnum(c) || Is_One_Of(".!#$%&'*+-/=?^_`{|}~\"", c);
}

// What a URL stops at, at the latest: a blank or control character, "<", ">",
// "`" or a separator.
bool Stops_URL(std::string_view t, std::size_t i) {
    const char c = t[i];
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '<' || c == '>' || c == '`') return true;
    return !Is_Ascii(c) && Separator_At(t, i) != 0;
}

std::size_t Run_End(std::string_view t, std::size_t from) {
    while (from < t.size() && !Stops_URL(t, from)) ++from;
    return from;
}

// The end of [start, end) without what a reader does not count as the URL's:
// trailing ". , ; : ! ? *", a closing bracket the URL did not open, a quote
// left without its partner.
std::size_t Without_Trailing_Punctuation(std::string_view t, std::size_t start, std::size_t end) {
    long round = 0, square = 0, curly = 0, single = 0, dbl = 0;
    for (std::size_t i = start; i < end; ++i) {
        switch (t[i]) {
        case '(': ++round; break;
        case ')': --round; break;
        case '[': ++square; break;
        case ']': --square; break;
        case '{': ++curly; break;
        case '}': --curly; break;
        case '\'': ++single; break;
        case '"': ++dbl; break;
        default: break;
        }
    }
    const auto unpaired_close = [&](long& balance) {
        if (balance >= 0) return false;
        ++balance;
        return true;
    };
    const auto odd = [&](long& count) {
        if (count % 2 == 0) return false;
        --count;
        return true;
    };
    for (; end > start; --end) {
        const char c = t[end - 1];
        const bool junk = Is_One_Of(".,;:!?*", c) || (c == ')' && unpaired_close(round)) ||
                          (c == ']' && unpaired_close(square)) || (c == '}' && unpaired_close(curly)) ||
                          (c == '\'' && odd(single)) || (c == '"' && odd(dbl));
        if (!junk) break;
    }
    return end;
}

// In a Markdown link "[text](url)" the URL ends at the ")" that closes the
// "(" before it: the first one not paired inside the URL.
std::size_t Markdown_URL_End(std::string_view t, std::size_t start, std::size_t end) {
    long depth = 0;
    for (std::size_t i = start; i < end; ++i) {
        if (t[i] == '(') ++depth;
        if (t[i] == ')' && depth-- == 0) return i;
    }
    return end;
}

struct Host_Shape {
    bool Valid = false;
    std::size_t Labels = 0;
    bool IPv4 = false;
    std::string_view Last_Label;
};

bool Is_IPv4_Label(std::string_view label) {
    if (label.empty() || label.size() > 3) return false;
    int value = 0;
    for (const char c : label) {
        if (!Is_Digit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

// Checks the labels of a host name. A label is not empty, neither starts nor
// ends with "-", and holds "--" only as an international name ("xn--") or in
// the host's first label after an optional "www." — where generated names put
// it ("deploy-preview--site.example.app"); deeper in a name it reads as a dash
// in prose ("a.b--c.de").
Host_Shape Shape_Of(std::string_view host) {
    Host_Shape shape;
    if (host.empty()) return shape;
    bool all_ipv4 = true;
    std::size_t index = 0;
    std::size_t name_label = 0;  // the first label that is not "www"
    for (std::size_t at = 0;; ++index) {
        const std::size_t dot = host.find('.', at);
        const std::string_view label = host.substr(at, dot == npos ? npos : dot - at);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return shape;
        if (index == name_label && core::Equal_Ignoring_Case(label, "www")) name_label = index + 1;
        const bool idn = label.size() > 4 && core::Starts_With_Ignoring_Case(label, "xn--");
        if (!idn && index != name_label && label.find("--") != npos) return shape;
        all_ipv4 = all_ipv4 && Is_IPv4_Label(label);
        shape.Last_Label = label;
        if (dot == npos) break;
        at = dot + 1;
    }
    shape.Labels = index + 1;
    shape.IPv4 = all_ipv4 && shape.Labels == 4;
    shape.Valid = true;
    return shape;
}

// A host a reader takes for one without a scheme: two labels or more and a
// registered top-level domain, or a dotted IPv4 address.
bool Is_Fuzzy_Host(const Host_Shape& shape) {
    if (!shape.Valid || shape.Labels < 2) return false;
    return shape.IPv4 || Is_Registered_Tld(shape.Last_Label);
}

// After a host: the end of an optional ":port", or npos when a colon is
// followed by digits that make no port (":500000", ":80abc").
std::size_t Port_End(std::string_view t, std::size_t host_end) {
    if (host_end >= t.size() || t[host_end] != ':') return host_end;
    std::size_t i = host_end + 1;
    long value = 0;
    for (; i < t.size() && Is_Digit(t[i]); ++i) value = std::min(value * 10 + (t[i] - '0'), 100000L);
    if (i == host_end + 1) return host_end;  // "example.com: see" keeps its colon in the text
    if (value > 65535 || (i < t.size() && (Is_Alnum(t[i]) || t[i] == '_'))) return npos;
    return i;
}

bool Starts_Path(char c) { return c == '/' || c == '?' || c == '#'; }

// What may follow a host that ends a link: anything but what glues it to a
// longer word ("_", "@", "-").
bool Ends_Host(std::string_view t, std::size_t at) {
    if (at >= t.size()) return true;
    const char c = t[at];
    if (c == '_' || c == '@' || c == '-') return false;
    return true;
}

struct Cached_Byte {
    std::size_t from = 0;
    std::size_t at = 0;
    bool valid = false;
};

// The next occurrence of c at or after from, remembered so that queries from
// increasing places cost one pass in all.
std::size_t Next_Byte(std::string_view t, char c, std::size_t from, Cached_Byte& cache) {
    if (!cache.valid || cache.from > from || (cache.at != npos && cache.at < from)) {
        cache.at = core::Find_Byte(t, c, from);
        cache.from = from;
        cache.valid = true;
    }
    return cache.at;
}

struct Scan_State {
    std::string_view t;
    std::size_t floor = 0;       // no link reaches back before this: the end of the last one
    std::size_t hosts_done = 0;  // the bare-host words before this were judged already
    Cached_Byte next_close;      // "]"
    Cached_Byte next_open;       // "["
};

// Whether a bare host or address that ends at end is the text of a Markdown
// link "[... example.com ...](https://...)": its URL is the link.
bool Is_Markdown_Label(Scan_State& s, std::size_t end, const std::vector<Modern_Finder::Scheme>& schemes) {
    const std::size_t close = Next_Byte(s.t, ']', end, s.next_close);
    if (close == npos || close + 1 >= s.t.size() || s.t[close + 1] != '(') return false;
    const std::size_t open = Next_Byte(s.t, '[', end, s.next_open);
    if (open != npos && open < close) return false;
    const std::string_view after = s.t.substr(close + 2);
    return std::any_of(schemes.begin(), schemes.end(), [&](const Modern_Finder::Scheme& scheme) {
        return core::Starts_With_Ignoring_Case(after, scheme.Text);
    });
}

struct Host_Part {
    std::size_t Host_End = npos;
    std::size_t End = npos;  // npos: what follows the host makes it no link
};

// The URL that starts at start and whose host begins at host: the host, a
// port, and a path, query or fragment that runs to a blank, is cut at a
// Markdown link's ")" and loses its trailing punctuation. The run is read only
// when a path follows, so a host refused costs no more than itself.
Host_Part URL_From_Host(std::string_view t, std::size_t start, std::size_t host, bool markdown) {
    Host_Part part;
    part.Host_End = Host_Run_End(t, host);
    while (part.Host_End > host && t[part.Host_End - 1] == '.') --part.Host_End;  // "GOOGLE.COM."
    const std::size_t port_end = Port_End(t, part.Host_End);
    if (port_end == npos) return part;
    if (port_end < t.size() && Starts_Path(t[port_end])) {
        std::size_t limit = Run_End(t, port_end);
        if (markdown) limit = Markdown_URL_End(t, start, limit);
        part.End = std::max(port_end, Without_Trailing_Punctuation(t, start, limit));
    } else if (Ends_Host(t, port_end)) {
        part.End = port_end;
    }
    return part;
}

std::optional<Found_Link> Schemed_At(Scan_State& s, const Modern_Finder::Scheme& scheme, std::size_t p) {
    const std::string_view t = s.t;
    // "_http://" and "xhttp:" are words of their own; "text:http://", "(http://" are not.
    if (p > 0 && Is_Ascii(t[p - 1]) && (Is_Alnum(t[p - 1]) || t[p - 1] == '_')) return std::nullopt;
    const bool markdown = p >= 2 && t[p - 1] == '(' && t[p - 2] == ']';
    const std::size_t body = p + scheme.Text.size();
    Found_Link link;
    link.Start = p;
    using Form = Modern_Finder::Scheme_Form;
    if (scheme.Form == Form::Authority) {
        if (t.compare(body, 2, "//") != 0) return std::nullopt;
        std::size_t host = body + 2;
        // "user:pass@": the first "@" before the path; the URL's own "@"s come later.
        for (std::size_t i = host; i < t.size() && !Starts_Path(t[i]) && !Stops_URL(t, i); ++i) {
            if (t[i] == '@') {
                host = i + 1;
                break;
            }
            if (markdown && t[i] == ')') break;
        }
        const Host_Part part = URL_From_Host(t, p, host, markdown);
        if (part.End == npos) return std::nullopt;
        const bool no_host = part.Host_End == host;
        if (no_host ? !(scheme.Empty_Host && t.compare(host, 1, "/") == 0)
                    : !Shape_Of(t.substr(host, part.Host_End - host)).Valid)
            return std::nullopt;
        link.End = part.End;
    } else if (scheme.Form == Form::Address) {
        std::size_t at = body;
        while (at < t.size() && t[at] != '@' && Local_Byte_Before(t, at + 1)) ++at;
        if (at == body || at >= t.size() || t[at] != '@') return std::nullopt;
        const Host_Part part = URL_From_Host(t, p, at + 1, markdown);
        if (part.End == npos || part.Host_End == at + 1 || !Shape_Of(t.substr(at + 1, part.Host_End - at - 1)).Valid)
            return std::nullopt;
        link.End = part.End;
    } else {
        if (body >= t.size() || !(Is_Alnum(t[body]) || t[body] == '%' || !Is_Ascii(t[body]))) return std::nullopt;
        std::size_t limit = Run_End(t, body);
        if (markdown) limit = Markdown_URL_End(t, p, limit);
        link.End = Without_Trailing_Punctuation(t, p, limit);
        if (link.End <= body) return std::nullopt;
    }
    return link;
}

// "//host/path": a link without its scheme, as pages write them.
std::optional<Found_Link> Relative_At(Scan_State& s, std::size_t p) {
    const std::string_view t = s.t;
    if (p > 0 && Is_Ascii(t[p - 1]) && (Is_Alnum(t[p - 1]) || Is_One_Of(":/_.-@", t[p - 1]))) return std::nullopt;
    const std::size_t host = p + 2;
    const Host_Part part = URL_From_Host(t, p, host, p >= 2 && t[p - 1] == '(' && t[p - 2] == ']');
    if (part.End == npos) return std::nullopt;
    const std::string_view name = t.substr(host, part.Host_End - host);
    if (!core::Equal_Ignoring_Case(name, "localhost") && !Is_Fuzzy_Host(Shape_Of(name))) return std::nullopt;
    Found_Link link;
    link.Kind = Link_Kind::Protocol_Relative;
    link.Start = p;
    link.End = part.End;
    return link;
}

std::optional<Found_Link> Bare_Host_At(Scan_State& s, std::size_t dot,
                                       const std::vector<Modern_Finder::Scheme>& schemes) {
    const std::string_view t = s.t;
    if (dot < s.hosts_done) return std::nullopt;  // another dot of a word already judged
    std::size_t start = dot;
    while (start > s.floor && Host_Byte_Before(t, start)) --start;
    s.hosts_done = Host_Run_End(t, dot);
    if (t[start] == '.' || t[start] == '-') return std::nullopt;
    // A host glued to ":", "/", "_" or "@" is part of something else: a path,
    // a scheme the list does not know ("hppt://"), an address.
    if (start > 0 && Is_One_Of(":/_@", t[start - 1])) return std::nullopt;
    const Host_Part part = URL_From_Host(t, start, start, false);
    if (part.End == npos) return std::nullopt;
    const Host_Shape shape = Shape_Of(t.substr(start, part.Host_End - start));
    if (!Is_Fuzzy_Host(shape)) return std::nullopt;
    if (Is_Markdown_Label(s, part.End, schemes)) return std::nullopt;
    Found_Link link;
    // "2.4.7.0" alone is a version number as often as an address.
    link.Weak = shape.IPv4 && part.End == part.Host_End;
    link.Kind = Link_Kind::Bare_Host;
    link.Start = start;
    link.End = part.End;
    return link;
}

std::optional<Found_Link> E_Mail_At(Scan_State& s, std::size_t at, const std::vector<Modern_Finder::Scheme>& schemes) {
    const std::string_view t = s.t;
    std::size_t start = at;
    while (start > s.floor && Local_Byte_Before(t, start)) --start;
    while (start < at && !Is_Alnum(t[start])) ++start;  // "\"name@..." and "'name@..." start at the name
    if (start == at) return std::nullopt;
    const std::size_t host = at + 1;
    std::size_t host_end = Host_Run_End(t, host);
    while (host_end > host && t[host_end - 1] == '.') --host_end;
    const Host_Shape shape = Shape_Of(t.substr(host, host_end - host));
    if (!Ends_Host(t, host_end) || !Is_Fuzzy_Host(shape) || shape.IPv4) return std::nullopt;
    if (Is_Markdown_Label(s, host_end, schemes)) return std::nullopt;
    Found_Link link;
    link.Kind = Link_Kind::E_Mail;
    link.Start = start;
    link.End = host_end;
    return link;
}

// What leaves the text with the link: "<...>", "[text](...)" and the
// punctuation that closes a sentence or a bracket after it. A Markdown link's
// text reaches back no further than floor.
void Mark_Cut(std::string_view t, std::size_t floor, Found_Link& link) {
    link.Cut_Start = link.Start;
    link.Cut_End = link.End;
    if (link.Start >= 2 && t[link.Start - 1] == '(' && t[link.Start - 2] == ']') {
        const std::size_t close = link.Start - 2;
        std::size_t open = close;  // the "[" sought is at open - 1
        while (open > floor && t[open - 1] != '[') --open;
        if (open > floor) {
            link.Label_Start = open;
            link.Label_End = close;
            link.Cut_Start = open - 1;
            if (link.End < t.size() && t[link.End] == ')') link.Cut_End = link.End + 1;
        }
    } else if (link.Start > 0 && t[link.Start - 1] == '<' && link.End < t.size() && t[link.End] == '>') {
        link.Cut_Start = link.Start - 1;
        link.Cut_End = link.End + 1;
    }
    std::size_t end = link.Cut_End;
    while (end < t.size() && Is_One_Of(".,;:!?)]}'\"", t[end])) ++end;
    if (end != t.size() && t[end] != ' ') return;
    // "(https://...)." and "\"https://...\"" leave with both their marks.
    const std::string_view closing = t.substr(link.Cut_End, end - link.Cut_End);
    link.Cut_End = end;
    if (link.Cut_Start == 0) return;
    constexpr std::string_view openers = "([{\"'", closers = ")]}\"'";
    const std::size_t kind = openers.find(t[link.Cut_Start - 1]);
    if (kind != npos && closing.find(closers[kind]) != npos) --link.Cut_Start;
}

constexpr std::array<std::string_view, 13> Authority_Schemes{
    "http", "https", "ftp", "ftps", "sftp", "gopher", "telnet", "wais", "nfs", "prospero", "nntp", "ws", "wss"};

std::vector<Modern_Finder::Scheme> Schemes_Of(const std::vector<std::string>& names) {
    std::vector<Modern_Finder::Scheme> schemes;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        Modern_Finder::Scheme scheme;
        scheme.Text = name + ":";
        const auto is = [&](std::string_view other) { return core::Equal_Ignoring_Case(name, other); };
        if (is("mailto")) {
            scheme.Form = Modern_Finder::Scheme_Form::Address;
        } else if (is("file")) {
            scheme.Form = Modern_Finder::Scheme_Form::Authority;
            scheme.Empty_Host = true;
        } else if (std::any_of(Authority_Schemes.begin(), Authority_Schemes.end(), is)) {
            scheme.Form = Modern_Finder::Scheme_Form::Authority;
        }
        schemes.push_back(std::move(scheme));
    }
    return schemes;
}

std::vector<std::string_view> Patterns_Of(const std::vector<Modern_Finder::Scheme>& schemes) {
    std::vector<std::string_view> patterns;
    for (const Modern_Finder::Scheme& scheme : schemes) patterns.push_back(scheme.Text);
    patterns.insert(patterns.end(), {"//", ".", "@"});
    return patterns;
}

}  // namespace

namespace {

// A label's code points, from UTF-8; none when the bytes are not UTF-8.
std::optional<std::vector<char32_t>> Code_Points(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80           ? 1
                           : (byte >> 5) == 0x6  ? 2
                           : (byte >> 4) == 0xE  ? 3
                           : (byte >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
        char32_t point = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// The ASCII form ("xn--...") of an international label, by the Punycode rules
// of international domain names, so it can be looked up in the IANA list.
std::string Punycode_Label(const std::vector<char32_t>& points) {
    constexpr char32_t Base = 36, T_Min = 1, T_Max = 26, Skew = 38, Damp = 700;
    const auto adapt = [&](char32_t delta, char32_t points_so_far, bool first) {
        delta = first ? delta / Damp : delta / 2;
        delta += delta / points_so_far;
        char32_t k = 0;
        for (; delta > ((Base - T_Min) * T_Max) / 2; k += Base) delta /= Base - T_Min;
        return k + (Base - T_Min + 1) * delta / (delta + Skew);
    };
    const auto digit = [](char32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); };
    std::string out = "xn--";
    for (const char32_t c : points)
        if (c < 0x80) out += core::Lower_Ascii(static_cast<char>(c));
    const auto basic = static_cast<char32_t>(out.size() - 4);
    char32_t handled = basic;
    if (basic > 0) out += '-';
    char32_t n = 0x80, delta = 0, bias = 72;
    while (handled < points.size()) {
        char32_t m = 0x10FFFF;
        for (const char32_t c : points)
            if (c >= n && c < m) m = c;
        delta += (m - n) * (handled + 1);
        n = m;
        for (const char32_t c : points) {
            if (c < n) ++delta;
            if (c != n) continue;
            char32_t q = delta;
            for (char32_t k = Base;; k += Base) {
                const char32_t t = k <= bias ? T_Min : k >= bias + T_Max ? T_Max : k - bias;
                if (q < t) break;
                out += digit(t + (q - t) % (Base - t));
                q = (q - t) / (Base - t);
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

}  // namespace

bool Is_Registered_Tld(std::string_view label) {
    // An international label is listed in its ASCII form.
    for (const char c : label)
        if (!Is_Ascii(c)) {
            const std::optional<std::vector<char32_t>> points = Code_Points(label);
            return points && !points->empty() && Is_Registered_Tld(Punycode_Label(*points));
        }
    char lower[64];
    if (label.empty() || label.size() > sizeof lower) return false;
    for (std::size_t i = 0; i < label.size(); ++i) lower[i] = core::Lower_Ascii(label[i]);
    const std::string_view key(lower, label.size());
    const std::string_view* end = Tld_Names + Tld_Count;
    const std::string_view* found = std::lower_bound(Tld_Names, end, key);
    return found != end && *found == key;
}

Modern_Finder::Modern_Finder(const std::vector<std::string>& schemes)
    : schemes_(Schemes_Of(schemes)), patterns_(Patterns_Of(schemes_)) {}

// Hits come by where they start. A scheme's link starts at its hit; a bare
// host's or an address's starts earlier, but never before the end of the last
// link, and a word is judged once, so every byte is looked at a bounded number
// of times.
template <class On_Link>
void Modern_Finder::Scan(std::string_view text, On_Link&& on_link) const {
    Scan_State s;
    s.t = text;
    const std::size_t relative = schemes_.size(), dot = relative + 1;
    patterns_.Scan(text, [&](std::size_t pattern, std::size_t start) {
        if (start < s.floor) return true;
        std::optional<Found_Link> link;
        if (pattern < relative) {
            link = Schemed_At(s, schemes_[pattern], start);
        } else if (pattern == relative) {
            link = Relative_At(s, start);
        } else if (pattern == dot) {
            link = Bare_Host_At(s, start, schemes_);
        } else {
            link = E_Mail_At(s, start, schemes_);
        }
        if (!link) return true;
        Mark_Cut(text, s.floor, *link);
        s.floor = link->Cut_End;
        return static_cast<bool>(on_link(*link));
    });
}

std::optional<Found_Link> Modern_Finder::Find_First(std::string_view text) const {
    std::optional<Found_Link> first;
    std::optional<Found_Link> weak;
    Scan(text, [&](const Found_Link& link) {
        if (!link.Weak) {
            first = link;
            return false;
        }
        if (!weak) weak = link;
        return true;
    });
    return first ? first : weak;
}

std::vector<Found_Link> Modern_Finder::Find_All(std::string_view text) const {
    std::vector<Found_Link> links;
    Scan(text, [&](const Found_Link& link) {
        links.push_back(link);
        return true;
    });
    return links;
}

std::string Link_URL(std::string_view text, const Found_Link& link) {
    const std::string_view own = text.substr(link.Start, link.End - link.Start);
    switch (link.Kind) {
    case Link_Kind::Protocol_Relative: return "http:" + std::string(own);
    case Link_Kind::Bare_Host: return "http://" + std::string(own);
    case Link_Kind::E_Mail: return "mailto:" + std::string(own);
    case Link_Kind::Schemed: break;
    }
    return std::string(own);
}

std::string Text_Around(std::string_view text, const Found_Link& link) {
    const std::string_view before = text.substr(0, link.Cut_Start);
    std::string_view after = text.substr(link.Cut_End);
    const std::string_view label = text.substr(link.Label_Start, link.Label_End - link.Label_Start);
    if (label.empty() && !before.empty() && before.back() == ' ' && !after.empty() && after.front() == ' ')
        after.remove_prefix(1);
    std::string rest;
    rest.reserve(before.size() + label.size() + after.size());
    rest.append(before).append(label).append(after);
    return rest;
}

}  // namespace capture
