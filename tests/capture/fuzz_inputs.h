/*
 * Builds a fixed, repeatable stream of texts for the decoder fuzz tests. One time in four Next
 * gives a string of random bytes and tokens. Otherwise it gives a seed text with one to six random
 * edits, cut to Longest_Input bytes. One seeded mt19937_64 inside each Input_Maker drives every
 * choice, so two makers yield the same texts in the same order.
 */
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace test_support {

// Texts for the decoding fuzz tests: random bytes mixed with pieces that steer
// the decoder into its rarer paths, or a copied text of each kind with a few
// random edits; at most Longest_Input bytes.
constexpr std::size_t Longest_Input = 200;

inline const std::vector<std::string> Seeds{
    "Look at http://www.example.com/dir now",
    "https://secure.example.com/login?a=1&b=2#top",
    "Get it from ftp://ftp.example.com/pub/file.zip.",
    "Write to joe@example.com.",
    "Server 192.168.1.20 today",
    "Visit www.example.com today",
    "http//www.example.com/page.htm",
    "<DT><A HREF=\"http://www.example.com/a?x=1&amp;y=2\" ADD_DATE=\"1\">Tom &amp; Jerry</A>\r\n<DD>A &lt;b&gt; site",
    "<a href=\"page.htm\">Local</a>",
    "See http://www.exa\r\nmple.com/x more",
    "C:\\Documents\\Work\\report.htm",
    "(see <URL:http://en.wikipedia.org/wiki/Foo_(bar)>)",
    "home http://host~joe/ and news:comp.lang.c",
    "Meeting at 10:30 today",
};

// Pieces that steer the decoder into its rarer paths.
inline const std::vector<std::string> Tokens{
    "<A",   "<a ",      "HREF=\"", "href=\"", "\"",     ">",    "</A>",
    "</a>", "<DD>",     "<dd>",    ":",       "://",    "http", "https",
    "ftp",  "ftp.",     "www.",    "gopher.", "mailto", "news", "@",
    ".",    "1.2.3.4",  "999",     "~",       "/~",     "/",    "\\",
    "?",    "#",        "(",       ")",       "[",      "]",    "{",
    "}",    "'",        "URL:",    "url:",    "&amp;",  "&#",   "&#x",
    ";",    " ",        "  ",      "\r\n",    "\t",     "\b",   std::string(1, '\0'),
    "\xff", "\xc3\xa9", "=",       ",",
};

class Input_Maker {
public:
    std::string Next() { return Pick(4) == 0 ? Random_Bytes() : Mutated(Seeds[Pick(Seeds.size())]); }

private:
    // Gives any value below bound; every call passes a bound of at least one.
    std::size_t Pick(std::size_t bound) { return static_cast<std::size_t>(random_() % bound); }

    // Up to 63 units, each a whole token one time in three and otherwise one random byte, nul
    // included.
    std::string Random_Bytes() {
        std::string text;
        const std::size_t length = Pick(64);
        for (std::size_t i = 0; i < length; ++i) {
            if (Pick(3) == 0)
                text += Tokens[Pick(Tokens.size())];
            else
                text += static_cast<char>(Pick(256));
        }
        return text;
    }

    std::string Mutated(std::string text) {
        const std::size_t edits = 1 + Pick(6);
        for (std::size_t e = 0; e < edits; ++e) {
            // An empty text is edited at 0; otherwise at is anywhere from the start to just past
            // the end.
            const std::size_t at = text.empty() ? 0 : Pick(text.size() + 1);
            switch (Pick(6)) {
            case 0: text.insert(at, Tokens[Pick(Tokens.size())]); break;
            // Removes up to seven bytes; at the end of the text it removes nothing.
            case 1: text.erase(at, Pick(8)); break;
            case 2:
                // Overwrites a byte, but only when at points into the text.
                if (at < text.size()) text[at] = static_cast<char>(Pick(256));
                break;
            // Copies up to 15 bytes from a random place in the text itself, so a seed can gain a
            // second anchor or URL.
            case 3: text.insert(at, text.substr(Pick(text.size() + 1), Pick(16))); break;
            // Inserts the first 0 to 39 bytes of a seed, often a cut-off URL or tag.
            case 4: text.insert(at, Seeds[Pick(Seeds.size())].substr(0, Pick(40))); break;
            // The sixth choice cuts the text at at, which can leave an unfinished tag or URL.
            default: text = text.substr(0, at); break;
            }
        }
        // Inserted tokens and copies can push a seed past the cap, so it is cut back here.
        if (text.size() > Longest_Input) text.resize(Longest_Input);
        return text;
    }

    // A fixed seed, so rerunning the test brings a failing text back.
    std::mt19937_64 random_{20240601};
};

}  // namespace test_support
