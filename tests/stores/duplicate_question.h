#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs.h"

namespace test_support {

// Every store asks the same way when the bookmark is already there; only the
// text, which shows what was found, is its own.
inline void Expect_Duplicate_Question(const platform::Message& asked, const std::string& text) {
    EXPECT_EQ(asked.text, text);
    EXPECT_EQ(asked.title, "Duplicate URL Check");
    EXPECT_EQ(asked.buttons, platform::Buttons::Yes_No);
    EXPECT_EQ(asked.icon, platform::Icon::Exclamation);
    EXPECT_EQ(asked.help_context, 3380);
}

}  // namespace test_support
