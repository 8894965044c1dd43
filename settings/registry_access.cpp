/*
 * Reads a registry value as text and writes strings or 32-bit numbers through platform::Registry.
 * Each write runs inside Write_Or_Fail, so any core::Run_Error it raises leaves as an
 * Err_Registry_Write error.
 */
#include "settings/registry_access.h"

#include "core/run_error.h"
#include "core/text.h"

namespace settings {
namespace {

template <class Write>
void Write_Or_Fail(Write&& write) {
    try {
        write();
    } catch (const core::Run_Error& e) {
        // An error already numbered Err_Registry_Write is rethrown unchanged; any other Run_Error
        // keeps its detail under that number. Exceptions of other types are not caught here.
        if (e.Number() == core::Err_Registry_Write) throw;
        throw core::Run_Error::Numbered(core::Err_Registry_Write, e.Detail());
    }
}

}  // namespace

std::string Get_Registry_String(const platform::Registry& registry, platform::Registry_Root root,
                                const std::string& sub_key, const std::string& value_name,
                                const std::optional<std::string>& default_value) {
    // With no default the fallback is empty text, and it serves both a missing value and any type
    // other than the two string kinds.
    const std::string fallback = default_value.value_or(std::string());
    const auto value = registry.Query(root, sub_key, value_name);
    if (!value) return fallback;
    switch (value->type) {
    case platform::Registry_Type::String: return value->text;
    case platform::Registry_Type::Expandable_String: {
        const std::string expanded = registry.Expand(value->text);
        // When expansion gives empty text, the raw text comes back untrimmed; a plain String value
        // is not trimmed either.
        return expanded.empty() ? value->text : core::Trim_Blanks(expanded);
    }
    default: return fallback;
    }
}

void Set_Registry_String(platform::Registry& registry, platform::Registry_Root root, const std::string& sub_key,
                         const std::string& value_name, const std::string& text) {
    Write_Or_Fail([&] { registry.Set_String(root, sub_key, value_name, text); });
}

void Set_Registry_Number(platform::Registry& registry, platform::Registry_Root root, const std::string& sub_key,
                         const std::string& value_name, std::uint32_t number) {
    Write_Or_Fail([&] { registry.Set_Number(root, sub_key, value_name, number); });
}

}  // namespace settings
