/*
 * Feeds text to the decode command on standard input and checks the four lines it prints: URL,
 * Name, Description and Altered. Each case is run with --no-zivezadivevu, with --zivezadivevu, and
 * with no flag, where the output must match the "on" lines. Further tests check that a URL at the
 * very end of an input of several hundred kilobytes is still found, and that the stored "Use
 * ZivezadIvevu" setting decides the default while the flag still overrides it.
 */
#include <gtest/gtest.h>

#include "tests/support/cli_runner.h"

namespace {

// The name labels the test, the text goes to standard input, and off and on are the full expected
// outputs for each flag.
struct Decode_Case {
    const char* name;
    std::string text;
    std::string off;  // the four lines printed with ZivezadIvevu off
    std::string on;   // and on
};

std::string Lines(const std::string& url, const std::string& name, const std::string& description, bool altered) {
    return "URL=" + url + "\nName=" + name + "\nDescription=" + description +
           "\nAltered=" + (altered ? "true" : "false") + "\n";
}

// Where off and on differ, the on output shows Altered=true. For example, FtpDirectory gains a
// trailing slash, and WwwHost gets a URL only when the option is on.
const std::vector<Decode_Case> Cases{
    {"Web", "Look at http://www.example.com/dir now\n", Lines("http://www.example.com/dir", "", "Look at now", false),
     Lines("http://www.example.com/dir", "", "Look at now", false)},
    {"FtpDirectory", "Look at ftp://ftp.example.com/pub now\n",
     Lines("ftp://ftp.example.com/pub", "", "Look at now", false),
     Lines("ftp://ftp.example.com/pub/", "", "Look at now", true)},
    {"SecureWebWithQuery", "https://secure.example.com/login?a=1&b=2",
     Lines("https://secure.example.com/login?a=1&b=2", "", "", false),
     Lines("https://secure.example.com/login?a=1&b=2", "", "", false)},
    {"Ftp", "Get it from ftp://ftp.example.com/pub/file.zip.",
     Lines("ftp://ftp.example.com/pub/file.zip", "", "Get it from", false),
     Lines("ftp://ftp.example.com/pub/file.zip", "", "Get it from", false)},
    {"EMail", "Write to joe@example.com.", Lines("", "", "Write to joe@example.com.", false),
     Lines("mailto:joe@example.com", "", "Write to", true)},
    {"NumericAddress", "Server 192.168.1.20 today", Lines("", "", "Server 192.168.1.20 today", false),
     Lines("http://192.168.1.20", "", "Server  today", true)},
    {"WwwHost", "Visit www.example.com today", Lines("", "", "Visit www.example.com today", false),
     Lines("http://www.example.com", "", "Visit today", true)},
    {"SchemeWithoutColon", "http//www.example.com/page.htm", Lines("", "", "http//www.example.com/page.htm", false),
     Lines("http://www.example.com/page.htm", "", "", true)},
    {"AnchorWithDescription",
     "<DT><A HREF=\"http://www.example.com/dir\" ADD_DATE=\"1\">Example Site</A>\n<DD>A site about examples",
     Lines("http://www.example.com/dir", "Example Site", "A site about examples", false),
     Lines("http://www.example.com/dir", "Example Site", "A site about examples", false)},
    {"AnchorWithEntities", "<DT><A HREF=\"http://www.example.com/find?q=a&amp;n=2\">Tom &amp; Jerry</A>",
     Lines("http://www.example.com/find?q=a&n=2", "", "Tom & Jerry", false),
     Lines("http://www.example.com/find?q=a&n=2", "", "Tom & Jerry", false)},
    {"MultiLine", "First line\nhttp://www.example.com/a.htm\nThird line",
     Lines("http://www.example.com/a.htm", "", "First line Third line", false),
     Lines("http://www.example.com/a.htm", "", "First line Third line", false)},
    {"WindowsPath", "C:\\Documents\\Work", Lines("C:/Documents/Work", "", "", false),
     Lines("C:/Documents/Work/", "", "", true)},
    {"NothingFound", "just some words", Lines("", "", "just some words", false),
     Lines("", "", "just some words", false)},
    {"ByteOrderMark", "\xEF\xBB\xBFhttp://www.example.com/a.htm\n",
     Lines("http://www.example.com/a.htm", "", "", false), Lines("http://www.example.com/a.htm", "", "", false)},
};

// ctest names each case by what this prints.
void PrintTo(const Decode_Case& c, std::ostream* os) { *os << c.name; }

class Cli_Decode : public test_support::Cli_Test, public ::testing::WithParamInterface<Decode_Case> {};

// As grep does, a text without a URL ends with status 1, its fields printed still.
int Status_Of(const std::string& lines) { return lines.rfind("URL=\n", 0) == 0 ? 1 : 0; }

TEST_P(Cli_Decode, PrintsWhatTheTextProposes) {
    const Decode_Case& c = GetParam();
    // The option is forced off and then on with command-line flags, so the stored setting does not
    // matter here.
    const auto off = Run({"decode", "--no-zivezadivevu"}, c.text);
    EXPECT_EQ(off.status, Status_Of(c.off)) << off.err;
    EXPECT_EQ(off.out, c.off);
    const auto on = Run({"decode", "--zivezadivevu"}, c.text);
    EXPECT_EQ(on.status, Status_Of(c.on)) << on.err;
    EXPECT_EQ(on.out, c.on);
    EXPECT_EQ(Run({"decode"}, c.text).out, c.on);  // "Use ZivezadIvevu" is seeded on
}

// One test per entry of Cases, each named by PrintTo.
INSTANTIATE_TEST_SUITE_P(Texts, Cli_Decode, ::testing::ValuesIn(Cases));

using Cli_Decode_Options = test_support::Cli_Test;

// Standard input is read in large blocks: a URL at the very end of a text just
// under, exactly at and just over a multiple of the block is still found.
TEST_F(Cli_Decode_Options, ReadsTheWholeOfALargeInput) {
    const std::string url = "http://www.example.com/end.htm";
    // The three sizes fall just under, exactly at and just over the multiples that the comment
    // above names.
    for (const std::size_t size : {200'000u, 512u * 1024, 1024u * 1024 + 1}) {
        std::string text;
        while (text.size() + url.size() + 1 < size) text += text.size() % 80 == 79 ? '\n' : 'w';
        text += ' ' + url;
        ASSERT_EQ(text.size(), size);
        const auto result = Run({"decode", "--no-zivezadivevu"}, text);
        EXPECT_EQ(result.status, 0) << result.err;
        // Only the first line is compared, taken up to "\nName=".
        EXPECT_EQ(result.out.substr(0, result.out.find("\nName=")), "URL=" + url) << size << " bytes";
    }
}

TEST_F(Cli_Decode_Options, TheStoredOptionDecidesUnlessOverridden) {
    // Running settings makes the settings file exist so that it can be edited below.
    ASSERT_EQ(Run({"settings"}).status, 0);
    std::string settings = test_support::Read_Bytes(Settings_File());
    // 21 is the length of "Use ZivezadIvevu=True", so exactly that entry is replaced.
    settings.replace(settings.find("Use ZivezadIvevu=True"), 21, "Use ZivezadIvevu=False");
    test_support::Write_Bytes(Settings_File(), settings);
    // With the stored value False, decode finds nothing in a bare www host.
    EXPECT_EQ(Run({"decode"}, "Visit www.example.com today").out, Lines("", "", "Visit www.example.com today", false));
    // The flag overrides the stored False.
    EXPECT_EQ(Run({"decode", "--zivezadivevu"}, "Visit www.example.com today").out,
              Lines("http://www.example.com", "", "Visit today", true));
}

}  // namespace
