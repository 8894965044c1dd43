#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "capture/resource_tables.h"

namespace capture {

// A painted stretch of a text, as byte offsets: [Start, End).
struct Text_Span {
    std::size_t Start = 0;
    std::size_t End = 0;

    bool operator==(const Text_Span& other) const { return Start == other.Start && End == other.End; }
};

// What the multiple-URL pane paints in a text: every scheme of the tables
// followed by ":" and every host prefix, from there to the next delimiter
// (blank, "<", ">", ";", "!", CR or LF), and every word holding "@" whole,
// matched ignoring ASCII case. The result is the union of those stretches:
// sorted, non-empty, neither overlapping nor touching. Linear in the text.
std::vector<Text_Span> Find_URL_Spans(std::string_view text, const Resource_Tables& tables);

}  // namespace capture
