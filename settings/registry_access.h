#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace settings {

// Reading never fails: a missing key or value, or one of another type, gives the
// default (or empty text). An expandable string comes back expanded and trimmed.
std::string Get_Registry_String(const platform::Registry& registry, platform::Registry_Root root,
                                const std::string& sub_key, const std::string& value_name,
                                const std::optional<std::string>& default_value = std::nullopt);

// Writing creates the key when needed; a failure is error 1001
// "Error in saving to the Registry".
void Set_Registry_String(platform::Registry& registry, platform::Registry_Root root, const std::string& sub_key,
                         const std::string& value_name, const std::string& text);
void Set_Registry_Number(platform::Registry& registry, platform::Registry_Root root, const std::string& sub_key,
                         const std::string& value_name, std::uint32_t number);

}  // namespace settings
