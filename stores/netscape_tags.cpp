/*
 * Finds the tags that shape a Netscape bookmark listing in text read chunk by chunk.
 * Find_Listing_Tag jumps to the next "<" that may open a header, a list or a comment, sixteen
 * bytes a step where SSE2 is built in and byte by byte otherwise. Next runs a small state machine
 * over each chunk and hands each such "<" to Classify. Whatever a tag or a folder name leaves
 * unfinished at a chunk's end stays in the reader's fields, so the next chunk carries on from it.
 */
#include "stores/netscape_tags.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text.h"

namespace stores {
namespace {

// ASCII letters compared ignoring case: c | 0x20 is the letter only for its two cases.
constexpr char Fold = 0x20;

// Bytes that may end a tag name, so "<H3>" and "<DL " match while "<DLX" or "<H30" do not.
bool Is_Delimiter(char c) {
    return c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '/';
}

// True when the text starts with the tag `name` ("<DL", "</H3"), ignoring case,
// and the name ends there.
bool Tag_Named(std::string_view text, std::string_view name) {
    // The size test keeps text[name.size()] in range: a name that ends the chunk exactly matches
    // nothing.
    return text.size() > name.size() && core::Starts_With_Ignoring_Case(text, name) && Is_Delimiter(text[name.size()]);
}

// True when the "<" at p starts "<h3" or "<!-", or "<dl" or "</d" when
// `lists`, ignoring case.
template <bool Lists>
bool Starts_Candidate(const char* p, const char* end) {
    if (end - p < 3) return false;
    // Only letters are folded: folding a digit or punctuation would let a byte such as 0x01 pass
    // as '!'.
    const char second = static_cast<char>(p[1] | Fold);
    const char third = static_cast<char>(p[2] | Fold);
    return (second == 'h' && p[2] == '3') || (p[1] == '!' && p[2] == '-') ||
           (Lists && ((second == 'd' && third == 'l') || (p[1] == '/' && third == 'd')));
}

template <bool Lists>
const char* Find_Candidate(const char* p, const char* end) {
#if defined(__SSE2__)
    const auto set = [](char c) { return _mm_set1_epi8(c); };
    const auto same = [](__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); };
    const auto both = [](__m128i a, __m128i b) { return _mm_and_si128(a, b); };
    const auto either = [](__m128i a, __m128i b) { return _mm_or_si128(a, b); };
    const __m128i fold = set(Fold);
    // The loads at p + 1 and p + 2 read sixteen bytes each, so eighteen must remain; fewer are
    // left to the byte loop below.
    for (; end - p >= 18; p += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i opens = same(first, set('<'));
        // No "<" among these sixteen bytes: none of them can start a candidate.
        if (_mm_movemask_epi8(opens) == 0) continue;
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
        const __m128i second_folded = _mm_or_si128(second, fold);
        const __m128i h3 = both(same(second_folded, set('h')), same(third, set('3')));
        const __m128i comment = both(same(second, set('!')), same(third, set('-')));
        __m128i wanted = either(h3, comment);
        if (Lists) {
            const __m128i third_folded = _mm_or_si128(third, fold);
            const __m128i dl = both(same(second_folded, set('d')), same(third_folded, set('l')));
            const __m128i slash_d = both(same(second, set('/')), same(third_folded, set('d')));
            wanted = either(wanted, either(dl, slash_d));
        }
        // Bit i is byte p + i, so the lowest set bit is the first candidate: hits 0b100000 gives p
        // + 5.
        if (const int hits = _mm_movemask_epi8(both(opens, wanted)))
            return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    // The tail after the wide loop, or every byte without SSE2; Starts_Candidate checks that three
    // bytes remain.
    for (; p < end; ++p)
        if (*p == '<' && Starts_Candidate<Lists>(p, end)) return p;
    return end;
}

}  // namespace

const char* Find_Listing_Tag(const char* p, const char* end, bool lists) {
    // Fixes `lists` at compile time, so the scanning loop does not test it.
    return lists ? Find_Candidate<true>(p, end) : Find_Candidate<false>(p, end);
}

bool Listing_Tag_Reader::Next(std::string_view chunk, std::size_t& from, Found_Tag& tag) {
    // A new chunk: offsets kept from the last one mean nothing here, so a pending tag is told at 0
    // and a continuing name starts at 0.
    if (from == 0) {
        pending_here_ = false;
        name_start_ = 0;
    }
    while (from < chunk.size()) {
        switch (state_) {
        case State::Comment: {
            // "-->" holds no line break, so no chunk ends inside it.
            const std::size_t end = chunk.find("-->", from);
            // The comment runs on past this chunk; the Comment state carries the search into the
            // next one.
            if (end == std::string_view::npos) {
                from = chunk.size();
                return false;
            }
            from = end + 3;
            state_ = State::Text;
            break;
        }
        case State::Tag_End: {
            const std::size_t close = chunk.find('>', from);
            if (close == std::string_view::npos) {
                from = chunk.size();
                return false;
            }
            from = close + 1;
            // A list start is told only once its ">" is found, so its end lies past any
            // attributes.
            if (pending_ == Listing_Tag::List_Open) {
                state_ = State::Text;
                tag = {Listing_Tag::List_Open, pending_here_ ? pending_at_ : 0, from, {}};
                return true;
            }
            // A header's ">" starts its name, which may itself run into later chunks.
            state_ = State::Folder_Name;
            name_start_ = from;
            name_spans_ = false;
            name_.clear();
            break;
        }
        case State::Folder_Name:
            if (Read_Folder_Name(chunk, from, tag)) return true;
            break;
        case State::Text: {
            const char* const begin = chunk.data();
            const char* const end = begin + chunk.size();
            const char* found;
            // Items need every "<", since <DT>, <HR> and </BODY> are not among Find_Listing_Tag's
            // candidates.
            if (detail_ == Listing_Detail::Items) {
                found = static_cast<const char*>(std::memchr(begin + from, '<', chunk.size() - from));
                if (!found) found = end;
            } else {
                found = Find_Listing_Tag(begin + from, end, detail_ == Listing_Detail::Lists);
            }
            if (found == end) {
                from = chunk.size();
                return false;
            }
            if (Classify(chunk, static_cast<std::size_t>(found - begin), from, tag)) return true;
            break;
        }
        }
    }
    return false;
}

bool Listing_Tag_Reader::Classify(std::string_view chunk, std::size_t at, std::size_t& from, Found_Tag& tag) {
    const std::string_view text = chunk.substr(at);
    const auto tell = [&](Listing_Tag kind, std::size_t length) {
        tag = {kind, at, at + length, {}};
        from = at + length;
        return true;
    };
    const auto await_end = [&](Listing_Tag kind) {
        pending_ = kind;
        pending_at_ = at;
        pending_here_ = true;
        state_ = State::Tag_End;
        // Past "<H3" or "<DL", so the search for ">" starts at the byte after the name.
        from = at + 3;
    };
    // A candidate such as "<!-x" is no comment and falls through to the step past its "<".
    if (text.substr(0, 4) == "<!--") {
        state_ = State::Comment;
        from = at + 4;
        return false;
    }
    if (Tag_Named(text, "<H3")) {
        await_end(Listing_Tag::Folder);
        if (detail_ != Listing_Detail::Items) return false;
        // At the Items level a header is told at once as an item of its list, and again as a
        // Folder when its "</H3" is read.
        tag = {Listing_Tag::Item, at, at + 3, {}};
        return true;
    }
    if (detail_ != Listing_Detail::Folders) {
        if (Tag_Named(text, "<DL")) {
            await_end(Listing_Tag::List_Open);
            return false;
        }
        if (Tag_Named(text, "</DL")) return tell(Listing_Tag::List_Close, 4);
    }
    if (detail_ == Listing_Detail::Items) {
        if (Tag_Named(text, "<DT")) return tell(Listing_Tag::Item, 3);
        if (Tag_Named(text, "<HR")) return tell(Listing_Tag::Separator, 3);
        if (Tag_Named(text, "</BODY") || Tag_Named(text, "</HTML")) return tell(Listing_Tag::Page_End, 6);
    }
    // Any other "<": step past it so the search resumes after it.
    from = at + 1;
    return false;
}

bool Listing_Tag_Reader::Read_Folder_Name(std::string_view chunk, std::size_t& from, Found_Tag& tag) {
    // Only a "<" can end the name; one that starts none of the tags tested below stays part of the
    // name.
    for (std::size_t at = chunk.find('<', from);; at = chunk.find('<', at + 1)) {
        if (at == std::string_view::npos) {
            // The name runs on into the next chunk.
            name_.append(chunk.substr(name_start_));
            // name_start_ is reset to 0 for the next chunk, so the rest of the name is taken from
            // its start.
            name_spans_ = true;
            from = chunk.size();
            return false;
        }
        const std::string_view text = chunk.substr(at);
        if (Tag_Named(text, "</H3")) {
            std::string_view name = chunk.substr(name_start_, at - name_start_);
            if (name_spans_) {
                // The pieces are joined in name_, which tag.name then views, valid until the next
                // call.
                name_.append(name);
                name = name_;
            }
            tag = {Listing_Tag::Folder, at, at + 4, name};
            from = at + 4;
            state_ = State::Text;
            return true;
        }
        if (Tag_Named(text, "<DL") || Tag_Named(text, "</DL") || Tag_Named(text, "<DT") || Tag_Named(text, "<H3")) {
            // The header ends without a name: that tag is read as any other.
            from = at;
            // Resuming at that "<" in the Text state lets Classify read it as usual, and no Folder
            // is told.
            state_ = State::Text;
            return false;
        }
    }
}

}  // namespace stores
