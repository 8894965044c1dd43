#include "stores/netscape_listing.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "capture/html_entities.h"
#include "core/filing.h"
#include "core/text.h"
#include "stores/formats.h"

namespace stores {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool Is_Break(char c) { return c == '\r' || c == '\n'; }
bool Is_Blank(char c) { return c == ' ' || c == '\t'; }

// The place before the tag at `at`: before the blanks ahead of it, which is
// its line's start when nothing else stands there.
std::size_t Place_Before(std::string_view chunk, std::size_t at) {
    while (at > 0 && Is_Blank(chunk[at - 1])) --at;
    return at;
}

// The place after a list's start that ends at `end`, and after a <p> that
// follows it: the next line's start when only blanks follow on its line.
std::size_t Place_After(std::string_view chunk, std::size_t end) {
    std::size_t at = end;
    while (at < chunk.size() && Is_Blank(chunk[at])) ++at;
    if (core::Starts_With_Ignoring_Case(chunk.substr(at), "<p>")) end = at + 3;
    at = end;
    while (at < chunk.size() && Is_Blank(chunk[at])) ++at;
    if (at == chunk.size()) return at;  // the end of the file
    if (!Is_Break(chunk[at])) return end;
    // A CR that ends the chunk is told as the chunk's end; the caller waits for its LF.
    return at + (chunk.compare(at, 2, "\r\n") == 0 ? 2 : 1);
}

// The first byte of an empty line in [p, end): a line break that follows a
// line break, other than the LF of a CR LF. end when there is none.
const char* Find_Empty_Line(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 17; p += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i first_cr = _mm_cmpeq_epi8(first, cr);
        const __m128i first_break = _mm_or_si128(first_cr, _mm_cmpeq_epi8(first, lf));
        if (_mm_movemask_epi8(first_break) == 0) continue;
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i second_lf = _mm_cmpeq_epi8(second, lf);
        const __m128i second_break = _mm_or_si128(_mm_cmpeq_epi8(second, cr), second_lf);
        const __m128i pairs =
            _mm_andnot_si128(_mm_and_si128(first_cr, second_lf), _mm_and_si128(first_break, second_break));
        if (const int hits = _mm_movemask_epi8(pairs)) return p + __builtin_ctz(static_cast<unsigned>(hits)) + 1;
    }
#endif
    for (; end - p >= 2; ++p)
        if (Is_Break(p[0]) && Is_Break(p[1]) && !(p[0] == '\r' && p[1] == '\n')) return p + 1;
    return end;
}

}  // namespace

std::string Netscape_Folder_Name(std::string_view written, const Netscape_Charset& charset) {
    std::string name;
    if (charset.Is_Utf8())
        name = capture::Decode_Html_Entities(written);
    else
        name = capture::Decode_Html_Entities(charset.To_Utf8(written));
    for (char& c : name)
        if (Is_Break(c)) c = ' ';
    return core::Trim_Blanks(name);
}

Netscape_Placement::Netscape_Placement(const Folder_Choice& choice, bool first, const Netscape_Charset& charset)
    : top_level_(choice.Name == Top_Level_Of_Listing),
      first_(first),
      charset_(charset),
      seeker_(choice),
      stage_(top_level_ ? Stage::Looking : Stage::Seeking),
      // Before its listing, the top level looks at every tag for where the
      // listing starts; a folder's header is found by the headers alone.
      reader_(top_level_ ? Listing_Detail::Items : Listing_Detail::Folders) {}

void Netscape_Placement::Refuse(Outcome outcome) {
    stage_ = Stage::Refused;
    outcome_ = outcome;
}

std::size_t Netscape_Placement::Place(std::size_t at) {
    stage_ = Stage::Placed;
    outcome_ = Outcome::Placed;
    reader_.Tell(Listing_Detail::Folders);  // for the namesakes
    return at;
}

std::size_t Netscape_Placement::Read(std::string_view chunk) {
    // The top level, once placed, has nothing more to learn; a folder's
    // namesakes are counted to the end.
    if (stage_ == Stage::Refused || (stage_ == Stage::Placed && top_level_)) return npos;
    std::size_t placed = npos;
    std::size_t from = 0;
    Found_Tag tag;
    while (stage_ != Stage::Refused && reader_.Next(chunk, from, tag)) {
        if (tag.kind == Listing_Tag::List_Open) ++depth_;
        if (tag.kind == Listing_Tag::List_Close) --depth_;
        if (tag.kind == Listing_Tag::Folder) {
            if (!top_level_ && seeker_.Is_Chosen(Netscape_Folder_Name(tag.name, charset_)) &&
                stage_ == Stage::Seeking) {
                stage_ = Stage::Header_Found;
                depth_ = 0;
                reader_.Tell(Listing_Detail::Items);  // to see whether a list follows the header, or an item
            }
            continue;
        }
        switch (stage_) {
        case Stage::Looking:
        case Stage::Header_Found:
            if (tag.kind == Listing_Tag::List_Open) {
                reader_.Tell(Listing_Detail::Lists);
                if (first_) {
                    placed = Place(Place_After(chunk, tag.end));
                } else {
                    target_ = depth_;
                    stage_ = Stage::In_List;
                }
            } else if (stage_ == Stage::Header_Found) {
                Refuse(Outcome::No_List);
            } else if (tag.kind == Listing_Tag::Item) {
                // An item before any list: the top level has no list around it.
                if (first_)
                    placed = Place(Place_Before(chunk, tag.at));
                else
                    stage_ = Stage::Rootless;
            }
            break;
        case Stage::In_List:
            if (tag.kind == Listing_Tag::List_Close && depth_ < target_) placed = Place(Place_Before(chunk, tag.at));
            break;
        case Stage::Rootless:
            if (tag.kind == Listing_Tag::Page_End && depth_ <= 0) placed = Place(Place_Before(chunk, tag.at));
            break;
        case Stage::Seeking:
        case Stage::Placed:
        case Stage::Refused: break;
        }
        if (stage_ == Stage::Placed && top_level_) break;
    }
    return placed;
}

bool Netscape_Placement::Goes_At_End() {
    switch (stage_) {
    case Stage::Rootless: Place(0); return true;
    case Stage::Header_Found: Refuse(Outcome::No_List); return false;
    case Stage::In_List: Refuse(Outcome::List_Unclosed); return false;
    case Stage::Looking:
    case Stage::Seeking: Refuse(Outcome::Folder_Missing); return false;
    case Stage::Placed:
    case Stage::Refused: return false;
    }
    return false;
}

void Netscape_Copy::Learn_Ending(std::string_view chunk) {
    if (!ending_.empty() || chunk.empty()) return;
    if (ending_cr_) {
        ending_ = chunk.front() == '\n' ? "\r\n" : "\r";
        return;
    }
    const char* const begin = chunk.data();
    const std::size_t at = static_cast<std::size_t>(core::Find_Line_End(begin, begin + chunk.size()) - begin);
    if (at == chunk.size()) return;
    if (chunk[at] == '\n')
        ending_ = "\n";
    else if (at + 1 < chunk.size())
        ending_ = chunk[at + 1] == '\n' ? "\r\n" : "\r";
    else
        ending_cr_ = true;
}

void Netscape_Copy::Copy(std::string_view bytes) {
    if (bytes.empty()) return;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // Line breaks that go on from the bytes before: those of an empty line are dropped.
    const char first = bytes.front();
    const bool drop_first =
        Is_Break(first) && (break_state_ == Break_State::Line_Ended || break_state_ == Break_State::Dropped_CR ||
                            (break_state_ == Break_State::Kept_CR && first == '\r'));
    const char* span = begin;
    const char* dropped = drop_first ? begin : Find_Empty_Line(begin, end);
    bool ended_in_drop = false;
    while (dropped != end) {
        rewrite_.Write_Bytes(std::string_view(span, static_cast<std::size_t>(dropped - span)));
        const char* p = dropped;
        while (p < end && Is_Break(*p)) ++p;
        span = p;
        if (p == end) {
            ended_in_drop = true;
            break;
        }
        dropped = Find_Empty_Line(p, end);
    }
    rewrite_.Write_Bytes(std::string_view(span, static_cast<std::size_t>(end - span)));
    last_ = bytes.back();
    if (ended_in_drop)
        break_state_ = last_ == '\r' ? Break_State::Dropped_CR : Break_State::Line_Ended;
    else if (last_ == '\r')
        break_state_ = Break_State::Kept_CR;
    else
        break_state_ = last_ == '\n' ? Break_State::Line_Ended : Break_State::In_Line;
}

void Netscape_Copy::Insert(std::string_view lines) {
    // Before any line break of the file is seen, the file itself says how its lines end.
    const std::string ending = !ending_.empty() ? ending_ : rewrite_.Line_Ending();
    std::string text;
    text.reserve(lines.size() + 16);
    if (!Is_Break(last_)) text += ending;  // the place is inside a line: it ends there
    For_Each_Line(lines, [&](std::string_view line) {
        text += line;
        text += ending;
    });
    rewrite_.Write_Bytes(text);
    break_state_ = Break_State::Line_Ended;
}

}  // namespace stores
