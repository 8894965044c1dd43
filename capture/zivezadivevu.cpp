#include "capture/zivezadivevu.h"

#include <string>

#include "core/text.h"

namespace capture {
namespace {

constexpr auto npos = std::string_view::npos;

std::optional<Found_URL> Found_If_Any(std::string_view text, const std::vector<std::string>& resources) {
    // Without a colon Search_For_URL finds nothing; skipping it then saves
    // copying what may be a whole page.
    if (core::Find_Byte(text, ':') == npos) return std::nullopt;
    Found_URL found = Search_For_URL(text, resources);
    if (core::Is_No_Value(found.URL)) return std::nullopt;
    return found;
}

// The text with a colon after the first listed scheme that occurs exactly once
// (a later occurrence starting after the first one's end counts as a second).
std::optional<std::string> Repair_Scheme(std::string_view text, const std::vector<std::string>& resources) {
    for (const std::string& scheme : resources) {
        const std::size_t at = core::Find_Ignoring_Case(text, scheme);
        if (at == npos) continue;
        if (core::Find_Ignoring_Case(text, scheme, at + scheme.size()) != npos) continue;
        std::string repaired(text);
        repaired.insert(at + scheme.size(), 1, ':');
        return repaired;
    }
    return std::nullopt;
}

// The text with the first listed prefix's scheme text put before it.
std::optional<std::string> Complete_Prefix(std::string_view text, const Resource_Tables& tables) {
    for (std::size_t i = 0; i < tables.Resource_Prefix.size() && i < tables.Resource_Alias.size(); ++i) {
        const std::size_t at = core::Find_Ignoring_Case(text, tables.Resource_Prefix[i]);
        if (at == npos) continue;
        std::string completed(text);
        completed.insert(at, tables.Resource_Alias[i]);
        return completed;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Found_URL> Intelligent_Decode(std::string_view text, const Resource_Tables& tables) {
    const std::string_view trimmed = core::Trimmed_Blanks(text);
    const std::optional<std::string> repaired = Repair_Scheme(trimmed, tables.Resources);
    if (auto found = Found_If_Any(repaired ? *repaired : trimmed, tables.Resources)) return found;
    // Prefix completion starts again from the text as given.
    const std::optional<std::string> completed = Complete_Prefix(text, tables);
    return Found_If_Any(completed ? *completed : text, tables.Resources);
}

}  // namespace capture
