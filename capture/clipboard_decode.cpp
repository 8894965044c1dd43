#include "capture/clipboard_decode.h"
#include "capture/format_flags.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "capture/modern_finder.h"
#include "capture/reformat_url.h"
#include "capture/url_search.h"
#include "capture/url_span.h"
#include "capture/vector_clones.h"
#include "capture/zivezadivevu.h"
#include "core/encodings.h"
#include "core/text.h"

namespace capture {
namespace {

char Flat_Char(char c) {
    const bool blank = (c == '\r') | (c == '\n') | (c == '\t') | (c == '\b');
    const char mapped = c == '\\' ? '/' : c;
    return blank ? ' ' : mapped;
}

// The text as the decoding reads it, and whether it holds the bytes that the
// anchor and e-mail searches start from: learnt in the same pass, it spares a
// page with neither two more passes that would find nothing.
struct Flat_Text {
    std::string text;
    bool less_than = false;
    bool at_sign = false;
};

struct Bytes_Seen {
    unsigned char less_than = 0;
    unsigned char at_sign = 0;
};

// Line breaks, tabs and backspaces become blanks and "\" becomes "/": the same
// as replacing each in turn with Replace_String_In_String, in one pass over a
// text that may be a whole copied page. Fixed-size blocks let the compiler turn
// the loop into vector instructions, as wide as the processor has.
MARKSTOW_VECTOR_CLONES Bytes_Seen Flatten(const char* from, char* to, std::size_t size) {
    constexpr std::size_t Block = 64;
    // Kept byte by byte across the blocks and folded once at the end, as
    // folding a vector into one byte costs more than the block itself.
    unsigned char less_than[Block] = {}, at_sign[Block] = {};
    std::size_t i = 0;
    for (; i + Block <= size; i += Block) {
        char block[Block];
        std::memcpy(block, from + i, Block);
        for (std::size_t j = 0; j < Block; ++j) {
            less_than[j] |= static_cast<unsigned char>(block[j] == '<');
            at_sign[j] |= static_cast<unsigned char>(block[j] == '@');
            block[j] = Flat_Char(block[j]);
        }
        std::memcpy(to + i, block, Block);
    }
    for (std::size_t j = 0; i < size; ++i, ++j) {
        less_than[j] |= static_cast<unsigned char>(from[i] == '<');
        at_sign[j] |= static_cast<unsigned char>(from[i] == '@');
        to[i] = Flat_Char(from[i]);
    }
    Bytes_Seen seen;
    for (std::size_t j = 0; j < Block; ++j) {
        seen.less_than |= less_than[j];
        seen.at_sign |= at_sign[j];
    }
    return seen;
}

// Flattened a piece at a time through a small buffer and appended, so the page
// is read once and written once.
Flat_Text Flattened(std::string_view text) {
    constexpr std::size_t Piece = 4096;
    Flat_Text flat;
    flat.text.reserve(text.size());
    char piece[Piece];
    for (std::size_t at = 0; at < text.size(); at += Piece) {
        const std::size_t size = std::min(Piece, text.size() - at);
        const Bytes_Seen seen = Flatten(text.data() + at, piece, size);
        flat.less_than = flat.less_than || seen.less_than != 0;
        flat.at_sign = flat.at_sign || seen.at_sign != 0;
        flat.text.append(piece, size);
    }
    return flat;
}

// The same, in the text's own buffer: a large text read only to be decoded is
// not copied.
Flat_Text Flattened_In_Place(std::string&& text) {
    Flat_Text flat;
    flat.text = std::move(text);
    const std::size_t bom = flat.text.size() - core::Without_Utf8_Bom(flat.text).size();
    const Bytes_Seen seen = Flatten(flat.text.data() + bom, flat.text.data() + bom, flat.text.size() - bom);
    flat.less_than = seen.less_than != 0;
    flat.at_sign = seen.at_sign != 0;
    flat.text.erase(0, bom);
    return flat;
}

void Trim_In_Place(std::string& text) {
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(last + 1);
    text.erase(0, text.find_first_not_of(' '));
}

// The ZivezadIvevu guesses, in order, for a text in which no URL was found;
// has_at_sign says whether it holds an "@" at all.
std::optional<Found_URL> Guess_URL(const std::string& t, bool has_at_sign, const Resource_Tables& tables) {
    if (auto found = Intelligent_Decode(t, tables)) return found;
    // Located first: copying the rest of a text that holds no address is wasted.
    if (const URL_Span numeric = Locate_Numeric_URL(t); !core::Is_No_Value(numeric.URL)) {
        Found_URL found{"http://" + std::string(numeric.URL), std::string(numeric.Rest_Before)};
        found.Rest.append(numeric.Rest_After);
        return found;
    }
    if (!has_at_sign) return std::nullopt;  // spares copying the text
    if (Found_URL mail = Search_For_E_Mail_URL(t); !core::Is_No_Value(mail.URL)) {
        mail.URL.insert(0, "mailto:");
        return mail;
    }
    return std::nullopt;
}

// Turns text, which holds both parts of span, into the rest that span leaves
// when its URL is cut out: only the bytes after each cut move.
void Cut_Out(std::string& text, const URL_Span& span) {
    const auto offset = [&](std::string_view part) {
        return part.empty() ? 0 : static_cast<std::size_t>(part.data() - text.data());
    };
    const std::size_t before = offset(span.Rest_Before);
    const std::size_t before_end = before + span.Rest_Before.size();
    if (span.Rest_After.empty()) {
        text.erase(before_end);
    } else {
        const std::size_t after = offset(span.Rest_After);
        text.erase(after + span.Rest_After.size());
        text.erase(before_end, after - before_end);
    }
    text.erase(0, before);
}

// The first link as a reader takes it; a completed bare host or address is a
// guess, as ZivezadIvevu's are.
void Find_Modern(std::string& t, const Resource_Tables& tables, Decoded_Text& decoded) {
    const std::optional<Found_Link> link = Modern_Finder(tables.Resources).Find_First(t);
    if (!link) {
        decoded.Description = std::move(t);
        return;
    }
    decoded.URL = Link_URL(t, *link);
    decoded.Description = Text_Around(t, *link);
    decoded.URL_Altered = link->Kind != Link_Kind::Schemed;
}

Decoded_Text Decode_Flat(Flat_Text flat, const Resource_Tables& tables, bool use_zivezadivevu, URL_Finder finder) {
    Decoded_Text decoded;
    std::string& t = flat.text;

    if (auto anchor = flat.less_than ? Search_for_A_Tag(t) : std::nullopt) {
        decoded.URL = std::move(anchor->URL);
        decoded.Name = std::move(anchor->Name);
        decoded.Description = std::move(anchor->Description);
    } else if (finder == URL_Finder::Modern) {
        Find_Modern(t, tables, decoded);
    } else if (const URL_Span span = Locate_URL(t, tables.Resources); !core::Is_No_Value(span.URL)) {
        decoded.URL = std::string(span.URL);
        Cut_Out(t, span);
        decoded.Description = std::move(t);
    } else if (auto guessed = use_zivezadivevu ? Guess_URL(t, flat.at_sign, tables) : std::nullopt) {
        decoded.URL = std::move(guessed->URL);
        decoded.Description = std::move(guessed->Rest);
        decoded.URL_Altered = true;
    } else {
        decoded.URL = std::string(span.URL);
        Cut_Out(t, span);
        decoded.Description = std::move(t);
    }

    Reformat_Url(decoded.URL, use_zivezadivevu, decoded.URL_Altered);
    Trim_In_Place(decoded.Description);
    return decoded;
}

}  // namespace

Decoded_Text Clipboard_Decode(std::string_view text, const Resource_Tables& tables, bool use_zivezadivevu,
                              URL_Finder finder) {
    // Text saved by an editor or piped from a file may open with a UTF-8 byte
    // order mark; it is no part of what was copied, and left in it would be
    // glued to the front of a URL or description.
    return Decode_Flat(Flattened(core::Without_Utf8_Bom(text)), tables, use_zivezadivevu, finder);
}

Decoded_Text Clipboard_Decode_Owned(std::string&& text, const Resource_Tables& tables, bool use_zivezadivevu,
                                    URL_Finder finder) {
    return Decode_Flat(Flattened_In_Place(std::move(text)), tables, use_zivezadivevu, finder);
}

void Fold_Name_Into_Description(Decoded_Text& decoded, int format_flags, bool name_description_split) {
    if ((format_flags & Flag_Separate_Name) != 0 && name_description_split) return;
    if (decoded.Name > " ") decoded.Description = decoded.Name + decoded.Description;
}

}  // namespace capture
