/*
 * Checks the capture string helpers against fixed cases and a reference model.
 * Replace_String_In_String is compared with Replace_By_Restarting case by case and on random
 * texts, and it is run on multi-megabyte inputs to show that it finishes. PathNameExtract and
 * FileName_Extract are checked on sample paths. For FileName_Extract the test checks both the
 * returned value and the string passed in, which the call rewrites in place.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "capture/string_helpers.h"
#include "core/text.h"

namespace {

using capture::FileName_Extract;
using capture::PathNameExtract;
using capture::Replace_String_In_String;

// The rule the program's callers were written against: replace the first
// occurrence, then search again from the start. Only used with pairs for which
// it ends.
std::string Replace_By_Restarting(std::string text, const std::string& find, const std::string& replacement) {
    // An empty find would match everywhere, and find == replacement would be found again after
    // every pass, so both return the text unchanged; this also matches the empty-find case
    // expected of the real function.
    if (find.empty() || find == replacement) return text;
    // Each pass searches from index 0 again, so a removal that joins two halves into a new match
    // is caught; e.g. "URURL:L:x" with "url:" first drops the inner "URL:" to give "URL:x", then
    // that to give "x".
    for (auto at = core::Find_Ignoring_Case(text, find); at != std::string::npos;
         at = core::Find_Ignoring_Case(text, find))
        text = text.substr(0, at) + replacement + text.substr(at + find.size());
    return text;
}

// One table row: name labels a failure, and expected is what text must become once
// Replace_String_In_String has changed it in place.
struct Replace_Case {
    const char* name;
    std::string text, find, replacement, expected;
};

TEST(Replace_String_In_String, Cases) {
    // The C++ literals double each backslash, so the fourth case is C:\\\\dir\\file with two
    // backslashes as find; joins collapse every run to one. The last four cases could not use the
    // restarting rule, since its search would find the inserted text again and never end; they
    // show that inserted text is not searched.
    const std::vector<Replace_Case> cases{
        {"both cases of the find text", "a href=x HREF=y", "href", " ", "a  =x  =y"},
        {"find equal to replacement", "a.b.c", ".", ".", "a.b.c"},
        {"empty find", "abc", "", "x", "abc"},
        {"run of backslashes becomes one", "C:\\\\\\\\dir\\\\file", "\\\\", "\\", "C:\\dir\\file"},
        {"question mark joins path and query", "http://x/p?a=1", "?", "", "http://x/pa=1"},
        {"line ends become blanks", "a\r\nb\r\n", "\r\n", " ", "a b "},
        {"at the very start and end", "xaxbx", "x", "", "ab"},
        {"ftp host repaired", "ftp:.example.com", "ftp:.", "ftp.", "ftp.example.com"},
        {"pairs of slashes removed", "a/////b", "//", "", "a/b"},
        {"removal joins a new occurrence", "URURL:L:x", "url:", "", "x"},
        {"joins ignoring case", "aABb", "ab", "", ""},
        {"no occurrence", "plain", "zz", "y", "plain"},
        {"longer replacement", "a b c", " ", "%20", "a%20b%20c"},
        {"replacement holds the find text", "a.b.", ".", "..", "a..b.."},
        {"replacement differs only in case", "abcab", "b", "B", "aBcaB"},
        {"replacement holds it in the middle", "xax", "a", "bab", "xbabx"},
    };
    // Each case works on its own copy, since the call changes its argument.
    for (const auto& c : cases) {
        std::string text = c.text;
        Replace_String_In_String(text, c.find, c.replacement);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

// Every pair the program replaces with, and pairs shaped like them, on random
// texts made of their own characters: the same result as restarting.
TEST(Replace_String_In_String, SameAsRestartingForCallersPairs) {
    // No replacement here contains its find text, even ignoring case, so Replace_By_Restarting
    // ends on all of them; joins still occur, as with "\\\\" to "\\", "//" to "", "aba" to "b" and
    // "abab" to "ab".
    const std::vector<std::pair<std::string, std::string>> pairs{
        {"\r", " "},   {"\n", " "},    {"\t", " "},    {"\b", " "},       {"\\", "/"}, {"href", " "},
        {"=", " "},    {"\"", " "},    {"url:", ""},   {"<", ""},         {"?", ""},   {",", ""},
        {"\r\n", " "}, {"|", ""},      {"\\\\", "\\"}, {"ftp:.", "ftp."}, {"//", ""},  {"ab", ""},
        {"aba", "b"},  {"abab", "ab"}, {"AB", "a"},    {"a", "b"}};
    // A fixed seed draws the same 300 texts per pair on every run, so a failure reproduces from
    // the printed text.
    std::mt19937 random(12345);
    for (const auto& [find, replacement] : pairs) {
        // Drawing from the pair's own characters plus "xAB" makes matches, near matches and case
        // variants common; e.g. for "ab" and "" the alphabet is "abxAB".
        std::string alphabet = find + replacement + "xAB";
        for (int round = 0; round < 300; ++round) {
            std::string text;
            // Lengths run from 0 to 23, so the empty text is drawn as well.
            const int length = static_cast<int>(random() % 24);
            for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
            std::string ours = text;
            Replace_String_In_String(ours, find, replacement);
            ASSERT_EQ(ours, Replace_By_Restarting(text, find, replacement))
                << "text \"" << text << "\" find \"" << find << "\" replacement \"" << replacement << "\"";
        }
    }
}

// Quadratic work or a restart loop would not finish on these.
TEST(Replace_String_In_String, LargeTextsFinish) {
    // Each pass of restarting removes one backslash and joins the rest, so that rule would need
    // almost four million passes; the result must be a single backslash.
    std::string backslashes(4'000'000, '\\');
    Replace_String_In_String(backslashes, "\\\\", "\\");
    EXPECT_EQ(backslashes, "\\");

    // Each "a" is replaced once: the inserted "aa" is not searched again, so the size doubles to
    // 4,000,000 instead of growing without end.
    std::string letters(2'000'000, 'a');
    Replace_String_In_String(letters, "a", "aa");
    EXPECT_EQ(letters.size(), 4'000'000u);

    // A case-insensitive search for "b" also matches each inserted "B", so this checks that
    // replaced text is skipped while every lower-case b is still reached.
    std::string mixed;
    for (int i = 0; i < 500'000; ++i) mixed += "Ab";
    Replace_String_In_String(mixed, "b", "B");
    EXPECT_EQ(mixed.find('b'), std::string::npos);
    EXPECT_EQ(mixed.size(), 1'000'000u);
}

// As the cases show, the result keeps everything up to and including the last backslash; with no
// backslash, as in "file.htm", it is the first character alone, and an empty path gives an empty
// result.
TEST(PathNameExtract, Cases) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"C:\\dir\\file.htm", "C:\\dir\\"},
        {"C:\\file.htm", "C:\\"},
        {"\\\\server\\share\\file.htm", "\\\\server\\share\\"},
        {"\\name", "\\"},
        {"file.htm", "f"},
        {"", ""},
        {"C:\\dir\\", "C:\\dir\\"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(PathNameExtract(path), expected) << path;
}

// The text after the last slash is both returned and written back into the argument; a trailing
// slash leaves an empty name, and a path with no slash is kept whole.
TEST(FileName_Extract, ReturnsAndLeavesTheLastComponent) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ftp://host/pub/file.zip", "file.zip"}, {"a/b/", ""}, {"plain", "plain"}, {"/top", "top"}, {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        std::string variable = path;
        EXPECT_EQ(FileName_Extract(variable), expected) << path;
        EXPECT_EQ(variable, expected) << path;
    }
}

}  // namespace
