/*
 * Runs the decoder over many generated texts and checks properties that must hold for any input.
 * It then checks the one-pass guessing and numeric-address searches against the versions in
 * namespace plain, which search once per scheme and per prefix and step through the bytes. Inputs
 * come from Input_Maker, whose fixed seed gives every run the same texts. Inputs() scales the
 * count from Full_Inputs, and the two comparison tests take a quarter of it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "capture/clipboard_decode.h"
#include "capture/url_search.h"
#include "capture/zivezadivevu.h"
#include "core/text.h"
#include "tests/capture/first_run_tables.h"
#include "tests/capture/fuzz_inputs.h"
#include "tests/support/property_size.h"

namespace {

// At full size a million inputs in the builds the tests normally run in (an
// unoptimised build takes a tenth of them); the quick size takes a fiftieth.
#ifdef NDEBUG
constexpr int Full_Inputs = 1'000'000;
#else
constexpr int Full_Inputs = 100'000;
#endif
int Inputs() { return test_support::Property_Cases(Full_Inputs, Full_Inputs / 50); }

// Bytes a URL may not end with: sentence punctuation and opening brackets, but not a closing
// bracket, so "Foo_(bar)" keeps its final parenthesis.
bool Is_Trailing_Junk(char c) {
    return c == '.' || c == ',' || c == '(' || c == '[' || c == '{' || c == '}' || c == '\'' || c == '?';
}

// Bytes a URL may not start with: any bracket, a single quote or a question mark.
bool Is_Leading_Junk(char c) {
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == '\'' || c == '?';
}

// What every decoding must give, whatever the text.
void Check(const std::string& text, const capture::Decoded_Text& decoded, bool use_zivezadivevu) {
    const std::string& url = decoded.URL;
    // No URL may hold a blank, an angle bracket or a double quote, however it was found.
    ASSERT_EQ(url.find_first_of(" <>\""), std::string::npos) << "URL " << url << " from " << text;
    if (!url.empty()) {
        ASSERT_FALSE(Is_Leading_Junk(url.front())) << url << " from " << text;
        ASSERT_FALSE(Is_Trailing_Junk(url.back())) << url << " from " << text;
        // A "<URL:...>" wrapper, as in one of the seed texts, must not be left on the URL.
        ASSERT_FALSE(core::Starts_With_Ignoring_Case(url, "URL:")) << url << " from " << text;
    }
    const std::string& description = decoded.Description;
    // Every description must be trimmed at both ends.
    ASSERT_TRUE(description.empty() || (description.front() != ' ' && description.back() != ' '))
        << "description \"" << description << "\" from " << text;
    // With the third argument false the decoder must never report an altered URL.
    if (!use_zivezadivevu) {
        ASSERT_FALSE(decoded.URL_Altered) << text;
    }
    // A name may only be split out when the text holds a <DD>, in upper or lower case.
    if (!decoded.Name.empty()) {
        ASSERT_NE(core::Find_Ignoring_Case(text, "<DD>"), std::string::npos) << text;
    }
}

TEST(Clipboard_Decode, SurvivesRandomAndMutatedTexts) {
    const auto tables = test_support::First_Run_Tables();
    test_support::Input_Maker maker;
    const int inputs = Inputs();
    for (int i = 0; i < inputs; ++i) {
        const std::string text = maker.Next();
        for (const bool on : {false, true}) {
            Check(text, capture::Clipboard_Decode(text, tables, on), on);
            // An ASSERT inside Check returns only from Check, so the test asks whether a fatal
            // failure happened and stops, instead of failing again on every later input.
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// The guesses as first written, one search per scheme and per prefix and the
// numeric address a byte at a time, kept to show that the one-pass versions
// give the same results.
namespace plain {

constexpr auto npos = std::string_view::npos;

// Gives a result only if the text holds a colon and Search_For_URL finds something other than the
// no-value URL; a text without a colon never reaches the search.
std::optional<capture::Found_URL> Found_If_Any(std::string_view text, const std::vector<std::string>& resources) {
    if (core::Find_Byte(text, ':') == npos) return std::nullopt;
    capture::Found_URL found = capture::Search_For_URL(text, resources);
    if (core::Is_No_Value(found.URL)) return std::nullopt;
    return found;
}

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

std::optional<std::string> Complete_Prefix(std::string_view text, const capture::Resource_Tables& tables) {
    for (std::size_t i = 0; i < tables.Resource_Prefix.size() && i < tables.Resource_Alias.size(); ++i) {
        const std::size_t at = core::Find_Ignoring_Case(text, tables.Resource_Prefix[i]);
        if (at == npos) continue;
        std::string completed(text);
        completed.insert(at, tables.Resource_Alias[i]);
        return completed;
    }
    return std::nullopt;
}

// First tries the trimmed text with its scheme repaired, then the untrimmed text with a prefix
// completed; each step passes its input on unchanged when it has nothing to repair or complete.
std::optional<capture::Found_URL> Intelligent_Decode(std::string_view text, const capture::Resource_Tables& tables) {
    const std::string_view trimmed = core::Trimmed_Blanks(text);
    const std::optional<std::string> repaired = Repair_Scheme(trimmed, tables.Resources);
    if (auto found = Found_If_Any(repaired ? *repaired : trimmed, tables.Resources)) return found;
    const std::optional<std::string> completed = Complete_Prefix(text, tables);
    return Found_If_Any(completed ? *completed : text, tables.Resources);
}

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

capture::Found_URL Search_For_Numeric_URL(std::string_view text) {
    capture::Found_URL found;
    const std::string_view t = core::Trimmed_Blanks(text);
    std::size_t start = 0, length = 0;
    int digits = 1, dots = 0;
    // Drops the current run; the byte that broke it is not taken as the start of a new one, so a
    // new run begins at the next digit.
    const auto reset = [&] { start = 0, length = 0, digits = 0, dots = 0; };
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (length == 0) {
            if (Is_Digit(c)) {
                start = i, length = 1, digits = 1;
            } else {
                reset();
            }
        } else if (c == '.') {
            // A dot is refused after the third one, or after a group with no digits, as in "1..2".
            if (dots == 3 || digits == 0 || digits > 3) {
                reset();
            } else {
                ++dots, digits = 0, ++length;
            }
        } else if (Is_Digit(c)) {
            // A fourth digit in one group ends the run.
            if (digits == 3) {
                reset();
            } else {
                ++length, ++digits;
            }
        } else if (dots != 3 || digits == 0 || digits > 3) {
            reset();
        } else {
            break;
        }
    }
    // A run cut off by the end of the text still counts if it is whole. When no address is found,
    // Rest is the trimmed text and URL keeps its default value.
    if (length == 0 || dots != 3 || digits == 0 || digits > 3) {
        found.Rest = std::string(t);
        return found;
    }
    found.URL = std::string(t.substr(start, length));
    found.Rest = std::string(t.substr(0, start)) + std::string(t.substr(start + length));
    return found;
}

}  // namespace plain

// Tables a user may have edited: an empty scheme and prefix, a blank inside or
// around an entry, the same scheme twice, a prefix without an alias.
capture::Resource_Tables Odd_Tables() {
    capture::Resource_Tables tables;
    tables.Resources = {"", "http", "a b", " x", "ftp", "FTP", "s", "news "};
    tables.Resource_Prefix = {"www.", "zz ", "", "q"};
    // With three aliases for four prefixes, only the first three prefixes can take part in a
    // prefix completion.
    tables.Resource_Alias = {"http://", "z://", "e://"};
    return tables;
}

// Both versions must agree on whether there is a guess at all, and when there is, on the URL and
// on the rest of the text.
void Expect_Same_Guess(const std::string& text, const capture::Resource_Tables& tables) {
    const auto guessed = capture::Intelligent_Decode(text, tables);
    const auto expected = plain::Intelligent_Decode(text, tables);
    ASSERT_EQ(guessed.has_value(), expected.has_value()) << text;
    if (!guessed) return;
    ASSERT_EQ(guessed->URL, expected->URL) << text;
    ASSERT_EQ(guessed->Rest, expected->Rest) << text;
}

TEST(Intelligent_Decode, GivesWhatTheSearchesOneByOneGive) {
    const std::vector<capture::Resource_Tables> tables{test_support::First_Run_Tables(), Odd_Tables()};
    test_support::Input_Maker maker;
    const int inputs = Inputs() / 4;
    for (int i = 0; i < inputs; ++i) {
        const std::string text = maker.Next();
        for (const auto& table : tables) {
            Expect_Same_Guess(text, table);
            // The blank-padded copy makes the trimmed and untrimmed texts differ. This matters
            // because plain::Intelligent_Decode repairs the scheme in the trimmed text but
            // completes prefixes in the untrimmed one.
            Expect_Same_Guess("  " + text + " ", table);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(Search_For_Numeric_URL, GivesWhatTheByteLoopGives) {
    test_support::Input_Maker maker;
    std::mt19937_64 random(3);
    // Digits outweigh dots ten to two, and the blanks and the x end a run.
    const std::string digits_and_dots = "0123456789..  x";
    const int inputs = Inputs() / 4;
    for (int i = 0; i < inputs; ++i) {
        std::string text = maker.Next();
        // Runs of digits and dots, where the address rules do all their work.
        for (std::size_t length = random() % 24; length > 0; --length)
            text.insert(random() % (text.size() + 1), 1, digits_and_dots[random() % digits_and_dots.size()]);
        const capture::Found_URL found = capture::Search_For_Numeric_URL(text);
        const capture::Found_URL expected = plain::Search_For_Numeric_URL(text);
        ASSERT_EQ(found.URL, expected.URL) << text;
        ASSERT_EQ(found.Rest, expected.Rest) << text;
    }
}

}  // namespace
