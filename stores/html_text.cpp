#include "stores/html_text.h"

#include <cstring>

#include "core/text.h"

namespace stores {

std::string Escape_Html_Text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Encode_Href(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (const char c : url) {
        switch (c) {
        case '"': out += "%22"; break;
        case '<': out += "%3C"; break;
        case '>': out += "%3E"; break;
        default: out += c;
        }
    }
    return out;
}

Line_Tags Scan_Line_Tags(std::string_view line) {
    Line_Tags tags;
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* p = begin;
    while (p < end) {
        const void* hit = std::memchr(p, '<', static_cast<std::size_t>(end - p));
        if (!hit) break;
        p = static_cast<const char*>(hit) + 1;
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        if (core::Starts_With_Ignoring_Case(rest, "H3")) tags.H3 = true;
        else if (core::Starts_With_Ignoring_Case(rest, "DL>")) tags.DL_Open = true;
        else if (core::Starts_With_Ignoring_Case(rest, "/DL>")) tags.DL_Close = true;
    }
    return tags;
}

}  // namespace stores
