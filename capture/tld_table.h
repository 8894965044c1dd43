#pragma once

#include <cstddef>
#include <string_view>

namespace capture {

// The top-level domains of the IANA list kept in data/tlds-alpha-by-domain.txt,
// lower case and sorted; the build generates the table from that file.
extern const std::string_view Tld_Names[];
extern const std::size_t Tld_Count;

}  // namespace capture
