/*
 * Checks that any file bytes come out as displayable text and that UTF-8 byte offsets convert to
 * UTF-16 code unit positions. Each table row pairs input bytes with the exact expected output.
 */
#include "core/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each rejected byte, whether a control or part of a malformed sequence, becomes one copy of this
// marker, so the five-byte overlong and surrogate row gives five.
const std::string Fffd = "\xEF\xBF\xBD";

TEST(Displayable, ShowsEveryFileAsText) {
    const struct {
        const char* name;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"ascii", "<A HREF=\"http://a.b/\">x</A>", "<A HREF=\"http://a.b/\">x</A>"},
        {"line ends", "a\r\nb\rc\nd\r", "a\nb\nc\nd\n"},
        {"tab and form feed", "a\tb\fc", "a\tb\fc"},
        {"controls", std::string("a\0b\x01\x1b", 5), "a" + Fffd + "b" + Fffd + Fffd},
        {"utf-8 kept", "caf\xC3\xA9 \xF0\x9D\x84\x9E", "caf\xC3\xA9 \xF0\x9D\x84\x9E"},
        {"bad bytes", "a\xFF\xC3(b\xE2\x82", "a" + Fffd + Fffd + "(b" + Fffd + Fffd},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", Fffd + Fffd + Fffd + Fffd + Fffd},
        {"utf-8 bom", "\xEF\xBB\xBFwww.a.b", "www.a.b"},
        {"utf-16le bom", std::string("\xFF\xFEh\0i\0\r\0\n\0\xE9\0", 12), "hi\n\xC3\xA9"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(core::Displayable_Text(c.bytes), c.shown) << c.name;
}

TEST(Utf16Positions, CountsCodeUnitsNotBytes) {
    // "a" 1 byte, "é" 2 bytes, U+1D11E 4 bytes (a surrogate pair), "b".
    const std::string text =
        "a\xC3\xA9\xF0\x9D\x84\x9E"
        "b";
    // The conversion happens in place and keeps duplicates, so 3 and 3 both become 2. Offset 7
    // follows the four-byte character, which counts as two units, so it becomes 1 + 1 + 2 = 4.
    std::vector<std::size_t> offsets{0, 1, 3, 3, 7, 8};
    core::To_Utf16_Positions(text, offsets);
    EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 1, 2, 2, 4, 5}));
}

}  // namespace
