#include "stores/netscape_format.h"

#include <algorithm>

#include "core/encodings.h"
#include "core/text.h"
#include "stores/format_check.h"
#include "stores/netscape_charset.h"

namespace stores {
namespace {

constexpr std::string_view Blanks = " \t\r\n\f";

bool Is_Blank(char c) { return Blanks.find(c) != std::string_view::npos; }

bool Is_Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when the '<' at `at` opens markup, not text: a tag, an end tag, a
// comment, a declaration or a processing instruction.
bool Opens_Markup(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size()) return false;
    const char next = text[at + 1];
    return Is_Letter(next) || next == '/' || next == '!' || next == '?';
}

bool Is_Comment(std::string_view markup) { return markup.substr(0, 4) == "<!--"; }

// Where the markup opening at `at` ends: after its "-->" or its '>', or at the
// end of the text for one cut off there.
std::size_t End_Of_Markup(std::string_view text, std::size_t at) {
    const bool comment = Is_Comment(text.substr(at));
    const std::size_t end = comment ? text.find("-->", at + 4) : text.find('>', at + 1);
    if (end == std::string_view::npos) return text.size();
    return end + (comment ? 3 : 1);
}

// Removes `word` from the front of the text, ignoring case; false when it is not there.
bool Take(std::string_view& text, std::string_view word) {
    if (!core::Starts_With_Ignoring_Case(text, word)) return false;
    text.remove_prefix(word.size());
    return true;
}

std::size_t Skip_Blanks(std::string_view& text) {
    const std::size_t blanks = std::min(text.find_first_not_of(Blanks), text.size());
    text.remove_prefix(blanks);
    return blanks;
}

// "<!DOCTYPE NETSCAPE-Bookmark-file-1>" in any case and with any blanks between its words.
bool Is_Doctype(std::string_view markup) {
    if (!Take(markup, "<!DOCTYPE") || Skip_Blanks(markup) == 0 || !Take(markup, "NETSCAPE-Bookmark-file-1"))
        return false;
    Skip_Blanks(markup);
    return markup == ">";
}

// True when the doctype comes before any text: browsers find it after tags
// (Internet Explorer for the Mac writes <HTML> first), comments and blanks.
bool Doctype_Leads(std::string_view text) {
    for (std::size_t at = text.find_first_not_of(Blanks); at != std::string_view::npos && Opens_Markup(text, at);
         at = text.find_first_not_of(Blanks, at)) {
        const std::size_t end = End_Of_Markup(text, at);
        if (Is_Doctype(text.substr(at, end - at))) return true;
        at = end;
    }
    return false;
}

// The name of a tag, with the '/' of an end tag: "DL", "/DL", "A".
std::string_view Tag_Name(std::string_view tag) {
    std::size_t end = 1;
    if (end < tag.size() && tag[end] == '/') ++end;
    while (end < tag.size() && !Is_Blank(tag[end]) && tag[end] != '>' && tag[end] != '/') ++end;
    return tag.substr(1, end - 1);
}

// True when one of the tag's attributes is HREF.
bool Has_Href(std::string_view tag) {
    for (std::size_t at = core::Find_Ignoring_Case(tag, "HREF"); at != std::string_view::npos;
         at = core::Find_Ignoring_Case(tag, "HREF", at + 4)) {
        std::string_view rest = tag.substr(at + 4);
        Skip_Blanks(rest);
        if (Is_Blank(tag[at - 1]) && !rest.empty() && rest.front() == '=') return true;
    }
    return false;
}

// True when the text lists bookmarks the way browsers write them: inside a
// <DL>, a <DT> followed (after blanks only) by an anchor with an HREF or a
// folder's <H3>. A definition list of words, or a page of <ul> links, is none.
bool Lists_Bookmarks(std::string_view text) {
    int open_lists = 0;
    bool item_waits = false;     // a <DT> inside a list, before its first tag
    std::size_t after_item = 0;  // where the text after that <DT> starts
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        if (!Opens_Markup(text, at)) {
            ++at;
            continue;
        }
        const std::size_t end = End_Of_Markup(text, at);
        const std::string_view tag = text.substr(at, end - at);
        if (item_waits) {
            item_waits = false;
            const std::string_view between = text.substr(after_item, at - after_item);
            const std::string_view name = Tag_Name(tag);
            if (between.find_first_not_of(Blanks) == std::string_view::npos &&
                (core::Equal_Ignoring_Case(name, "H3") || (core::Equal_Ignoring_Case(name, "A") && Has_Href(tag))))
                return true;
        }
        if (!Is_Comment(tag)) {
            const std::string_view name = Tag_Name(tag);
            if (core::Equal_Ignoring_Case(name, "DL")) {
                ++open_lists;
            } else if (core::Equal_Ignoring_Case(name, "/DL")) {
                if (open_lists > 0) --open_lists;
            } else if (core::Equal_Ignoring_Case(name, "DT") && open_lists > 0) {
                item_waits = true;
                after_item = end;
            }
        }
        at = end;
    }
    return false;
}

}  // namespace

std::string Netscape_Format_Problem(std::string_view bytes) {
    const std::string kind = "Netscape bookmark file";
    if (std::string problem = Text_File_Problem(bytes, kind, Empty_File::Refused); !problem.empty()) return problem;
    const std::string_view text = core::Without_Utf8_Bom(bytes);
    if (!Doctype_Leads(text) && !Lists_Bookmarks(text))
        return "is not a " + kind + ": it does not start with " + std::string(Netscape_Doctype);
    return Charset_Problem(bytes);
}

}  // namespace stores
