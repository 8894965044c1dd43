#include "capture/url_spans.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <string>

#include "capture/pattern_scan.h"

namespace capture {
namespace {

bool Is_Delimiter(char c) {
    return (c == ' ') | (c == '<') | (c == '>') | (c == ';') | (c == '!') | (c == '\r') | (c == '\n');
}

// The first delimiter at or after from, or the end. URLs run to a hundred bytes
// and more, so sixteen are tested at once where every x86-64 processor can.
std::size_t Word_End(std::string_view text, std::size_t from) {
    std::size_t at = from;
#ifdef __SSE2__
    constexpr std::size_t Block = 16;
    for (; text.size() - at >= Block; at += Block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        __m128i found = _mm_setzero_si128();
        for (const char delimiter : {' ', '<', '>', ';', '!', '\r', '\n'})
            found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(delimiter)));
        if (const int mask = _mm_movemask_epi8(found); mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    while (at < text.size() && !Is_Delimiter(text[at])) ++at;
    return at;
}

}  // namespace

// Every stretch a hit paints ends at the first delimiter at or after the hit,
// so the stretches of one word (a run of non-delimiters) share their end and
// their union starts at the word's first hit, or at the word's start once an
// "@" is in it. The hits come in order, so each word is walked once.
std::vector<Text_Span> Find_URL_Spans(std::string_view text, const Resource_Tables& tables) {
    std::vector<std::string> owned;
    owned.reserve(tables.Resources.size() + tables.Resource_Prefix.size() + 1);
    for (const std::string& scheme : tables.Resources)
        if (!scheme.empty()) owned.push_back(scheme + ":");
    for (const std::string& prefix : tables.Resource_Prefix)
        if (!prefix.empty()) owned.push_back(prefix);
    const std::size_t at_sign = owned.size();
    owned.emplace_back("@");
    const Pattern_Set patterns(std::vector<std::string_view>(owned.begin(), owned.end()));

    std::vector<Text_Span> spans;
    std::size_t word_end = 0;  // end of the word of the last span
    patterns.Scan(text, [&](std::size_t pattern, std::size_t start) {
        if (Is_Delimiter(text[start])) return true;  // paints nothing
        if (spans.empty() || start >= word_end) {
            word_end = Word_End(text, start);
            spans.push_back({start, word_end});
        }
        if (pattern == at_sign) {
            Text_Span& span = spans.back();
            while (span.Start > 0 && !Is_Delimiter(text[span.Start - 1])) --span.Start;
        }
        return true;
    });
    return spans;
}

}  // namespace capture
