#pragma once

#include <optional>
#include <string_view>

#include "capture/resource_tables.h"
#include "capture/url_search.h"

namespace capture {

// Guesses a URL in text that has none written as one: a listed scheme word
// without its colon gets one (the first scheme in list order that occurs
// exactly once, even inside a longer word); failing that, the first listed host
// prefix ("www.") gets its scheme text put before it. Nothing when neither
// yields a URL. A result always counts as altered by ZivezadIvevu.
std::optional<Found_URL> Intelligent_Decode(std::string_view text, const Resource_Tables& tables);

}  // namespace capture
