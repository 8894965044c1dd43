#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace capture {

// Where Search_For_URL finds the URL, as views into the text it was given: the
// rest is Rest_Before followed by Rest_After. Lets a caller that owns the text
// cut the URL out of it instead of copying what may be a whole page.
struct URL_Span {
    std::string_view URL;
    std::string_view Rest_Before;
    std::string_view Rest_After;
};

URL_Span Locate_URL(std::string_view text, const std::vector<std::string>& resources);

// Where Search_For_Numeric_URL finds its address; URL is empty when there is none.
URL_Span Locate_Numeric_URL(std::string_view text);

}  // namespace capture
