#include "capture/clipboard_decode.h"
#include "capture/format_flags.h"

#include <cstring>

#include "capture/reformat_url.h"
#include "capture/url_search.h"
#include "capture/url_span.h"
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

// Line breaks, tabs and backspaces become blanks and "\" becomes "/": the same
// as replacing each in turn with Replace_String_In_String, in one pass over a
// text that may be a whole copied page. Fixed-size blocks in a local buffer let
// the compiler turn the loop into vector instructions even at -O2.
std::string Flattened(std::string_view text) {
    constexpr std::size_t Block = 32;
    std::string flat(text);
    char* const data = flat.data();
    const std::size_t size = flat.size();
    std::size_t i = 0;
    for (; i + Block <= size; i += Block) {
        char block[Block];
        std::memcpy(block, data + i, Block);
        for (char& c : block) c = Flat_Char(c);
        std::memcpy(data + i, block, Block);
    }
    for (; i < size; ++i) data[i] = Flat_Char(data[i]);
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

// The ZivezadIvevu guesses, in order, for a text in which no URL was found.
std::optional<Found_URL> Guess_URL(const std::string& t, const Resource_Tables& tables) {
    if (auto found = Intelligent_Decode(t, tables)) return found;
    if (Found_URL numeric = Search_For_Numeric_URL(t); !core::Is_No_Value(numeric.URL)) {
        numeric.URL.insert(0, "http://");
        return numeric;
    }
    if (core::Find_Byte(t, '@') == std::string::npos) return std::nullopt;  // spares copying the text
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

}  // namespace

Decoded_Text Clipboard_Decode(std::string_view text, const Resource_Tables& tables, bool use_zivezadivevu) {
    // Text saved by an editor or piped from a file may open with a UTF-8 byte
    // order mark; it is no part of what was copied, and left in it would be
    // glued to the front of a URL or description.
    text = core::Without_Utf8_Bom(text);
    Decoded_Text decoded;
    std::string t = Flattened(text);

    if (auto anchor = Search_for_A_Tag(t)) {
        decoded.URL = std::move(anchor->URL);
        decoded.Name = std::move(anchor->Name);
        decoded.Description = std::move(anchor->Description);
    } else if (const URL_Span span = Locate_URL(t, tables.Resources); !core::Is_No_Value(span.URL)) {
        decoded.URL = std::string(span.URL);
        Cut_Out(t, span);
        decoded.Description = std::move(t);
    } else if (auto guessed = use_zivezadivevu ? Guess_URL(t, tables) : std::nullopt) {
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

void Fold_Name_Into_Description(Decoded_Text& decoded, int format_flags, bool name_description_split) {
    if ((format_flags & Flag_Separate_Name) != 0 && name_description_split) return;
    if (decoded.Name > " ") decoded.Description = decoded.Name + decoded.Description;
}

}  // namespace capture
