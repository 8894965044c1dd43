/*
 * Checks that capture::Pattern_Set finds every case-insensitive occurrence of every pattern in a
 * text, and that each available Scan_Engine reports the same hits in the same order. Scanned
 * gathers the callback's reports as (start, pattern) pairs. Searched_One_By_One builds a reference
 * answer with core::Find_Ignoring_Case, and Engines lists the engines to run on this processor.
 * Expect_Same_Hits ties these together for the random test. The fixed cases compare against
 * hand-written sorted hit lists, and another test checks that a false return from the callback
 * ends the scan.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "capture/pattern_scan.h"
#include "core/text.h"

namespace {

using capture::Pattern_Set;
using capture::Scan_Engine;
using Hit = std::pair<std::size_t, std::size_t>;  // start, pattern

// The callback gets the pattern index before the start, but the pair is stored start first, so
// sorting orders hits by position and then by pattern.
std::vector<Hit> Scanned(const Pattern_Set& set, std::string_view text, Scan_Engine engine) {
    std::vector<Hit> hits;
    set.Scan(
        text,
        [&](std::size_t pattern, std::size_t start) {
            hits.emplace_back(start, pattern);
            // Returning true asks the scan to go on to the next hit.
            return true;
        },
        engine);
    return hits;
}

// Every occurrence of every pattern, one search per pattern, each searched
// again one byte after its last hit.
std::vector<Hit> Searched_One_By_One(const std::vector<std::string_view>& patterns, std::string_view text) {
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // Skipping an empty pattern gives it no hits, matching the Cases test in which an empty
        // pattern is never found.
        if (patterns[i].empty()) continue;
        // Searching again one byte after each hit, rather than after its end, keeps overlapping
        // occurrences: "aa" in "aaaa" gives starts 0, 1 and 2.
        for (std::size_t at = core::Find_Ignoring_Case(text, patterns[i]); at != std::string_view::npos;
             at = core::Find_Ignoring_Case(text, patterns[i], at + 1))
            hits.emplace_back(at, i);
    }
    // The loop emits all hits of pattern 0 before those of pattern 1, so sorting is needed to give
    // an order comparable with the scanner's.
    std::sort(hits.begin(), hits.end());
    return hits;
}

// The engines this processor runs; a test that finds only Portable here still
// passes, but the vector ones go untested on it.
std::vector<Scan_Engine> Engines() {
    // Portable and Fastest are listed on every processor; the vector engines are added only when
    // Scan_Engine_Available reports them.
    std::vector<Scan_Engine> engines{Scan_Engine::Portable, Scan_Engine::Fastest};
    for (const Scan_Engine engine : {Scan_Engine::Vector_32, Scan_Engine::Vector_64})
        if (capture::Scan_Engine_Available(engine)) engines.push_back(engine);
    return engines;
}

std::string Name_Of(Scan_Engine engine) {
    switch (engine) {
    case Scan_Engine::Portable: return " (portable)";
    case Scan_Engine::Vector_32: return " (32 bytes)";
    case Scan_Engine::Vector_64: return " (64 bytes)";
    // Fastest, and any other value, falls here.
    default: return " (fastest)";
    }
}

// Every engine gives the same hits in the same order, by start, and the same
// set as the searches one by one.
void Expect_Same_Hits(const std::vector<std::string_view>& patterns, std::string_view text, const std::string& label) {
    const Pattern_Set set(patterns);
    const std::vector<Hit> portable = Scanned(set, text, Scan_Engine::Portable);
    // Only the start is compared, so hits sharing a start may come in any pattern order, but
    // starts must never go backwards.
    ASSERT_TRUE(std::is_sorted(portable.begin(), portable.end(), [](const Hit& a, const Hit& b) {
        return a.first < b.first;
    })) << label;
    // A sorted copy is compared with the reference set, while the unsorted portable list stays as
    // the exact order the other engines must reproduce.
    std::vector<Hit> sorted = portable;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, Searched_One_By_One(patterns, text)) << label;
    for (const Scan_Engine engine : Engines())
        ASSERT_EQ(Scanned(set, text, engine), portable) << label << Name_Of(engine);
}

struct Scan_Case {
    const char* name;
    std::vector<std::string_view> patterns;
    std::string text;
    std::vector<Hit> hits;  // sorted
};

TEST(Pattern_Set, Cases) {
    const std::vector<std::string_view> web{"http:", "https:", "www.", "@"};
    // The 100-byte filler puts the hits at 100 and 101 of a 105-byte text, after three full
    // 32-byte stretches or one full 64-byte stretch.
    const std::string long_prose(100, 'x');
    const std::vector<Scan_Case> cases{
        {"case ignored both ways", {"HTTP:", "www."}, "http: WWW.", {{0, 0}, {6, 1}}},
        {"overlapping occurrences", {"aa"}, "aaaa", {{0, 0}, {1, 0}, {2, 0}}},
        {"a pattern inside another", web, "https://www.a", {{0, 1}, {8, 2}}},
        {"one byte pattern", web, "a@b@", {{1, 3}, {3, 3}}},
        {"text shorter than the window", {"a", "ab"}, "ab", {{0, 0}, {0, 1}}},
        {"last bytes of a long text", web, long_prose + "@www.", {{100, 3}, {101, 2}}},
        {"across a 32-byte block edge", {"http:"}, std::string(30, ' ') + "http:", {{30, 0}}},
        {"across a 64-byte block edge", {"http:"}, std::string(62, ' ') + "http:" + std::string(64, ' '), {{62, 0}}},
        {"pattern longer than the text", {"https:"}, "http", {}},
        {"empty pattern never found", {"", "b"}, "ab", {{1, 1}}},
        {"same pattern twice", {"ab", "AB"}, "xab", {{1, 0}, {1, 1}}},
        {"bytes beyond ASCII match exactly", {"\xc3\xa9t\xc3\xa9"}, "\xc3\x89t\xc3\x89 \xc3\xa9T\xc3\xa9", {{6, 0}}},
        {"no letters fold but ASCII ones", {"[x]"}, "{X}[X]", {{3, 0}}},
        {"nul bytes", {std::string_view("a\0b", 3)}, std::string("xa\0b", 4), {{1, 0}}},
    };
    for (const auto& c : cases) {
        const Pattern_Set set(c.patterns);
        for (const Scan_Engine engine : Engines()) {
            std::vector<Hit> hits = Scanned(set, c.text, engine);
            // Sorting first means the test does not fix the engine's pattern order within one
            // start; the expected lists are written sorted.
            std::sort(hits.begin(), hits.end());
            EXPECT_EQ(hits, c.hits) << c.name << Name_Of(engine);
        }
    }
}

TEST(Pattern_Set, StopsWhenAsked) {
    const Pattern_Set set({"a"});
    const std::string text(1000, 'a');
    for (const Scan_Engine engine : Engines()) {
        std::vector<std::size_t> starts;
        set.Scan(
            text,
            [&](std::size_t, std::size_t start) {
                starts.push_back(start);
                // Returning false on the third call must stop the scan, so only starts 0, 1 and 2
                // are seen on every engine, though the text holds 1000 hits.
                return starts.size() < 3;
            },
            engine);
        EXPECT_EQ(starts, (std::vector<std::size_t>{0, 1, 2}));
    }
}

// Pattern lists of every shape the filter groups differently: few, more
// fingerprints than buckets, more than it weighs one by one, short ones that
// leave window bytes free; texts built mostly from the patterns' own bytes so
// that near misses are common.
TEST(Pattern_Set, RandomTextsMatchTheSearchesOneByOne) {
    // A fixed seed makes the same texts, and any failure, come back on each run.
    std::mt19937_64 random(7);
    const auto pick = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    const auto random_word = [&](std::size_t longest, const std::string& alphabet) {
        std::string word;
        // A word's length is 1 to longest, drawn uniformly.
        for (std::size_t i = 1 + pick(longest); i > 0; --i) word += alphabet[pick(alphabet.size())];
        return word;
    };
    const std::string letters = "abcdeHTPW:./@ \xc3\xa9";
    std::vector<std::vector<std::string>> lists{
        {"http:", "https:", "ftp:", "gopher:", "mailto:", "mid:", "cid:", "news:", "nntp:", "prospero:", "telnet:",
         "wais:", "nfs:", "ftp.", "www.", "gopher.", "@"},
        {"a", "b", "ab", "ba"},
    };
    for (const std::size_t count : {5, 12, 40, 90}) {
        std::vector<std::string> list;
        for (std::size_t i = 0; i < count; ++i) list.push_back(random_word(4, letters));
        lists.push_back(list);
    }
    for (const auto& list : lists) {
        const std::vector<std::string_view> patterns(list.begin(), list.end());
        std::string alphabet;
        // Each pattern goes in both as written and lower-cased, so its letters appear in either
        // case. The extra line breaks, brackets, quote and high byte add bytes that belong to no
        // pattern.
        for (const std::string& pattern : list) alphabet += pattern + core::Lower_Ascii(pattern);
        alphabet += "\r\n<>\"\xff";
        for (int round = 0; round < 2000; ++round) {
            // Every hundredth round draws a text of up to 5000 bytes, covering many full vector
            // blocks; the others stay under 121 bytes.
            const std::string text = random_word(round % 100 == 0 ? 5000 : 120, alphabet);
            Expect_Same_Hits(patterns, text, "list of " + std::to_string(list.size()) + ": " + text);
            // The whole test stops at the first fatal failure so that the remaining rounds do not
            // repeat it thousands of times.
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
