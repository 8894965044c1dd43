/*
 * Checks capture::Reformat_Url, which edits a URL in place. It strips wrapping brackets, quotes, a
 * "URL:" prefix, blanks and trailing punctuation, while keeping brackets that belong to the URL
 * itself. When its second argument is on, it also adds a slash after an ftp or gopher directory or
 * host, and before a tilde that follows the host. Its third argument is set when such a guess is
 * made; the last test shows that it is never cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/reformat_url.h"

namespace {

struct Reformat_Case {
    const char* name;
    std::string url;
    // Passed as Reformat_Url's second argument; when it is false, no slash or tilde guess is made.
    bool zivezadivevu;
    std::string expected;
    // Only the slash and tilde guesses set this; stripping wrappers, blanks or punctuation leaves
    // it false, even when the text changes.
    bool altered;
};

TEST(Reformat_Url, Cases) {
    const std::vector<Reformat_Case> cases{
        {"angle brackets and full stop", "<http://x.com/a.htm>.", false, "http://x.com/a.htm", false},
        {"query keeps its question mark", "http://x.com/find?q=a=b&c=1", false, "http://x.com/find?q=a=b&c=1", false},
        {"upper-case URL: prefix", "URL:http://x.com/a.htm", false, "http://x.com/a.htm", false},
        {"RFC 1738 wrapper", "<URL:http://x.com/a.htm>", false, "http://x.com/a.htm", false},
        {"URL: inside stays", "http://x.com/go?to=url:y", false, "http://x.com/go?to=url:y", false},
        {"parenthesised", "(http://x.com/a.htm)", false, "http://x.com/a.htm", false},
        {"own closing bracket stays", "http://en.wikipedia.org/wiki/Foo_(bar)", false,
         "http://en.wikipedia.org/wiki/Foo_(bar)", false},
        {"own bracket inside a parenthesis", "(http://en.wikipedia.org/wiki/Foo_(bar)).", false,
         "http://en.wikipedia.org/wiki/Foo_(bar)", false},
        {"square brackets", "[http://x.com/a.htm]", false, "http://x.com/a.htm", false},
        {"own square bracket stays", "http://x.com/a.htm?k[1]", false, "http://x.com/a.htm?k[1]", false},
        {"braces and quotes", "{'http://x.com/a.htm'},", false, "http://x.com/a.htm", false},
        {"trailing question mark", "http://x.com/a.htm?", false, "http://x.com/a.htm", false},
        {"double quotes and blanks anywhere", "\"http://x.com/a b.htm\" ", false, "http://x.com/ab.htm", false},
        {"trailing punctuation", "http://x.com/a.htm.,.", false, "http://x.com/a.htm", false},
        {"empty", "", true, "", false},
        {"directory, guessing off", "http://x.com/dir", false, "http://x.com/dir", false},
        {"ftp directory gets its slash", "ftp://a/pub/linux", true, "ftp://a/pub/linux/", true},
        {"gopher host alone gets a slash", "gopher://localhost", true, "gopher://localhost/", true},
        {"web page path stays as written", "https://en.wikipedia.org/wiki/Linux", true,
         "https://en.wikipedia.org/wiki/Linux", false},
        {"web path ending in a number stays", "https://github.com/org/repo/issues/42", true,
         "https://github.com/org/repo/issues/42", false},
        {"web host alone stays", "HTTP://localhost", true, "HTTP://localhost", false},
        {"file name left alone", "http://x.com/a.htm", true, "http://x.com/a.htm", false},
        {"ending slash left alone", "http://x.com/dir/", true, "http://x.com/dir/", false},
        {"no slash at all", "mailto:joe@x.com", true, "mailto:joe@x.com", false},
        {"news group", "news:comp.lang.c", true, "news:comp.lang.c", false},
        {"query is not a directory", "http://x.com/dir?q=1", true, "http://x.com/dir?q=1", false},
        {"fragment is not a directory", "http://x.com/dir#top", true, "http://x.com/dir#top", false},
        {"tilde after host", "http://host~user", true, "http://host/~user", true},
        {"ftp tilde after host", "ftp://host~user", true, "ftp://host/~user/", true},
        {"tilde already after slash", "http://x.com/~user/", true, "http://x.com/~user/", false},
        {"tilde in a query left alone", "http://x.com/a.htm?u=~b", true, "http://x.com/a.htm?u=~b", false},
        {"tilde, guessing off", "http://host~user", false, "http://host~user", false},
        {"nothing but wrapping", "(('?'))", true, "", false},
    };
    for (const auto& c : cases) {
        std::string url = c.url;
        // The flag starts false for each case, so a true result can only come from this call.
        bool altered = false;
        capture::Reformat_Url(url, c.zivezadivevu, altered);
        EXPECT_EQ(url, c.expected) << c.name;
        EXPECT_EQ(altered, c.altered) << c.name;
    }
}

TEST(Reformat_Url, LeavesAnEarlierAlterationStanding) {
    std::string url = "http://x.com/a.htm";
    bool altered = true;
    // With nothing to guess in this URL, the call must leave the flag it was given standing rather
    // than resetting it to false.
    capture::Reformat_Url(url, true, altered);
    EXPECT_TRUE(altered);
}

}  // namespace
