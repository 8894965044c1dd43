/*
 * Finds the address held in a line of captured text in four ways: an HTML anchor's HREF, the word
 * holding a listed scheme and its colon, a run of four dot-joined digit groups, and the word
 * holding an "@". Each Locate_ function returns views into the trimmed text it was given: the URL
 * and the parts before and after it. The matching Search_For_ function copies the URL and joins
 * the two parts into Rest. Scheme_Position serves Locate_URL by choosing which colon's word is the
 * URL.
 */
#include "capture/url_search.h"

#include <bitset>

#include "capture/digit_search.h"
#include "capture/html_entities.h"
#include "capture/url_span.h"
#include "core/text.h"

namespace capture {
namespace {

constexpr auto npos = std::string_view::npos;

// Reserving both parts' size first makes the join allocate once.
std::string Joined(std::string_view before, std::string_view after) {
    std::string joined;
    joined.reserve(before.size() + after.size());
    joined.append(before);
    joined.append(after);
    return joined;
}

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// Where the winning scheme's "scheme:" starts: every occurrence of "s:" ends at
// a colon, so walking the colons in order finds each scheme's first occurrence;
// only schemes listed before the best one so far still matter. A colon whose
// preceding byte ends no scheme is passed over at once.
std::size_t Scheme_Position(std::string_view text, std::size_t first_colon, const std::vector<std::string>& resources) {
    // best is the index of the earliest-listed scheme found so far; resources.size() means none
    // yet.
    std::size_t best = resources.size();
    std::size_t best_at = npos;
    // Holds the lower-cased last bytes of the non-empty schemes, so most colons are rejected by
    // one lookup.
    std::bitset<256> last_bytes;
    for (std::size_t j = 0; j < resources.size(); ++j) {
        const std::string& scheme = resources[j];
        if (!scheme.empty()) {
            last_bytes.set(static_cast<unsigned char>(core::Lower_Ascii(scheme.back())));
        } else if (best == resources.size()) {
            best = j;  // an empty scheme is found at the first colon
            best_at = first_colon;
        }
    }
    // Once best is 0, no earlier-listed scheme remains and the walk stops. With {"http","ftp"} and
    // "ftp:x http:y", the colon at 3 gives ftp at 0 (best 1) and the colon at 10 gives http at 6
    // (best 0), so 6 is returned.
    for (std::size_t colon = first_colon; colon != npos && best > 0; colon = core::Find_Byte(text, ':', colon + 1)) {
        if (colon == 0 || !last_bytes.test(static_cast<unsigned char>(core::Lower_Ascii(text[colon - 1])))) continue;
        for (std::size_t j = 0; j < best; ++j) {
            const std::string& scheme = resources[j];
            if (!scheme.empty() && scheme.size() <= colon &&
                core::Equal_Ignoring_Case(text.substr(colon - scheme.size(), scheme.size()), scheme)) {
                best = j;
                best_at = colon - scheme.size();
                break;
            }
        }
    }
    // With no scheme before any colon, the word holding the first colon is used.
    return best_at == npos ? first_colon : best_at;
}

}  // namespace

std::optional<Found_Anchor> Search_for_A_Tag(std::string_view text) {
    const std::size_t a = core::Find_Ignoring_Case(text, "<A");
    if (a == npos) return std::nullopt;
    const std::size_t h = core::Find_Ignoring_Case(text, "HREF=\"", a);
    if (h == npos) return std::nullopt;
    // 6 is the length of HREF=", so address is the first byte inside the quote.
    const std::size_t address = h + 6;
    const std::size_t q = core::Find_Byte(text, '"', address);
    if (q == npos) return std::nullopt;
    const std::size_t g = core::Find_Byte(text, '>', h);
    if (g == npos) return std::nullopt;
    const std::size_t e = core::Find_Ignoring_Case(text, "</A>", g);
    if (e == npos) return std::nullopt;
    // Without a "<DD>" after the anchor, the anchor text becomes the Description.
    const std::size_t dd = core::Find_Ignoring_Case(text, "<DD>", e);

    Found_Anchor anchor;
    anchor.URL = core::Trim_Blanks(Decode_Html_Entities(text.substr(address, q - address)));
    std::string anchor_text = core::Trim_Blanks(Decode_Html_Entities(text.substr(g + 1, e - g - 1)));
    if (dd == npos) {
        anchor.Description = std::move(anchor_text);
    } else {
        anchor.Name = std::move(anchor_text);
        anchor.Description = core::Trim_Blanks(Decode_Html_Entities(text.substr(dd + 4)));
    }
    return anchor;
}

URL_Span Locate_URL(std::string_view text, const std::vector<std::string>& resources) {
    const std::string_view t = core::Trimmed_Blanks(text);
    const std::size_t first_colon = core::Find_Byte(t, ':');
    // Without a colon everything is Rest_Before and URL is empty.
    if (first_colon == npos) return {{}, t, {}};
    const std::size_t p = Scheme_Position(t, first_colon, resources);
    const std::size_t s1 = core::Find_Byte(t, ' ');
    if (s1 == npos) return {t, {}, {}};
    if (s1 > p) return {t.substr(0, s1), {}, t.substr(s1 + 1)};
    // Here the first blank lies at or before p, so b is found and the word containing p starts at
    // b + 1.
    const std::size_t b = t.rfind(' ', p);
    const std::size_t e = core::Find_Byte(t, ' ', p);
    if (e == npos) return {t.substr(b + 1), t.substr(0, b + 1), {}};
    return {t.substr(b + 1, e - b), t.substr(0, b + 1), t.substr(e + 1)};
}

Found_URL Search_For_URL(std::string_view text, const std::vector<std::string>& resources) {
    const URL_Span span = Locate_URL(text, resources);
    return {std::string(span.URL), Joined(span.Rest_Before, span.Rest_After)};
}

URL_Span Locate_Numeric_URL(std::string_view text) {
    const std::string_view t = core::Trimmed_Blanks(text);
    if (core::Find_Byte(t, '.') == npos) return {{}, t, {}};
    // A candidate is t[start, start + length); an empty one has length 0.
    std::size_t start = 0, length = 0;
    int digits = 1, dots = 0;
    const auto reset = [&] { start = 0, length = 0, digits = 0, dots = 0; };
    for (std::size_t i = 0; i < t.size(); ++i) {
        // With no candidate open only a digit changes anything: skip to it.
        if (length == 0 && (i = Find_Digit(t, i)) == npos) break;
        const char c = t[i];
        if (length == 0) {
            start = i, length = 1, digits = 1;
        } else if (c == '.') {
            // A dot is refused after an empty group or when three dots are already taken, which
            // drops the candidate; so "1.2.3.4.5" yields no URL.
            if (dots == 3 || digits == 0 || digits > 3) {
                reset();
            } else {
                ++dots, digits = 0, ++length;
            }
        } else if (Is_Digit(c)) {
            if (digits == 3) {
                reset();  // a fourth digit drops the candidate and starts none
            } else {
                ++length, ++digits;
            }
        } else if (dots != 3 || digits == 0 || digits > 3) {
            reset();
        } else {
            break;
        }
    }
    if (length == 0 || dots != 3 || digits == 0 || digits > 3) return {{}, t, {}};
    return {t.substr(start, length), t.substr(0, start), t.substr(start + length)};
}

Found_URL Search_For_Numeric_URL(std::string_view text) {
    const URL_Span span = Locate_Numeric_URL(text);
    return {std::string(span.URL), Joined(span.Rest_Before, span.Rest_After)};
}

Found_URL Search_For_E_Mail_URL(std::string_view text) {
    Found_URL found;
    const std::string_view t = core::Trimmed_Blanks(text);
    const std::size_t at = core::Find_Byte(t, '@');
    if (at == npos) {
        found.Rest = std::string(t);
        return found;
    }
    // t[at] is '@', so the blanks found before and after it lie strictly outside it; with no blank
    // before, the word starts at 0.
    const std::size_t blank_before = t.rfind(' ', at);
    const std::size_t start = blank_before == npos ? 0 : blank_before + 1;
    const std::size_t blank_after = core::Find_Byte(t, ' ', at);
    // The word keeps the blank after it, as the caller's cleaning removes it.
    const std::size_t end = blank_after == npos ? t.size() : blank_after + 1;
    found.URL = std::string(t.substr(start, end - start));
    found.Rest = Joined(t.substr(0, start), t.substr(end));
    return found;
}

}  // namespace capture
