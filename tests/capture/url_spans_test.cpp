/*
 * Checks Find_URL_Spans, which returns the byte ranges of a text to paint as URLs, against a
 * literal model. Painted_By_Repeated_Searches paints every hit of every scheme with a colon, every
 * prefix and every "@" up to the next delimiter, then merges the painted bytes into runs.
 * Expect_Spans requires both of them to reproduce hand-marked cases. Two further tests compare
 * them on a large real file and on random texts with first-run and odd tables. Unmarked and Marked
 * convert between a text with braces around its spans and the plain text with a span list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "capture/url_spans.h"
#include "core/text.h"
#include "tests/capture/first_run_tables.h"
#include "tests/support/real_fixtures.h"

namespace {

using capture::Find_URL_Spans;
using capture::Text_Span;

constexpr auto npos = std::string_view::npos;

// The bytes that end a painted span are blank, angle brackets, semicolon, exclamation mark,
// carriage return and line feed; tab and quote are not among them.
bool Is_Delimiter(char c) { return std::string_view(" <>;!\r\n").find(c) != npos; }

// The pane's painting done literally: for each scheme with ":", then each
// prefix, then "@", every hit found by searching again one byte after the last
// one, each painting from the hit (from its word's start for "@") to the next
// delimiter; what ends up painted, as runs.
std::vector<Text_Span> Painted_By_Repeated_Searches(std::string_view text, const capture::Resource_Tables& tables) {
    // One flag per byte, so overlapping or touching hits merge into one run below.
    std::vector<bool> painted(text.size());
    const auto search = [&](const std::string& pattern, bool whole_word) {
        // Searching again from hit + 1, not from the end of the painted stretch, keeps every
        // overlapping hit; a pattern that starts with a delimiter paints nothing, since end stops
        // at once.
        for (std::size_t hit = core::Find_Ignoring_Case(text, pattern); hit != npos;
             hit = core::Find_Ignoring_Case(text, pattern, hit + 1)) {
            std::size_t start = hit, end = hit;
            // Only "@" widens backwards, to the byte after the previous delimiter or to the start
            // of the text.
            if (whole_word)
                while (start > 0 && !Is_Delimiter(text[start - 1])) --start;
            while (end < text.size() && !Is_Delimiter(text[end])) ++end;
            for (std::size_t i = start; i < end; ++i) painted[i] = true;
        }
    };
    for (const std::string& scheme : tables.Resources)
        if (!scheme.empty()) search(scheme + ":", false);
    for (const std::string& prefix : tables.Resource_Prefix)
        if (!prefix.empty()) search(prefix, false);
    search("@", true);

    std::vector<Text_Span> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!painted[i]) continue;
        // A painted byte right after the last run extends it, otherwise it opens a new run, so
        // runs come out sorted with at least one unpainted byte between any two.
        if (!runs.empty() && runs.back().End == i) {
            runs.back().End = i + 1;
        } else {
            runs.push_back({i, i + 1});
        }
    }
    return runs;
}

// A case's text with each expected span between "{" and "}".
struct Marked_Text {
    std::string text;
    std::vector<Text_Span> spans;
};

Marked_Text Unmarked(std::string_view marked) {
    Marked_Text result;
    for (const char c : marked) {
        if (c == '{') {
            // A "{" opens a span at the current length of the plain text and the next "}" sets its
            // end, so braces never count as text bytes.
            result.spans.push_back({result.text.size(), 0});
        } else if (c == '}') {
            result.spans.back().End = result.text.size();
        } else {
            result.text += c;
        }
    }
    return result;
}

std::string Marked(std::string_view text, const std::vector<Text_Span>& spans) {
    std::string marked(text);
    // Working from the last span backwards keeps the earlier offsets valid, and inserting End
    // before Start keeps a zero-length span as "{}".
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        marked.insert(span->End, "}");
        marked.insert(span->Start, "{");
    }
    return marked;
}

struct Span_Case {
    const char* name;
    const char* marked;
};

// Marked strings are compared rather than span lists, so a failure prints the text with both sets
// of braces.
void Expect_Spans(const std::vector<Span_Case>& cases, const capture::Resource_Tables& tables) {
    for (const auto& c : cases) {
        const Marked_Text expected = Unmarked(c.marked);
        const std::vector<Text_Span> spans = Find_URL_Spans(expected.text, tables);
        EXPECT_EQ(Marked(expected.text, spans), c.marked) << c.name;
        // The literal model must give the same marks, so each hand-marked case is itself checked
        // against the rule and not only against Find_URL_Spans.
        EXPECT_EQ(Marked(expected.text, Painted_By_Repeated_Searches(expected.text, tables)), c.marked)
            << c.name << " (the literal rule)";
    }
}

TEST(Find_URL_Spans, FirstRunTables) {
    // E.g. in the first case the "http:" hit paints up to the blank before ADD_DATE and takes the
    // closing quote with it, since a quote is no delimiter.
    Expect_Spans(
        {
            {"bookmark line: HREF up to its closing quote",
             "<DT><A HREF=\"{http://x.com/a?b=1&c=2\"} ADD_DATE=\"1\">X</A>"},
            {"host prefix word", "see {www.x.com} now"},
            {"host prefix inside a word", "x{www.y.org}"},
            {"e-mail word painted both ways", "mail {joe.bloggs@x.com} now"},
            {"e-mail word between angle brackets", "Joe <{joe@x.com}>"},
            {"mailto and @ in one word", "{mailto:joe@x.com}"},
            {"@ alone", "a {@} b {x@}"},
            {"case ignored", "{HTTP://X.COM} {WwW.X} {Joe@X}"},
            {"scheme inside a word", "x{http:/a}"},
            {"overlapping hits make one span", "{http://x.com/?u=http://y.com/www.z}"},
            {"two words, two spans", "{http://a} {ftp://b}"},
            {"blank", "{http://a} b"},
            {"less-than", "{http://a}<b"},
            {"greater-than", "{http://a}>b"},
            {"semicolon", "{http://a};b"},
            {"exclamation mark", "{http://a}!b"},
            {"carriage return", "{http://a}\rb"},
            {"line feed", "{http://a}\nb"},
            {"tab is no delimiter", "{http://a\tb}"},
            {"quote is no delimiter", "{http://a\"b\"}"},
            {"secure scheme", "{https://x}"},
            {"scheme alone", "{news:}"},
            {"ftp host", "{ftp.x.org/pub}"},
            {"scheme without colon", "http//x.com"},
            {"other colons", "at 10:30 a:b"},
            {"bytes beyond ASCII", "\xc3\xa9{http://\xc3\xa9.fr\xff} {\xff@\xfe}"},
            {"empty", ""},
        },
        test_support::First_Run_Tables());
}

// Tables a user edited: an empty scheme and prefix (skipped), a scheme holding
// a delimiter (paints up to it), one starting with one and a delimiter as a
// prefix (paint nothing), a scheme twice, an upper-case prefix.
TEST(Find_URL_Spans, UserTables) {
    capture::Resource_Tables tables;
    // With these tables, "A B:" paints only from its "A" to the blank, so "x{a} b:c" marks just
    // "a"; "<y:" starts with a delimiter and paints nothing; "IRC" and "irc" give the same hits.
    tables.Resources = {"", "A B", "irc", "<y", "IRC"};
    // "!" is a delimiter and so paints nothing as a prefix; "Q" also matches "q" because case is
    // ignored.
    tables.Resource_Prefix = {"", "!", "Q"};
    tables.Resource_Alias = {"x://", "y://", "z://"};
    Expect_Spans(
        {
            {"empty scheme is not a bare colon", "a:b"},
            {"scheme holding a blank", "x{a} b:c"},
            {"scheme listed twice", "{IRC://chat}"},
            {"scheme starting with a delimiter", "<y:z"},
            {"delimiter as a prefix", "a!b"},
            {"prefix of one letter", "a{qrs} {Q}"},
            {"first-run schemes are not listed", "http://x www.x"},
            {"@ is always painted", "{a@b}"},
        },
        tables);
}

TEST(Find_URL_Spans, RealBookmarkExportMatchesTheRepeatedSearches) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    // Binary mode keeps every byte, carriage returns included, as it is in the file.
    std::ifstream in(test_support::Real_Fixture("netscape/delicious_export_large_1.2MB.html"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The size and span-count checks stop an empty or cut-short read from making the comparison
    // pass with nothing in it.
    ASSERT_GT(text.size(), 1'000'000u);
    const auto tables = test_support::First_Run_Tables();
    const std::vector<Text_Span> spans = Find_URL_Spans(text, tables);
    EXPECT_GT(spans.size(), 5000u);
    EXPECT_EQ(spans, Painted_By_Repeated_Searches(text, tables));
}

// Texts made of URL pieces, delimiters and stray bytes, with the first-run
// tables and with odd ones.
TEST(Find_URL_Spans, RandomTextsMatchTheRepeatedSearches) {
    capture::Resource_Tables odd;
    // An empty scheme, one holding a blank, one holding a delimiter, a one-letter scheme that hits
    // inside words, http again in capitals, and an empty and a delimiter prefix.
    odd.Resources = {"", "a b", "h", "x;y", "HTTP"};
    odd.Resource_Prefix = {"www.", "", "<", "Ww"};
    const std::vector<capture::Resource_Tables> tables{test_support::First_Run_Tables(), odd};
    const std::vector<std::string> pieces{"http",   "HTTP", "https", ":", "//", "www.", "WWW.", "ftp.", "ftp",
                                          "mailto", "news", "@",     "a", "b",  "x",    ".",    "/",    "\"",
                                          "\t",     " ",    "<",     ">", ";",  "!",    "\r",   "\n",   "\xff"};
    // A fixed seed draws the same 20,000 texts on every run.
    std::mt19937_64 random(11);
    for (int round = 0; round < 20'000; ++round) {
        std::string text;
        // Every 500th round draws up to 2,999 pieces instead of up to 59, mixing a few long texts
        // among many short ones.
        for (std::size_t length = random() % (round % 500 == 0 ? 3000 : 60); length > 0; --length)
            text += random() % 8 == 0 ? std::string(1, static_cast<char>(random() % 256))
                                      : pieces[random() % pieces.size()];
        for (const auto& table : tables) {
            // Both tables run on the same text, compared as marked strings so a failure shows
            // where the spans differ.
            ASSERT_EQ(Marked(text, Find_URL_Spans(text, table)),
                      Marked(text, Painted_By_Repeated_Searches(text, table)));
        }
    }
}

}  // namespace
