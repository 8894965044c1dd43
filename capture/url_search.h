#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

// A URL (or address) found in a text, and the text around it.
struct Found_URL {
    std::string URL;
    std::string Rest;
};

struct Found_Anchor {
    std::string URL;
    std::string Name;
    std::string Description;
};

// An HTML anchor: the address between the quotes of HREF="...", as it stands
// with its character references decoded; the anchor text, decoded and trimmed,
// is the Description, or the Name when a "<DD>" description follows the anchor.
// Nothing when the text holds no complete anchor.
std::optional<Found_Anchor> Search_for_A_Tag(std::string_view text);

// The blank-delimited word holding the first listed scheme followed by ":"
// (schemes tried in list order, the first that occurs wins), else the word
// holding the first colon; Rest is the trimmed text without it. URL is empty
// when the text has no colon. The URL may keep the blank that followed it.
Found_URL Search_For_URL(std::string_view text, const std::vector<std::string>& resources);

// The first run of four dot-joined groups of one to three digits.
Found_URL Search_For_Numeric_URL(std::string_view text);

// The blank-delimited word holding the first "@" (it may keep the blank that
// followed it).
Found_URL Search_For_E_Mail_URL(std::string_view text);

}  // namespace capture
