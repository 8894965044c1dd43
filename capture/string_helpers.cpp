#include "capture/string_helpers.h"

#include "core/files.h"
#include "core/text.h"

namespace capture {
namespace {

bool Ends_With_Ignoring_Case(const std::string& text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    const std::size_t offset = text.size() - tail.size();
    for (std::size_t i = tail.size(); i-- > 0;)
        if (core::Lower_Ascii(text[offset + i]) != core::Lower_Ascii(tail[i])) return false;
    return true;
}

// A replacement shorter than find: the text is read once into an output that
// never holds an occurrence; when the output comes to end with find, find is
// taken off and the replacement is read next, before the rest of the text. The
// earliest occurrence is always the one found, exactly as restarting the search
// at the start would find it, and every replacement shortens the text, so the
// work is bounded by the text's length times find's.
void Replace_Shrinking(std::string& text, std::string_view find, std::string_view replacement) {
    const std::size_t first = core::Find_Ignoring_Case(text, find);
    if (first == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    out.append(text, 0, first);  // holds no occurrence: first is the earliest
    std::string pending;         // replacement bytes still to be read, last byte first
    std::size_t next = first;
    while (next < text.size() || !pending.empty()) {
        if (pending.empty()) {
            out.push_back(text[next++]);
        } else {
            out.push_back(pending.back());
            pending.pop_back();
        }
        if (Ends_With_Ignoring_Case(out, find)) {
            out.resize(out.size() - find.size());
            pending.append(replacement.rbegin(), replacement.rend());
        }
    }
    text.swap(out);
}

// A replacement at least as long as find: one pass, the search going on after
// each inserted replacement. A single character replaced by another cannot
// form a new occurrence with its neighbours, so for such pairs (the only ones
// of this kind the program uses) this equals restarting; a replacement that
// contains find would make restarting run for ever, and here ends.
void Replace_Forward(std::string& text, std::string_view find, std::string_view replacement) {
    std::size_t hit = core::Find_Ignoring_Case(text, find);
    if (hit == std::string::npos) return;
    if (find.size() == 1 && replacement.size() == 1) {
        for (; hit != std::string::npos; hit = core::Find_Ignoring_Case(text, find, hit + 1))
            text[hit] = replacement[0];
        return;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (; hit != std::string::npos; hit = core::Find_Ignoring_Case(text, find, from)) {
        out.append(text, from, hit - from);
        out.append(replacement);
        from = hit + find.size();
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

}  // namespace

void Replace_String_In_String(std::string& text, std::string_view find, std::string_view replacement) {
    if (find.empty() || find == replacement) return;
    if (replacement.size() < find.size())
        Replace_Shrinking(text, find, replacement);
    else
        Replace_Forward(text, find, replacement);
}

std::string PathNameExtract(std::string_view path) {
    std::size_t last = 0;
    const std::size_t slash = path.rfind('\\');
    if (slash != std::string_view::npos && slash >= 1) last = slash;
    return std::string(path.substr(0, last + 1));
}

std::string FileName_Extract(std::string& path) {
    path = core::File_Name_Of(path);
    return path;
}

}  // namespace capture
