/*
 * Checks the capture URL searches on fixed texts. Search_for_A_Tag pulls URL, Name and Description
 * out of an anchor and returns nothing when a needed part of the anchor is missing.
 * Search_For_URL, Search_For_Numeric_URL and Search_For_E_Mail_URL each return the URL found and
 * the text left after cutting it out. When they find nothing, the URL is empty and the rest is the
 * whole text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "capture/url_search.h"
#include "tests/capture/first_run_tables.h"

namespace {

using capture::Found_URL;

struct Anchor_Case {
    const char* name;
    std::string text;
    // std::nullopt marks a text from which no anchor may be taken.
    std::optional<std::vector<std::string>> expected;  // URL, Name, Description
};

TEST(Search_for_A_Tag, Cases) {
    using V = std::vector<std::string>;
    // Per these cases, text after <DD> becomes the Description and the link text the Name; with no
    // <DD>, Name stays empty and the link text goes to Description. Entities are decoded, and
    // blanks around the HREF value and the link text are trimmed.
    const std::vector<Anchor_Case> cases{
        {"bookmark line with description",
         "<DT><A HREF=\"http://x.com/a.htm\" ADD_DATE=\"1\">Example Site</A> <DD>About examples",
         V{"http://x.com/a.htm", "Example Site", "About examples"}},
        {"no description", "<DT><A HREF=\"http://x.com/\">Example Site</A>", V{"http://x.com/", "", "Example Site"}},
        {"query keeps its equals signs", "<A HREF=\"http://x.com/s?a=1&b=2\">Find</A>",
         V{"http://x.com/s?a=1&b=2", "", "Find"}},
        {"href inside the address stays", "<a href=\"http://x.com/go?href=1\">Go</a>",
         V{"http://x.com/go?href=1", "", "Go"}},
        {"entity-escaped anchor",
         "<A HREF=\"http://x.com/s?a=1&amp;b=2\">Tom &amp; Jerry</A><DD>&lt;b&gt; &quot;bold&quot;",
         V{"http://x.com/s?a=1&b=2", "Tom & Jerry", "<b> \"bold\""}},
        {"lower-case tags, blanks trimmed", "see <a href=\" page.htm \" > Local page </a> here",
         V{"page.htm", "", "Local page"}},
        {"no anchor", "http://x.com/", std::nullopt},
        {"a lone <A", "<A", std::nullopt},
        {"no HREF", "<A NAME=\"top\">Top</A>", std::nullopt},
        {"no closing quote", "<A HREF=\"http://x.com/", std::nullopt},
        {"no closing bracket", "<A HREF=\"http://x.com/\"", std::nullopt},
        {"no end tag", "<A HREF=\"http://x.com/\">Open", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = capture::Search_for_A_Tag(c.text);
        // Presence is asserted first, so the dereferences of found and expected below only run on
        // filled optionals.
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (!found) continue;
        EXPECT_EQ(found->URL, (*c.expected)[0]) << c.name;
        EXPECT_EQ(found->Name, (*c.expected)[1]) << c.name;
        EXPECT_EQ(found->Description, (*c.expected)[2]) << c.name;
    }
}

struct Search_Case {
    const char* name;
    std::string text;
    // url and rest are what the search must return; an empty url means nothing was found, and rest
    // is then the whole text.
    std::string url, rest;
};

void Expect_Found(const Found_URL& found, const Search_Case& c) {
    EXPECT_EQ(found.URL, c.url) << c.name;
    EXPECT_EQ(found.Rest, c.rest) << c.name;
}

TEST(Search_For_URL, Cases) {
    // The scheme list comes from the first-run tables.
    const auto tables = test_support::First_Run_Tables();
    const std::vector<Search_Case> cases{
        {"URL between words", "Look at ftp://a/b now", "ftp://a/b ", "Look at now"},
        {"prefix glued to the URL", "see:ftp://a", "see:ftp://a", ""},
        {"any colon when no scheme", "Meeting at 10:30 today", "10:30 ", "Meeting at today"},
        {"URL first", "http://x.com/a more words", "http://x.com/a", "more words"},
        {"URL last", "more words http://x.com/a", "http://x.com/a", "more words "},
        {"blanks around", "   http://x.com/   ", "http://x.com/", ""},
        {"secure web behind plain web", "get https://x.com/a now", "https://x.com/a ", "get now"},
        {"list order wins over position", "ftp://a then http://b", "http://b", "ftp://a then "},
        {"scheme word without colon ignored", "the http protocol note:x", "note:x", "the http protocol "},
        {"scheme in capitals", "Go to HTTP://X.COM/ now", "HTTP://X.COM/ ", "Go to now"},
        {"no colon", "no colon here", "", "no colon here"},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) Expect_Found(capture::Search_For_URL(c.text, tables.Resources), c);
}

TEST(Search_For_Numeric_URL, Cases) {
    // Four dot-separated groups of digits are taken with no check on their values, and only the
    // address is cut out, so letters glued to it join in Rest as "ab". Five groups, three groups
    // or an empty group give nothing. In "1234.5.6.7.8" the four-digit group is passed over and
    // the next four groups are taken.
    const std::vector<Search_Case> cases{
        {"address between words", "Server 192.168.1.20 today", "192.168.1.20", "Server  today"},
        {"address first", "1.2.3.4 and more", "1.2.3.4", " and more"},
        {"no range check", "999.1.1.1", "999.1.1.1", ""},
        {"glued to letters", "a1.2.3.4b", "1.2.3.4", "ab"},
        {"five groups", "1.2.3.4.5", "", "1.2.3.4.5"},
        {"three groups", "version 1.2.3", "", "version 1.2.3"},
        {"fourth digit drops the candidate", "1234.5.6.7.8", "5.6.7.8", "1234."},
        {"empty group", "1..2.3.4", "", "1..2.3.4"},
        {"no dot", "12345", "", "12345"},
    };
    for (const auto& c : cases) Expect_Found(capture::Search_For_Numeric_URL(c.text), c);
}

TEST(Search_For_E_Mail_URL, Cases) {
    // The word around the first "@" is taken with a following blank when there is one, and a
    // trailing full stop stays in the address.
    const std::vector<Search_Case> cases{
        {"address at the end keeps its full stop", "Write to joe@x.com.", "joe@x.com.", "Write to "},
        {"address first", "joe@x.com is me", "joe@x.com ", "is me"},
        {"between words", "mail joe@x.com today", "joe@x.com ", "mail today"},
        {"the first @ wins", "x a@b c@d", "a@b ", "x c@d"},
        {"a lone @", "a @ b", "@ ", "a b"},
        {"no @", "nobody here", "", "nobody here"},
    };
    for (const auto& c : cases) Expect_Found(capture::Search_For_E_Mail_URL(c.text), c);
}

}  // namespace
