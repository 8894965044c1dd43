/*
 * Tests for the text helpers that read bookmark and settings files. They cover strict whole-number
 * parsing, ASCII-only case-insensitive search from a start offset, trimming of spaces alone or of
 * spaces and tabs, detection of a file's line ending, and splitting text into lines that each keep
 * their own ending. Most tests are case tables, and each failure message names the input.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// The -7777 seed is overwritten only on success, and failure returns nullopt whatever was left in
// `number`.
std::optional<long long> Parsed(const std::string& text) {
    long long number = -7777;
    if (!core::Parse_Whole_Number(text, number)) return std::nullopt;
    return number;
}

// Only spaces around the number are trimmed, and a sign must touch the digits. The long long
// minimum parses, but 9223372036854775808, one past the maximum, is rejected as overflow. Hex,
// decimal points and exponents are all refused.
TEST(Parse_Whole_Number, OnlyWholeDecimalNumbersBetweenBlanks) {
    const std::vector<std::pair<std::string, std::optional<long long>>> cases = {
        {"12", 12},
        {"  -12  ", -12},
        {"+7", 7},
        {"007", 7},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"+ 1", std::nullopt},
        {"1 2", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"\t12", std::nullopt},  // only blanks are trimmed
        {"12\r", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Parsed(text), expected) << '"' << text << '"';
}

// An empty needle is found at `from` while `from` is at most the text's size, and at npos past it.
// Only ASCII letters fold, so the UTF-8 bytes of Ä and ä never match each other.
TEST(Find_Ignoring_Case, FoldsAsciiOnlyAndHonoursTheStart) {
    struct Case {
        std::string text, needle;
        std::size_t from, expected;
    };
    const auto npos = std::string_view::npos;
    const std::vector<Case> cases = {
        {"Top <DT><H3>News</H3>", "<h3>", 0, 8},
        {"abcABC", "abc", 1, 3},
        {"abcABC", "abc", 4, npos},
        {"abc", "", 3, 3},
        {"abc", "", 4, npos},
        {"ab", "abc", 0, npos},
        {"\xC3\x84rger", "\xC3\xA4rger", 0, npos},  // non-ASCII letters compare exactly
        {"\xC3\x84rger", "\xC3\x84RGER", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::Find_Ignoring_Case(c.text, c.needle, c.from), c.expected)
            << c.text << " / " << c.needle << " from " << c.from;
}

// Trim_Blanks removes spaces only and leaves tabs, while Trim_White removes both.
TEST(Trim_Blanks, RemovesBlanksButNotTabs) {
    EXPECT_EQ(core::Trim_Blanks("  a b  "), "a b");
    EXPECT_EQ(core::Trim_Blanks("\t a \t"), "\t a \t");
    EXPECT_EQ(core::Trim_Blanks("   "), "");
    EXPECT_EQ(core::Trim_White("\t a b \t"), "a b");
    EXPECT_EQ(core::Trim_White(" \t "), "");
}

// The first line end in the bytes decides. A CR is taken as CR when the next byte is not LF, even
// at the very end. Text with no line end gets the fallback, which defaults to CR LF.
TEST(Line_Ending_Of, FirstLineEndOrTheFallback) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\r\nb\nc\r", "\r\n"}, {"a\nb\r\n", "\n"},      {"a\rb\r\n", "\r"},
        {"last\r", "\r"},        {"no line end", "none"}, {"", "none"},
    };
    for (const auto& [bytes, ending] : cases)
        EXPECT_EQ(core::Line_Ending_Of(bytes, "none"), ending) << testing::PrintToString(bytes);
    EXPECT_EQ(core::Line_Ending_Of("one line"), "\r\n") << "a new file uses CR LF";
}

// CR LF is matched before a lone CR. The last line has an empty ending when it is unterminated,
// and empty input gives no lines at all.
TEST(Split_Lines, EachLineKeepsItsOwnEnding) {
    const auto lines = core::Split_Lines("a\r\nb\rc\n\r\nlast");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "\r\n"}, {"b", "\r"}, {"c", "\n"}, {"", "\r\n"}, {"last", ""}};
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].content, expected[i].first) << i;
        EXPECT_EQ(lines[i].ending, expected[i].second) << i;
    }
    EXPECT_EQ(core::Split_Lines("one\n").size(), 1u) << "no empty line after the last line end";
    EXPECT_TRUE(core::Split_Lines("").empty());
}

}  // namespace
