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
        // A line break would split the line that holds the name, and no
        // reader of this format would find the name again.
        case '\r':
        case '\n': out += ' '; break;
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
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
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
        const std::size_t left = static_cast<std::size_t>(end - p);
        const auto folded = [p](std::size_t i) { return core::Lower_Ascii(p[i]); };
        // Most tags are "<DT>", "<A " and "</A>": a byte or two tells them apart.
        if (left >= 2 && folded(0) == 'h' && p[1] == '3')
            tags.H3 = true;
        else if (left >= 3 && folded(0) == 'd' && folded(1) == 'l' && p[2] == '>')
            tags.DL_Open = true;
        else if (left >= 4 && p[0] == '/' && folded(1) == 'd' && folded(2) == 'l' && p[3] == '>')
            tags.DL_Close = true;
    }
    return tags;
}

}  // namespace stores
