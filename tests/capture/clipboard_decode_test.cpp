/*
 * Checks the clipboard decoder against fixed texts. Each text is decoded with the third argument
 * false and then true, and each result is compared field by field with the URL, name, description
 * and altered flag it should give. Further tests cover a scheme added to tables that are already
 * built, texts with nothing in them to find, ten-megabyte inputs, and the flattening of line ends,
 * tabs, backspaces and backslashes over a long random text. The rest cover folding an anchor's
 * name into its description for each store format, and decoding an owned text against decoding a
 * view of it. Every test builds its tables with First_Run_Tables, so the results rest on the
 * seeded schemes and prefixes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "capture/clipboard_decode.h"
#include "capture/format_flags.h"
#include "core/text.h"
#include "tests/capture/first_run_tables.h"

namespace {

using capture::Clipboard_Decode;
using capture::Decoded_Text;

// Used by the flattening test to ask whether a byte is one of those that become a blank.
constexpr auto npos = std::string_view::npos;

struct Expected {
    std::string url, name, description;
    bool altered;
};

// A copied text with its wanted results, once with the decoder's third argument false and once
// with it true; name labels any failure.
struct Decode_Case {
    const char* name;
    std::string text;
    Expected off;  // "Use ZivezadIvevu" off
    Expected on;
};

// Uses EXPECT rather than ASSERT, so one bad field still lets the other three fields and the
// remaining cases be checked; the label names the case and the setting.
void Expect_Decoded(const Decoded_Text& decoded, const Expected& expected, const std::string& label) {
    EXPECT_EQ(decoded.URL, expected.url) << label;
    EXPECT_EQ(decoded.Name, expected.name) << label;
    EXPECT_EQ(decoded.Description, expected.description) << label;
    EXPECT_EQ(decoded.URL_Altered, expected.altered) << label;
}

// The texts a user copies, each decoded with the guessing option off and on.
TEST(Clipboard_Decode, CopiedTexts) {
    // Built once and shared by every case; no case changes the tables.
    const auto tables = test_support::First_Run_Tables();
    const std::vector<Decode_Case> cases{
        {"web address between words",
         "Look at http://www.example.com/news.htm today",
         {"http://www.example.com/news.htm", "", "Look at today", false},
         {"http://www.example.com/news.htm", "", "Look at today", false}},
        {"web directory",
         "Look at http://www.example.com/dir now",
         {"http://www.example.com/dir", "", "Look at now", false},
         {"http://www.example.com/dir", "", "Look at now", false}},
        {"FTP directory",
         "Look at ftp://ftp.example.com/pub now",
         {"ftp://ftp.example.com/pub", "", "Look at now", false},
         {"ftp://ftp.example.com/pub/", "", "Look at now", true}},
        {"secure web with a query",
         "https://secure.example.com/login?a=1&b=2",
         {"https://secure.example.com/login?a=1&b=2", "", "", false},
         {"https://secure.example.com/login?a=1&b=2", "", "", false}},
        {"FTP at the end of a sentence",
         "Get it from ftp://ftp.example.com/pub/file.zip.",
         {"ftp://ftp.example.com/pub/file.zip", "", "Get it from", false},
         {"ftp://ftp.example.com/pub/file.zip", "", "Get it from", false}},
        {"e-mail address",
         "Write to joe@example.com.",
         {"", "", "Write to joe@example.com.", false},
         {"mailto:joe@example.com", "", "Write to", true}},
        {"e-mail address early in a long text",
         "Questions about the report go to joe@example.com, or to the whole team.",
         {"", "", "Questions about the report go to joe@example.com, or to the whole team.", false},
         {"mailto:joe@example.com", "", "Questions about the report go to or to the whole team.", true}},
        {"anchor early in a long text",
         "<a href=\"page.htm\">Local</a> is the page that the team wrote about the report",
         {"page.htm", "", "Local", false},
         {"page.htm", "", "Local", false}},
        {"numeric address",
         "Server 192.168.1.20 today",
         {"", "", "Server 192.168.1.20 today", false},
         {"http://192.168.1.20", "", "Server  today", true}},
        {"www. host",
         "Visit www.example.com today",
         {"", "", "Visit www.example.com today", false},
         {"http://www.example.com", "", "Visit today", true}},
        {"scheme word without its colon",
         "http//www.example.com/page.htm",
         {"", "", "http//www.example.com/page.htm", false},
         {"http://www.example.com/page.htm", "", "", true}},
        {"scheme inside a word",
         "Read the newsletter",
         {"", "", "Read the newsletter", false},
         {"news:letter", "", "Read the", true}},
        {"anchor with <DD>",
         "<DT><A HREF=\"http://www.example.com/dir\" ADD_DATE=\"1\">Example Site</A>\r\n<DD>A site about examples\r\n",
         {"http://www.example.com/dir", "Example Site", "A site about examples", false},
         {"http://www.example.com/dir", "Example Site", "A site about examples", false}},
        {"anchor without <DD>",
         "<DT><A HREF=\"http://www.example.com/a.htm\">Example Site</A>",
         {"http://www.example.com/a.htm", "", "Example Site", false},
         {"http://www.example.com/a.htm", "", "Example Site", false}},
        {"anchor with a query and escapes",
         "<a href=\"http://www.example.com/find?q=a&amp;n=2\">Tom &amp; Jerry</a>",
         {"http://www.example.com/find?q=a&n=2", "", "Tom & Jerry", false},
         {"http://www.example.com/find?q=a&n=2", "", "Tom & Jerry", false}},
        {"multi-line text cuts a wrapped URL",
         "See http://www.exa\r\nmple.com/a.htm for more",
         {"http://www.exa", "", "See  mple.com/a.htm for more", false},
         {"http://www.exa", "", "See  mple.com/a.htm for more", false}},
        {"URL on the second line",
         "First line\r\nhttp://www.example.com/a.htm\r\nThird line",
         {"http://www.example.com/a.htm", "", "First line   Third line", false},
         {"http://www.example.com/a.htm", "", "First line   Third line", false}},
        {"Windows path",
         "C:\\Documents\\Work\\report.htm",
         {"C:/Documents/Work/report.htm", "", "", false},
         {"C:/Documents/Work/report.htm", "", "", false}},
        {"Windows folder",
         "C:\\Documents\\Work",
         {"C:/Documents/Work", "", "", false},
         {"C:/Documents/Work/", "", "", true}},
        {"parenthesised URL",
         "(see http://en.wikipedia.org/wiki/Foo_(bar))",
         {"http://en.wikipedia.org/wiki/Foo_(bar)", "", "(see", false},
         {"http://en.wikipedia.org/wiki/Foo_(bar)", "", "(see", false}},
        {"tilde after host",
         "home page http://host.example.com~joe",
         {"http://host.example.com~joe", "", "home page", false},
         {"http://host.example.com/~joe", "", "home page", true}},
        {"any colon",
         "Meeting at 10:30 today",
         {"10:30", "", "Meeting at today", false},
         {"10:30", "", "Meeting at today", false}},
        {"nothing to find",
         "  just some words  ",
         {"", "", "just some words", false},
         {"", "", "just some words", false}},
        {"empty clipboard stand-in", " ", {"", "", "", false}, {"", "", "", false}},
        {"byte order mark before a URL",
         "\xEF\xBB\xBFhttp://www.example.com/a.htm",
         {"http://www.example.com/a.htm", "", "", false},
         {"http://www.example.com/a.htm", "", "", false}},
        {"byte order mark before a guessed host",
         "\xEF\xBB\xBFwww.example.com today",
         {"", "", "www.example.com today", false},
         {"http://www.example.com", "", "today", true}},
        {"byte order mark before plain words",
         "\xEF\xBB\xBFjust words",
         {"", "", "just words", false},
         {"", "", "just words", false}},
        {"byte order mark inside the text is kept",
         "see\xEF\xBB\xBF http://www.example.com/a.htm",
         {"http://www.example.com/a.htm", "", "see\xEF\xBB\xBF", false},
         {"http://www.example.com/a.htm", "", "see\xEF\xBB\xBF", false}},
    };
    // Each case runs twice on the same text, and the suffix in the label tells which run failed.
    for (const auto& c : cases) {
        Expect_Decoded(Clipboard_Decode(c.text, tables, false), c.off, std::string(c.name) + " (off)");
        Expect_Decoded(Clipboard_Decode(c.text, tables, true), c.on, std::string(c.name) + " (on)");
    }
}

TEST(Clipboard_Decode, SchemeAddedToTheTablesIsRecognisedAtOnce) {
    auto tables = test_support::First_Run_Tables();
    // With the first-run tables this text gives no URL even with guessing on, so irc is not among
    // the seeded schemes.
    EXPECT_EQ(Clipboard_Decode("irc//chat.example.org", tables, true).URL, "");
    // Appending to Resources is all that is needed: the next call repairs the missing colon from
    // the grown list, with no rebuild step in between.
    tables.Resources.push_back("irc");
    EXPECT_EQ(Clipboard_Decode("irc//chat.example.org", tables, true).URL, "irc://chat.example.org");
    // A listed scheme beats an earlier colon.
    EXPECT_EQ(Clipboard_Decode("at 10:30 irc://chat.example.org", tables, false).URL, "irc://chat.example.org");
}

// Nothing found is not an error: an empty URL and the trimmed text.
TEST(Clipboard_Decode, BadInputGivesTheTextBack) {
    const auto tables = test_support::First_Run_Tables();
    // Each pair is an input and the description it must give with both settings. Nul bytes, an
    // unfinished anchor and unbalanced quotes come back unchanged, while a text made only of line
    // ends, tabs and backspaces, or only a byte order mark, trims to empty.
    const std::vector<std::pair<std::string, std::string>> cases{
        {std::string(), ""},
        {std::string("\0\0\0", 3), std::string("\0\0\0", 3)},
        {"\xff\xfe\x80 \xc3", "\xff\xfe\x80 \xc3"},
        {"<A", "<A"},
        {"<A HREF=\"", "<A HREF=\""},
        {"\"\"\" unbalanced \"", "\"\"\" unbalanced \""},
        {"\t\r\n\b", ""},
        {"\xEF\xBB\xBF", ""},
    };
    for (const auto& [text, description] : cases) {
        // No input here may give a URL or set URL_Altered under either setting.
        for (const bool on : {false, true}) {
            const auto decoded = Clipboard_Decode(text, tables, on);
            EXPECT_EQ(decoded.URL, "");
            EXPECT_EQ(decoded.Description, description);
            EXPECT_FALSE(decoded.URL_Altered);
        }
    }
}

// Each line is ten megabytes long; the test checks that decoding finishes and that each rule still
// holds over a whole long line.
TEST(Clipboard_Decode, TenMegabyteLines) {
    const auto tables = test_support::First_Run_Tables();
    // There is no blank, colon or anchor, so the whole text comes back as the description at its
    // full size.
    const std::string words(10 * 1024 * 1024, 'w');
    const auto plain = Clipboard_Decode(words, tables, true);
    EXPECT_EQ(plain.URL, "");
    EXPECT_EQ(plain.Description.size(), words.size());

    // A text of only colons is taken whole as the URL, just as the any-colon case takes "10:30".
    std::string colons(10 * 1024 * 1024, ':');
    const auto all_colons = Clipboard_Decode(colons, tables, true);
    EXPECT_EQ(all_colons.URL, colons);

    // Repeats an anchor start with an open href value until the text passes ten megabytes; no URL
    // may come of it.
    std::string anchors;
    while (anchors.size() < 10 * 1024 * 1024) anchors += "<A HREF=\"x";
    const auto unfinished = Clipboard_Decode(anchors, tables, true);
    EXPECT_EQ(unfinished.URL, "");

    // Ten megabytes of blanks come before the URL, with guessing off, so the search must reach the
    // end of the text.
    const std::string url_last = std::string(10 * 1024 * 1024, ' ') + "http://x.com/a.htm";
    EXPECT_EQ(Clipboard_Decode(url_last, tables, false).URL, "http://x.com/a.htm");
}

// Line ends, tabs and backspaces become blanks and "\" becomes "/" all through
// a long text, whatever pieces it is worked on in.
TEST(Clipboard_Decode, FlattensALongTextThroughout) {
    // Every flattened byte appears as its own piece, alone and also as half of a \r\n pair, beside
    // words, blanks and bytes above 0x7F. No piece holds a colon, so no URL can be found.
    const std::vector<std::string> pieces{"word", " ", "\r\n", "\t", "\b", "\\", "\r", "\n", "x\xc3\xa9"};
    // A fixed seed, so each run builds the same text.
    std::mt19937 random(5);
    std::string text;
    while (text.size() < 100'000) text += pieces[random() % pieces.size()];
    std::string expected;
    // The wanted description is worked out byte by byte: a backslash becomes a slash, each of \r,
    // \n, \t and \b becomes one blank, and any other byte is kept. A \r\n pair thus gives two
    // blanks.
    for (const char c : text) expected += c == '\\' ? '/' : std::string_view("\r\n\t\b").find(c) != npos ? ' ' : c;
    expected = core::Trim_Blanks(expected);
    // Both settings must flatten alike, since the text holds nothing to guess.
    for (const bool on : {false, true}) {
        const auto decoded = Clipboard_Decode(text, test_support::First_Run_Tables(), on);
        EXPECT_EQ(decoded.URL, "");
        EXPECT_EQ(decoded.Description, expected);
    }
}

// The name is kept apart only when the format flags include Flag_Separate_Name and the split
// argument is true; otherwise it is put before the <DD> description. Name itself is left as it was
// in every case.
TEST(Fold_Name_Into_Description, OnlyWhenTheStoreKeepsNoSeparateName) {
    const std::string line = "<DT><A HREF=\"http://www.example.com/\">Example Site</A><DD>A site about examples";
    const auto tables = test_support::First_Run_Tables();
    struct Case {
        int format_flags;
        bool split;
        std::string description;
    };
    // What matters is whether the format keeps a separate name (Netscape and
    // CSV do, Opera does not); the other flags ride along as the formats have them.
    constexpr int Netscape = capture::Flag_Separate_Name | capture::Flag_Single_File | capture::Flag_Add_Folder |
                             capture::Flag_Add_Separator | capture::Flag_Duplicate_Check;
    constexpr int Opera = capture::Flag_Single_File | capture::Flag_Add_Folder | capture::Flag_Duplicate_Check;
    constexpr int CSV = capture::Flag_Separate_Name | capture::Flag_Single_File | capture::Flag_Duplicate_Check;
    // Folding joins the name and the description with nothing between them, as in "Example SiteA
    // site about examples".
    const std::vector<Case> cases{
        {Netscape, true, "A site about examples"},
        {Netscape, false, "Example SiteA site about examples"},
        {Opera, true, "Example SiteA site about examples"},
        {CSV, true, "A site about examples"},
    };
    for (const auto& c : cases) {
        // Decoded afresh for each case because Fold_Name_Into_Description changes the result in
        // place.
        auto decoded = Clipboard_Decode(line, tables, false);
        capture::Fold_Name_Into_Description(decoded, c.format_flags, c.split);
        EXPECT_EQ(decoded.Description, c.description) << c.format_flags << " " << c.split;
        EXPECT_EQ(decoded.Name, "Example Site");
    }
    // A text with no anchor has an empty name, so folding leaves the description as it was, even
    // with split false.
    auto nameless = Clipboard_Decode("Look at http://x.com/ now", tables, false);
    capture::Fold_Name_Into_Description(nameless, 76, false);
    EXPECT_EQ(nameless.Description, "Look at now");
}

// Decoding a text handed over decodes in its own buffer: the same result as
// decoding a view of it, a byte order mark, every flattened byte and a text
// longer than the pieces the view is flattened in included.
TEST(Clipboard_Decode, OwnedTextDecodesAsItsView) {
    const auto tables = test_support::First_Run_Tables();
    const std::vector<std::string> texts{
        "",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBFhttp://www.example.com/a.htm\r\n",
        "\xEF\xBB\xBF  Visit www.example.com today\t",
        "Line one\r\nC:\\Documents\\Work\b and\tmore\n",
        "<DT><A HREF=\"http://www.example.com/dir\">Example Site</A>\r\n<DD>A site about examples\r\n",
        "Write to joe@example.com.",
        std::string(5000, 'w') + "\n\\ ftp://ftp.example.com/pub \r\n" + std::string(5000, 'x'),
        std::string(10000, ' '),
    };
    for (const std::string& text : texts)
        for (const bool on : {false, true}) {
            const Decoded_Text view = Clipboard_Decode(text, tables, on);
            // std::string(text) makes a fresh copy passed as a temporary, so the owned call works
            // in its own buffer while text stays as the view call used it.
            const Decoded_Text owned = capture::Clipboard_Decode_Owned(std::string(text), tables, on);
            // Labels carry at most the first 60 bytes, so a 10000-byte text does not flood the
            // failure output.
            EXPECT_EQ(owned.URL, view.URL) << text.substr(0, 60);
            EXPECT_EQ(owned.Name, view.Name) << text.substr(0, 60);
            EXPECT_EQ(owned.Description, view.Description) << text.substr(0, 60);
            EXPECT_EQ(owned.URL_Altered, view.URL_Altered) << text.substr(0, 60);
        }
}

}  // namespace
