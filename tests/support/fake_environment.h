/*
 * Builds an environment lookup from a fixed map: the returned lambda owns its own copy and answers
 * nullopt for any name the map lacks.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/posix/environment.h"

namespace test_support {

// An environment holding exactly these variables.
inline platform::Environment Fake_Environment(std::map<std::string, std::string> variables) {
    return [variables](const std::string& name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

}  // namespace test_support
