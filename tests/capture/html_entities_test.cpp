/*
 * Checks capture::Decode_Html_Entities against pairs of input and expected output. Five named
 * entities and decimal or hexadecimal numeric references are replaced, once. Raw ampersands, other
 * entity names, unterminated or out-of-range references and control characters are left as
 * written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/html_entities.h"

namespace {

TEST(Decode_Html_Entities, Cases) {
    // The "&&amp;" case shows that a lone ampersand just before a reference is kept, while the
    // reference after it is still decoded.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"&lt;b&gt; &quot;x&quot; &apos;y&apos;", "<b> \"x\" 'y'"},
        {"it&#39;s &#x27;q&#X27;", "it's 'q'"},
        {"caf&#233;", "caf\xC3\xA9"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&amp;lt;", "&lt;"},              // decoded once
        {"a?b=1&c=2", "a?b=1&c=2"},        // a raw "&" stays
        {"&nbsp;&copy;", "&nbsp;&copy;"},  // not ours to decode
        {"&amp", "&amp"},                  // unterminated
        {"&&amp;", "&&"},
        {"&#0;&#xD800;&#1114112;&#;&#x;&#12a;", "&#0;&#xD800;&#1114112;&#;&#x;&#12a;"},
        {"line&#13;&#10;break&#9;&#127;", "line&#13;&#10;break&#9;&#127;"},  // control characters
        {"&verylongname;", "&verylongname;"},
        {"tail &", "tail &"},
        {"", ""},
    };
    // Streaming the input after each expectation makes a failure name the case it came from.
    for (const auto& [text, expected] : cases) EXPECT_EQ(capture::Decode_Html_Entities(text), expected) << text;
}

}  // namespace
