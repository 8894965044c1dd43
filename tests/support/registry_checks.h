#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/registry.h"

namespace test_support {

// Expects the value `name` of the HKEY_CURRENT_USER key to hold that type and
// text; works for anything that answers Query as a registry does.
template <class Registry>
void Expect_Text(const Registry& registry, const std::string& key, const std::string& name,
                 platform::Registry_Type type, const std::string& text) {
    const auto value = registry.Query(platform::Registry_Root::Current_User, key, name);
    ASSERT_TRUE(value) << key << " / " << name;
    EXPECT_EQ(value->type, type) << name;
    EXPECT_EQ(value->text, text) << name;
}

}  // namespace test_support
