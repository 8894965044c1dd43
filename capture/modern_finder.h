#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/pattern_scan.h"

namespace capture {

// What kind of link a reader saw, which decides what is put in front of it.
enum class Link_Kind {
    Schemed,            // "https://...", "mailto:...", "news:..." as written
    Protocol_Relative,  // "//host/..."; "http:" goes in front
    Bare_Host,          // "example.com/docs", "www.x.org", "192.168.1.1"; "http://" goes in front
    E_Mail,             // "name@example.com"; "mailto:" goes in front
};

// A link found in a text, as byte offsets into that text.
struct Found_Link {
    Link_Kind Kind = Link_Kind::Schemed;
    std::size_t Start = 0;  // the link itself: [Start, End)
    std::size_t End = 0;
    // What leaves the text with the link: its Markdown or angle-bracket wrapping
    // and the punctuation that closes it. [Cut_Start, Cut_End)
    std::size_t Cut_Start = 0;
    std::size_t Cut_End = 0;
    // The text of a Markdown "[text](url)" link, which stays in the rest; empty
    // when there is none.
    std::size_t Label_Start = 0;
    std::size_t Label_End = 0;
    // A bare dotted quad with neither port nor path ("4.4.4.4"): as often a
    // version number ("2.4.7.0") as an address, so it is the first link only
    // when the text holds no other.
    bool Weak = false;
};

// Finds links as today's text writes them: a URL with one of the given schemes,
// a "//host" link, a bare host whose last label is a top-level domain of the
// IANA list (or a dotted IPv4 address with a port or path: alone it reads as a
// version number), and an e-mail address. Each kind is
// taken where it starts; the earliest in the text comes first, whatever its
// kind. Punctuation a reader would not count goes: trailing ". , ; : ! ? *",
// an unpaired closing bracket or quote, the "<...>" and "[text](...)" wrappings.
// A colon alone ("Note:", "10:30") is never a link. Time is linear in the text.
class Modern_Finder {
public:
    // An empty scheme is ignored; "mailto" checks for an address after it.
    explicit Modern_Finder(const std::vector<std::string>& schemes);

    // The first link in text, if any.
    std::optional<Found_Link> Find_First(std::string_view text) const;

    // Every link in text, in order, none overlapping another.
    std::vector<Found_Link> Find_All(std::string_view text) const;

    // What must follow a scheme's ":": "//" and a host (the schemes of the web
    // and their kin), an e-mail address ("mailto"), or anything ("news", "mid",
    // a scheme the user added).
    enum class Scheme_Form { Authority, Address, Opaque };
    struct Scheme {
        std::string Text;  // with its ":"
        Scheme_Form Form = Scheme_Form::Opaque;
        bool Empty_Host = false;  // "file:///path"
    };

private:
    template <class On_Link>
    void Scan(std::string_view text, On_Link&& on_link) const;

    std::vector<Scheme> schemes_;
    Pattern_Set patterns_;
};

// The URL the link stands for: its text, with "http://", "http:" or "mailto:"
// in front as its kind needs.
std::string Link_URL(std::string_view text, const Found_Link& link);

// The text without the link and its wrapping: a Markdown link's text stays in
// its place, and one of the blanks around the cut goes. Not trimmed.
std::string Text_Around(std::string_view text, const Found_Link& link);

// Whether label is a top-level domain of the IANA list, ignoring ASCII case.
bool Is_Registered_Tld(std::string_view label);

}  // namespace capture
