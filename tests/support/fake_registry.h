/*
 * Keeps registry values in a map keyed by sub-key and value name, and ignores the root on every
 * call. Reads and writes match names without regard to case by scanning every entry, so the map's
 * case-sensitive order never decides a lookup. Each write goes through Fail_If_Asked first, so
 * setting fail_writes makes Set_String and Set_Number throw before anything changes.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "core/run_error.h"
#include "core/text.h"
#include "platform/registry.h"

namespace test_support {

// Registry values held in memory (keys and names ignoring case); writes fail on
// request the way a backend reports it.
class Fake_Registry : public platform::Registry {
public:
    using Key = std::pair<std::string, std::string>;

    // A key exists only if some value is stored directly under it; a parent whose values all sit
    // in deeper sub-keys reports false.
    bool Key_Exists(platform::Registry_Root, const std::string& sub_key) const override {
        for (const auto& [k, v] : values)
            if (core::Equal_Ignoring_Case(k.first, sub_key)) return true;
        return false;
    }
    std::optional<platform::Registry_Value> Query(platform::Registry_Root, const std::string& sub_key,
                                                  const std::string& name) const override {
        for (const auto& [k, v] : values)
            if (core::Equal_Ignoring_Case(k.first, sub_key) && core::Equal_Ignoring_Case(k.second, name)) return v;
        return std::nullopt;
    }
    std::vector<std::string> Sub_Keys(platform::Registry_Root, const std::string& sub_key) const override {
        std::vector<std::string> keys;
        // Children are found by a lowercased prefix ending in a backslash. For sub_key "Soft", a
        // stored "SOFT\App\X" gives the child "App", cut at the next backslash and spelled as
        // stored.
        const std::string prefix = core::Lower_Ascii(sub_key) + "\\";
        for (const auto& [k, v] : values) {
            const std::string lower = core::Lower_Ascii(k.first);
            if (lower.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string rest = k.first.substr(prefix.size());
            const std::string child = rest.substr(0, rest.find('\\'));
            bool seen = false;
            // A child already listed in another case is skipped, so the first spelling met in map
            // order is kept.
            for (const auto& existing : keys) seen = seen || core::Equal_Ignoring_Case(existing, child);
            if (!seen) keys.push_back(child);
        }
        return keys;
    }
    void Set_String(platform::Registry_Root, const std::string& sub_key, const std::string& name,
                    const std::string& text) override {
        Fail_If_Asked();
        Store(sub_key, name, {platform::Registry_Type::String, text, 0});
    }
    void Set_Number(platform::Registry_Root, const std::string& sub_key, const std::string& name,
                    std::uint32_t number) override {
        Fail_If_Asked();
        Store(sub_key, name, {platform::Registry_Type::Number, "", number});
    }
    // With no expand function set, the text comes back unchanged.
    std::string Expand(const std::string& text) const override { return expand ? expand(text) : text; }

    std::map<Key, platform::Registry_Value> values;
    std::function<std::string(const std::string&)> expand;
    bool fail_writes = false;

private:
    void Fail_If_Asked() const {
        if (fail_writes)
            throw core::Run_Error(core::Err_Registry_Write, "Error in saving to the Registry",
                                  "registry.reg: No space left on device");
    }
    // An entry that matches in any case is overwritten and keeps its stored spelling; only an
    // unmatched pair adds a new key.
    void Store(const std::string& sub_key, const std::string& name, platform::Registry_Value value) {
        for (auto& [k, v] : values)
            if (core::Equal_Ignoring_Case(k.first, sub_key) && core::Equal_Ignoring_Case(k.second, name)) {
                v = value;
                return;
            }
        values[{sub_key, name}] = value;
    }
};

}  // namespace test_support
