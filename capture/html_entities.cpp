/*
 * Copies the text up to each "&" and tries to read a reference there that ends at a ";" within
 * Longest_Reference bytes. Append_Reference picks the named or numeric form, and Append_Numeric
 * parses the digits and checks the code point before it is appended as UTF-8. When a reference
 * fails, its "&" is kept and scanning resumes just after it.
 */
#include "capture/html_entities.h"

#include <array>
#include <cstdint>
#include <utility>

#include "core/encodings.h"
#include "core/text.h"

namespace capture {
namespace {

// Longest reference we decode: "&#x10FFFF;" and "&#1114111;".
constexpr std::size_t Longest_Reference = 10;

bool Append_Code_Point(std::string& out, std::uint32_t cp) {
    // A control character would break the line a bookmark is written on, and
    // has no place in an address or a title: its reference stays as written.
    if (cp < 0x20 || cp == 0x7F || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    core::Append_Utf8(out, cp);
    return true;
}

// body is the text between "&#" and ";".
bool Append_Numeric(std::string& out, std::string_view body) {
    unsigned base = 10;
    if (!body.empty() && (body[0] == 'x' || body[0] == 'X')) {
        base = 16;
        body.remove_prefix(1);
    }
    if (body.empty()) return false;
    std::uint32_t cp = 0;
    for (char c : body) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        cp = cp * base + digit;
        // Checked after every digit, so cp cannot overflow: at most 0x10FFFF * 16 + 15 fits in 32
        // bits. "&#x110000;" fails at its sixth digit.
        if (cp > 0x10FFFF) return false;
    }
    return Append_Code_Point(out, cp);
}

// body is the text between "&" and ";".
bool Append_Reference(std::string& out, std::string_view body) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> named{
        {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};
    if (!body.empty() && body[0] == '#') return Append_Numeric(out, body.substr(1));
    for (const auto& [name, c] : named) {
        if (body == name) {
            out.push_back(c);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string Decode_Html_Entities(std::string_view text) {
    std::size_t amp = core::Find_Byte(text, '&');
    if (amp == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (; amp != std::string_view::npos; amp = core::Find_Byte(text, '&', from)) {
        out.append(text, from, amp - from);
        // Only the 10 bytes after the "&" are searched for ";", so each "&" costs bounded work and
        // the whole pass stays linear.
        const std::string_view window = text.substr(amp + 1, Longest_Reference);
        const std::size_t semi = window.find(';');
        if (semi != std::string_view::npos && Append_Reference(out, window.substr(0, semi))) {
            // Skips the "&", the body and the ";": for "&amp;" semi is 3, so from moves 5 bytes
            // past amp.
            from = amp + semi + 2;
        } else {
            out.push_back('&');
            // Resuming right after a failed "&" lets a following "&" start its own reference, as
            // in "&&amp;".
            from = amp + 1;
        }
    }
    out.append(text, from, std::string_view::npos);
    return out;
}

}  // namespace capture
