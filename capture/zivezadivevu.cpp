#include "capture/zivezadivevu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "capture/pattern_scan.h"
#include "core/text.h"

namespace capture {
namespace {

constexpr auto npos = std::string_view::npos;

// Without a colon Search_For_URL finds nothing; skipping it then saves copying
// what may be a whole page.
std::optional<Found_URL> Found_If_Any(std::string_view text, bool has_colon,
                                      const std::vector<std::string>& resources) {
    if (!has_colon) return std::nullopt;
    Found_URL found = Search_For_URL(text, resources);
    if (core::Is_No_Value(found.URL)) return std::nullopt;
    return found;
}

// Where the guesses can go, from one scan of the text instead of a search per
// scheme and prefix: for each listed scheme its first occurrence inside the
// trimmed text and whether another starts after that one's end; for each listed
// prefix its first occurrence anywhere; and whether the text holds a colon.
struct Guess_Sites {
    struct Scheme_Site {
        std::size_t first = npos;
        bool again = false;
    };
    std::vector<Scheme_Site> schemes;
    std::vector<std::size_t> prefixes;
    bool colon = false;
};

Guess_Sites Find_Guess_Sites(std::string_view text, std::string_view trimmed, const Resource_Tables& tables) {
    const std::vector<std::string>& schemes = tables.Resources;
    const std::size_t prefix_count = std::min(tables.Resource_Prefix.size(), tables.Resource_Alias.size());
    std::vector<std::string_view> patterns(schemes.begin(), schemes.end());
    patterns.insert(patterns.end(), tables.Resource_Prefix.begin(), tables.Resource_Prefix.begin() + prefix_count);
    const std::size_t colon = patterns.size();
    patterns.emplace_back(":");

    Guess_Sites sites;
    sites.schemes.resize(schemes.size());
    sites.prefixes.assign(prefix_count, npos);
    // An occurrence inside the trimmed text is one that lies wholly within it.
    const std::size_t lead = trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - text.data());
    const std::size_t trail = lead + trimmed.size();
    // Once every scheme occurs twice, every prefix once and a colon has shown,
    // nothing can change.
    std::size_t open = 0;
    for (const std::string_view pattern : patterns) open += pattern.empty() ? 0 : 1;
    Pattern_Set(patterns).Scan(text, [&](std::size_t pattern, std::size_t start) {
        if (pattern == colon) {
            if (!sites.colon) sites.colon = true, --open;
            return open > 0;
        }
        if (pattern >= schemes.size()) {
            std::size_t& first = sites.prefixes[pattern - schemes.size()];
            if (first == npos) first = start, --open;
            return open > 0;
        }
        const std::size_t length = schemes[pattern].size();
        if (start < lead || start + length > trail) return true;
        Guess_Sites::Scheme_Site& site = sites.schemes[pattern];
        if (site.first == npos) {
            site.first = start;
        } else if (!site.again && start >= site.first + length) {
            site.again = true, --open;
        }
        return open > 0;
    });
    return sites;
}

// The trimmed text with a colon after the first listed scheme that occurs in it
// exactly once (a later occurrence starting after the first one's end counts as
// a second); an empty scheme counts as found twice.
std::optional<std::string> Repair_Scheme(std::string_view text, std::string_view trimmed, const Guess_Sites& sites,
                                         const std::vector<std::string>& resources) {
    const std::size_t lead = trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - text.data());
    for (std::size_t j = 0; j < resources.size(); ++j) {
        const Guess_Sites::Scheme_Site& site = sites.schemes[j];
        if (resources[j].empty() || site.first == npos || site.again) continue;
        std::string repaired(trimmed);
        repaired.insert(site.first - lead + resources[j].size(), 1, ':');
        return repaired;
    }
    return std::nullopt;
}

// The text with the first listed prefix's scheme text put before it; an empty
// prefix is found at the start.
std::optional<std::string> Complete_Prefix(std::string_view text, const Guess_Sites& sites,
                                           const Resource_Tables& tables) {
    for (std::size_t i = 0; i < sites.prefixes.size(); ++i) {
        const std::size_t at = tables.Resource_Prefix[i].empty() ? 0 : sites.prefixes[i];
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
    const Guess_Sites sites = Find_Guess_Sites(text, trimmed, tables);
    const std::optional<std::string> repaired = Repair_Scheme(text, trimmed, sites, tables.Resources);
    // Trimming takes only blanks, so a colon in the text is one in the trimmed text.
    if (auto found = Found_If_Any(repaired ? *repaired : trimmed, repaired || sites.colon, tables.Resources))
        return found;
    // Prefix completion starts again from the text as given.
    const std::optional<std::string> completed = Complete_Prefix(text, sites, tables);
    // The search trims what it is given, so the text as given would fare as the
    // trimmed text just did.
    if (!repaired && !completed) return std::nullopt;
    // A completed text was copied anyway; its scheme text may bring the colon.
    const bool has_colon = sites.colon || (completed && core::Find_Byte(*completed, ':') != npos);
    return Found_If_Any(completed ? *completed : text, has_colon, tables.Resources);
}

}  // namespace capture
