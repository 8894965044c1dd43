#pragma once

#include <string>
#include <string_view>

#include "capture/resource_tables.h"

namespace capture {

// What a block of copied text proposes for a bookmark.
struct Decoded_Text {
    std::string URL;
    std::string Name;          // only from an anchor followed by a "<DD>" description
    std::string Description;   // trimmed
    bool URL_Altered = false;  // a ZivezadIvevu guess produced or changed URL
};

// Which rules find the URL in a text that holds no HTML anchor.
enum class URL_Finder {
    Classic,  // a listed scheme or any colon, then the ZivezadIvevu guesses
    Modern,   // the first link as a reader takes it today (capture/modern_finder.h)
};

// Finds the URL, name and description in any text: an HTML anchor first; then,
// with the Classic finder, a listed scheme or any colon; then, only when the
// text has no colon and use_zivezadivevu is on, a scheme word or host prefix, a
// dotted numeric address ("http://" put before it) and an e-mail address
// ("mailto:" put before it). The Modern finder takes the first link of the
// text instead, whatever use_zivezadivevu says; a bare host or address it
// completes is marked URL_Altered, and the text of a Markdown link stays in the
// description. The URL is cleaned by Reformat_Url. Any bytes are accepted; time
// is linear in the text's length. Nothing found gives an empty URL and the
// trimmed text as the description.
Decoded_Text Clipboard_Decode(std::string_view text, const Resource_Tables& tables, bool use_zivezadivevu,
                              URL_Finder finder = URL_Finder::Classic);

// The same for a text the caller no longer needs: it is decoded in its own
// buffer and becomes the description, so a text of megabytes is never copied.
Decoded_Text Clipboard_Decode_Owned(std::string&& text, const Resource_Tables& tables, bool use_zivezadivevu,
                                    URL_Finder finder = URL_Finder::Classic);

// The entry boxes show the name in front of the description (no separator)
// unless the current store keeps a separate name (format flag 2) and the option
// "Netscape Name Description Split" is on.
void Fold_Name_Into_Description(Decoded_Text& decoded, int format_flags, bool name_description_split);

}  // namespace capture
