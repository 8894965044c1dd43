#include "stores/html_text.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/filing.h"
#include "core/text.h"

namespace stores {
namespace {

// ASCII letters compared ignoring case: c | 0x20 is the letter only for its two cases.
constexpr char Fold = 0x20;

// True when the "<" at p starts "<h3", "<dl" or "</d", ignoring case.
bool Starts_Tag(const char* p, const char* end) {
    if (end - p < 3) return false;
    const char second = static_cast<char>(p[1] | Fold);
    const char third = static_cast<char>(p[2] | Fold);
    return (second == 'h' && p[2] == '3') || (second == 'd' && third == 'l') || (p[1] == '/' && third == 'd');
}

// The first "<" in [p, end) that starts one of the tags, or end.
const char* Find_Tag(const char* p, const char* end) {
#if defined(__SSE2__)
    const auto set = [](char c) { return _mm_set1_epi8(c); };
    const auto same = [](__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); };
    const auto both = [](__m128i a, __m128i b) { return _mm_and_si128(a, b); };
    const __m128i fold = set(Fold);
    for (; end - p >= 18; p += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
        const __m128i second_folded = _mm_or_si128(second, fold);
        const __m128i third_folded = _mm_or_si128(third, fold);
        const __m128i h3 = both(same(second_folded, set('h')), same(third, set('3')));
        const __m128i dl = both(same(second_folded, set('d')), same(third_folded, set('l')));
        const __m128i slash_d = both(same(second, set('/')), same(third_folded, set('d')));
        const __m128i tags = both(same(first, set('<')), _mm_or_si128(h3, _mm_or_si128(dl, slash_d)));
        if (const int hits = _mm_movemask_epi8(tags)) return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    for (; p < end; ++p)
        if (*p == '<' && Starts_Tag(p, end)) return p;
    return end;
}

}  // namespace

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

std::optional<std::string_view> Next_Tagged_Line(std::string_view text, std::size_t& from) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* const tag = Find_Tag(begin + from, end);
    if (tag == end) {
        from = text.size();
        return std::nullopt;
    }
    const char* start = tag;
    while (start > begin + from && start[-1] != '\r' && start[-1] != '\n') --start;
    const char* const stop = core::Find_Line_End(tag, end);
    from = static_cast<std::size_t>(stop - begin);
    return std::string_view(start, static_cast<std::size_t>(stop - start));
}

}  // namespace stores
