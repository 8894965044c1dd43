#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "capture/clipboard_decode.h"
#include "capture/modern_finder.h"
#include "tests/capture/first_run_tables.h"

namespace {

using capture::Clipboard_Decode;
using capture::Found_Link;
using capture::Modern_Finder;
using capture::URL_Finder;

struct Modern_Case {
    const char* name;
    std::string text;
    std::string url;
    bool altered;
    std::string description;
};

// Clipboard_Decode with the modern finder: the URL after Reformat_Url, and
// the rest of the text as the description.
TEST(Modern_Finder, DecodesCopiedTexts) {
    const auto tables = test_support::First_Run_Tables();
    const std::vector<Modern_Case> cases{
        {"a colon is no link, a bare host is", "Note: see example.com/docs", "http://example.com/docs", true,
         "Note: see"},
        {"a time is no link", "Meeting at 10:30, see example.com/x", "http://example.com/x", true,
         "Meeting at 10:30, see"},
        {"Markdown link keeps its text", "Markdown [the docs](https://docs.example.com/guide#install) here",
         "https://docs.example.com/guide#install", false, "Markdown the docs here"},
        {"the first of two URLs", "Visit https://example.org and http://example.com", "https://example.org", false,
         "Visit and http://example.com"},
        {"angle brackets and a full stop", "<https://example.com/x>.", "https://example.com/x", false, ""},
        {"a bare host before a schemed URL comes first", "www.x.org or https://y.org", "http://www.x.org", true,
         "or https://y.org"},
        {"a schemed URL before a bare host comes first", "see https://y.org/a then x.org", "https://y.org/a", false,
         "see then x.org"},
        {"full stop after a path", "See https://example.com/a/b.", "https://example.com/a/b", false, "See"},
        {"question mark and comma", "Is it https://example.com/a?, or not", "https://example.com/a", false,
         "Is it or not"},
        {"quoted", "\"https://example.com/q\" said she", "https://example.com/q", false, "said she"},
        {"parentheses inside the URL stay", "(see https://en.wikipedia.org/wiki/Foo_(bar))",
         "https://en.wikipedia.org/wiki/Foo_(bar)", false, "(see"},
        {"square brackets around", "[https://example.com/x]", "https://example.com/x", false, ""},
        {"query survives", "go to https://example.com/s?q=a+b&x=1; then", "https://example.com/s?q=a+b&x=1", false,
         "go to then"},
        {"e-mail address", "Write to jane.doe@example.co.uk today", "mailto:jane.doe@example.co.uk", true,
         "Write to today"},
        {"mailto as written", "mailto:jane@example.com", "mailto:jane@example.com", false, ""},
        {"a host as a Markdown link's text", "[example.com](https://example.com/page)", "https://example.com/page",
         false, "example.com"},
        {"dotted IPv4 address with a port", "server 192.168.1.1:8080/admin", "http://192.168.1.1:8080/admin", true,
         "server"},
        {"file name, no link", "open file.txt now", "", false, "open file.txt now"},
        {"unknown top-level domain", "see foo.notatld", "", false, "see foo.notatld"},
        {"a colon alone", "Note:", "", false, "Note:"},
        {"an anchor still comes first", "<a href=\"http://a.com/\">A</a> https://b.com", "http://a.com/", false, "A"},
        {"line breaks are blanks", "Docs:\nhttps://example.com/d\nend", "https://example.com/d", false, "Docs: end"},
    };
    for (const auto& c : cases) {
        const auto decoded = Clipboard_Decode(c.text, tables, false, URL_Finder::Modern);
        EXPECT_EQ(decoded.URL, c.url) << c.name;
        EXPECT_EQ(decoded.URL_Altered, c.altered) << c.name;
        EXPECT_EQ(decoded.Description, c.description) << c.name;
        const auto owned = capture::Clipboard_Decode_Owned(std::string(c.text), tables, false, URL_Finder::Modern);
        EXPECT_EQ(owned.URL, decoded.URL) << c.name;
        EXPECT_EQ(owned.Description, decoded.Description) << c.name;
    }
}

// The option off leaves the old rules: the first colon's word, guesses only
// with ZivezadIvevu, and no guess when the text has a colon.
TEST(Modern_Finder, ClassicIsTheDefault) {
    const auto tables = test_support::First_Run_Tables();
    const std::string text = "Note: see example.com/docs";
    EXPECT_EQ(Clipboard_Decode(text, tables, true).URL, Clipboard_Decode(text, tables, true, URL_Finder::Classic).URL);
    EXPECT_EQ(Clipboard_Decode(text, tables, true).URL, "Note:");
}

std::vector<std::string> Link_Texts(const std::string& text) {
    const Modern_Finder finder(test_support::First_Run_Tables().Resources);
    std::vector<std::string> texts;
    for (const Found_Link& link : finder.Find_All(text)) texts.push_back(capture::Link_URL(text, link));
    return texts;
}

TEST(Modern_Finder, FindsEveryLinkInOrder) {
    EXPECT_EQ(Link_Texts("a.com, https://b.org/x (c@d.net) [t](news:comp.lang) //e.io/p"),
              (std::vector<std::string>{"http://a.com", "https://b.org/x", "mailto:c@d.net", "news:comp.lang",
                                        "http://e.io/p"}));
    EXPECT_EQ(Link_Texts("HTTP://X.ORG/A https://x.org/b"),
              (std::vector<std::string>{"HTTP://X.ORG/A", "https://x.org/b"}));
}

// A bare dotted quad is an address only when the text holds no other link: as
// often as not it is a version number.
TEST(Modern_Finder, ABareDottedQuadGivesWayToAnyOtherLink) {
    const Modern_Finder finder(test_support::First_Run_Tables().Resources);
    const auto first = [&](const std::string& text) {
        const std::optional<Found_Link> link = finder.Find_First(text);
        return link ? capture::Link_URL(text, *link) : std::string("(none)");
    };
    EXPECT_EQ(first("Release 2.4.7.0 notes at example.com/notes"), "http://example.com/notes");
    EXPECT_EQ(first("DNS 4.4.4.4 or https://dns.example/"), "https://dns.example/");
    EXPECT_EQ(first("ping 4.4.4.4"), "http://4.4.4.4");
    EXPECT_EQ(first("see 10.0.0.1/admin then example.com"), "http://10.0.0.1/admin") << "with a path it is an address";
}

// An international top-level domain is written in its own script and listed in
// its ASCII form.
TEST(Modern_Finder, InternationalTopLevelDomainsAreFoundInTheirOwnScript) {
    EXPECT_TRUE(capture::Is_Registered_Tld("рф"));    // xn--p1ai
    EXPECT_TRUE(capture::Is_Registered_Tld("中国"));  // xn--fiqs8s
    EXPECT_TRUE(capture::Is_Registered_Tld("xn--p1ai"));
    EXPECT_FALSE(capture::Is_Registered_Tld("фф"));
    EXPECT_FALSE(capture::Is_Registered_Tld("\xff\xfe"));
}

// Words that look like links in part and are none.
TEST(Modern_Finder, RefusesLookAlikes) {
    for (const char* text :
         {"node.js and io.js", "http://", "https://-x.com", "xhttp://example.com", "mid: x", "example.com:99999",
          "user@localhost", "1.2.3.4.5", "a--b.c--d.com", "report.docx", "@example.com", "x.com_y"}) {
        EXPECT_EQ(Link_Texts(text), std::vector<std::string>{}) << text;
    }
}

TEST(Modern_Finder, TopLevelDomainsComeFromTheIanaList) {
    for (const char* tld : {"com", "ORG", "io", "xn--p1ai", "museum", "zw"})
        EXPECT_TRUE(capture::Is_Registered_Tld(tld));
    for (const char* word : {"txt", "js", "invalid", "example", "notatld", "", "c", "xn--"})
        EXPECT_FALSE(capture::Is_Registered_Tld(word)) << word;
}

// Texts built to make a finder that looks back or ahead too far take quadratic
// time: half a megabyte of each takes a few milliseconds when linear and
// minutes when not; the limit leaves room for a debug build on a busy machine.
TEST(Modern_Finder, LinearOnAdversarialText) {
    const Modern_Finder finder(test_support::First_Run_Tables().Resources);
    for (const std::string piece : {"a.b.", "x@", "x.com@", "](http:x", "http://a@", "//a.", "mailto:a@", "\"a@b.",
                                    "a.com](", "http://a.com/)", "x.com:1"}) {
        std::string text;
        while (text.size() < (std::size_t{1} << 19)) text += piece;
        const auto start = std::chrono::steady_clock::now();
        const std::size_t links = finder.Find_All(text).size();
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 5.0) << piece << " (" << links << " links)";
    }
}

// Random texts of the characters links are made of: whatever is found lies in
// the text in order, holds no blank and sits inside what is cut with it.
TEST(Modern_Finder, RandomTextsGiveWellFormedLinks) {
    const Modern_Finder finder(test_support::First_Run_Tables().Resources);
    static const char letters[] = "ab1.-_@:/?#()[]<>\"' .com http mailto www xn-- \xEF\xBD\x9C \xE2\x80\x94 \0";
    const std::string_view alphabet(letters, sizeof letters - 1);  // with its zero byte
    std::mt19937 random(20261214);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const std::size_t length = random() % 80;
        while (text.size() < length) text += alphabet[random() % alphabet.size()];
        std::size_t last_cut = 0;
        for (const Found_Link& link : finder.Find_All(text)) {
            ASSERT_LE(last_cut, link.Cut_Start) << text;
            ASSERT_LE(link.Cut_Start, link.Start) << text;
            ASSERT_LT(link.Start, link.End) << text;
            ASSERT_LE(link.End, link.Cut_End) << text;
            ASSERT_LE(link.Cut_End, text.size()) << text;
            if (link.Label_End > link.Label_Start) {
                EXPECT_LE(link.Cut_Start, link.Label_Start) << text;
                EXPECT_LE(link.Label_End, link.Start) << text;
            }
            EXPECT_EQ(text.substr(link.Start, link.End - link.Start).find_first_of(std::string(" <>\0", 4)),
                      std::string::npos)
                << text;
            last_cut = link.Cut_End;
        }
    }
}

// The fixtures of linkify-it (tests/fixtures/linkify/README.md): each line
// holding a link, and the link a reader should take from it; a line of text
// followed by its link, or a line that is its own link.
struct Fixture_Line {
    int number;
    std::string text;
    std::string link;
};

std::vector<std::string> Lines_Of(const std::string& name) {
    std::ifstream in(std::string(MARKSTOW_TEST_FIXTURES) + "/linkify/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(all.substr(at, end - at));
    lines.push_back(all.substr(at));
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '%') line.clear();  // a comment line
    }
    return lines;
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

std::vector<Fixture_Line> Link_Lines() {
    const std::vector<std::string> lines = Lines_Of("links.txt");
    std::vector<Fixture_Line> links;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Blank(lines[i])) continue;
        const bool paired = i + 1 < lines.size() && !Blank(lines[i + 1]);
        links.push_back({static_cast<int>(i + 1), lines[i], paired ? lines[i + 1] : lines[i]});
        if (paired) ++i;
    }
    return links;
}

// The fixture's lines whose first link the finder takes otherwise, by line
// number, and why.
const std::map<int, const char*> Known_Differences{
    {63, "//test.123: a link without a scheme needs a registered top-level domain, localhost or an IPv4 address"},
};

// The fixture expects the link's text as written (linkify-it's test turns its
// normaliser off), so the text of the link is compared, before "http://" or
// "mailto:" is put in front and before Reformat_Url, which drops the quotes of
// a URL such as http://foo.com/blah_blah_"doublequoted".
TEST(Modern_Finder, LinkifyItLinks) {
    const Modern_Finder finder(test_support::First_Run_Tables().Resources);
    const std::vector<Fixture_Line> lines = Link_Lines();
    EXPECT_EQ(lines.size(), 111u);
    int matched = 0;
    for (const Fixture_Line& line : lines) {
        const auto link = finder.Find_First(line.text);
        const std::string found = link ? line.text.substr(link->Start, link->End - link->Start) : "(none)";
        const bool known = Known_Differences.count(line.number) != 0;
        if (found == line.link) {
            ++matched;
            EXPECT_FALSE(known) << "line " << line.number << " now matches; drop it from the known differences";
        } else {
            EXPECT_TRUE(known) << "line " << line.number << ": " << line.text << "\n  found " << found
                               << "\n  expected " << line.link;
        }
    }
    EXPECT_EQ(matched, static_cast<int>(lines.size() - Known_Differences.size()));
    EXPECT_GE(matched, 110);
}

TEST(Modern_Finder, LinkifyItNotLinks) {
    const Modern_Finder finder(test_support::First_Run_Tables().Resources);
    const std::vector<std::string> lines = Lines_Of("not_links.txt");
    int checked = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Blank(lines[i])) continue;
        ++checked;
        const auto link = finder.Find_First(lines[i]);
        EXPECT_FALSE(link) << "line " << i + 1 << ": " << lines[i] << "\n  found "
                           << lines[i].substr(link->Start, link->End - link->Start);
    }
    EXPECT_EQ(checked, 38);
}

}  // namespace
