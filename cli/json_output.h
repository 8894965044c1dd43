#pragma once

#include <nlohmann/json.hpp>

#include <ostream>

namespace cli {

// One JSON document on a line of its own. JSON text is UTF-8: a byte that is
// not (a Latin-1 name in an old file) is shown as U+FFFD rather than ending the
// command after its work is done.
inline void Print_Json(std::ostream& out, const nlohmann::json& document) {
    out << document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace cli
