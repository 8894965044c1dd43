/*
 * Checks Intelligent_Decode on fixed texts and on tables changed between calls; it either guesses
 * a URL along with the rest of the text or returns nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/zivezadivevu.h"
#include "tests/capture/first_run_tables.h"

namespace {

struct Guess_Case {
    const char* name;
    std::string text;
    std::string url, rest;  // url empty: nothing guessed
};

TEST(Intelligent_Decode, Cases) {
    const auto tables = test_support::First_Run_Tables();
    // Per these cases, a scheme word gets ":" right after it wherever it stands, even inside a
    // word, so "https//" gives "http:s//"; a scheme found twice is passed over; a host prefix gets
    // its alias put in front.
    const std::vector<Guess_Case> cases{
        {"scheme without colon", "http//www.x.com/a.htm", "http://www.x.com/a.htm", ""},
        {"host prefix completed", "Visit www.example.com today", "http://www.example.com ", "Visit today"},
        {"scheme inside a word", "our newsletter", "news:letter", "our "},
        {"secure web without colon", "https//x.com/a", "http:s//x.com/a", ""},
        {"gopher host reached as a scheme", "gopher.x.org", "gopher:.x.org", ""},
        {"ftp host reached as a scheme", "get ftp.x.org/pub", "ftp:.x.org/pub", "get "},
        {"scheme twice is skipped", "ftp or ftp news", "news:", "ftp or ftp "},
        {"all schemes twice, prefix used", "http and http www.x.com", "http://www.x.com", "http and http "},
        {"nothing to guess", "plain words only", "", ""},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto found = capture::Intelligent_Decode(c.text, tables);
        // An empty expected url marks a text for which nothing may be guessed.
        if (c.url.empty()) {
            EXPECT_FALSE(found.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << c.name;
        EXPECT_EQ(found->URL, c.url) << c.name;
        EXPECT_EQ(found->Rest, c.rest) << c.name;
    }
}

TEST(Intelligent_Decode, UsesTheTablesItIsGiven) {
    auto tables = test_support::First_Run_Tables();
    EXPECT_FALSE(capture::Intelligent_Decode("irc//chat.x.org", tables).has_value());
    tables.Resources.push_back("irc");
    const auto found = capture::Intelligent_Decode("irc//chat.x.org", tables);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->URL, "irc://chat.x.org");

    tables.Resource_Prefix.push_back("chat.");
    tables.Resource_Alias.push_back("irc://");
    EXPECT_EQ(capture::Intelligent_Decode("join chat.y.org", tables)->URL, "irc://chat.y.org");
}

}  // namespace
