#include "stores/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> Tagged_Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (const auto line = stores::Next_Tagged_Line(text, from)) lines.emplace_back(*line);
    return lines;
}

struct Tagged_Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

TEST(Next_Tagged_Line, FindsTheLinesThatMayHoldAFolderTag) {
    const std::string pad(40, ' ');  // puts a tag past the first sixteen bytes
    const std::vector<Tagged_Case> cases = {
        {"none", "<DT><A HREF=\"x\">A</A>\n<DD>text\n<HR>\n", {}},
        {"each tag, any case", "<h3>A</h3>\r\n<Dl><p>\r</dL>\n", {"<h3>A</h3>", "<Dl><p>", "</dL>"}},
        {"tag far into a line", pad + "<DT><H3 ADD_DATE=\"1\">A</H3>\n", {pad + "<DT><H3 ADD_DATE=\"1\">A</H3>"}},
        {"several tags on one line", "<DL><p><DT><H3>A</H3></DL>\n<DT>x\n", {"<DL><p><DT><H3>A</H3></DL>"}},
        {"last line without a break", pad + "\n" + pad + "</DL>", {pad + "</DL>"}},
        {"tag at the very end", "x\n<h3", {"<h3"}},
        {"cut tags are not tags", "<h\n<d\n<\n</\n", {}},
        {"look-alikes", "<H4><DT><DD></A><h 3>\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tagged_Lines(c.text), c.lines) << c.name;
}

// Every line in which Scan_Line_Tags finds a tag is among the lines found, at
// every offset of the tag against the sixteen-byte steps.
TEST(Next_Tagged_Line, MissesNoLineWithATag) {
    for (const std::string tag : {"<H3>", "<dl>", "</DL>"}) {
        for (std::size_t offset = 0; offset < 40; ++offset) {
            const std::string line = std::string(offset, 'x') + tag + "y";
            const std::string text = "<DT><A HREF=\"a\">a</A>\r\n" + line + "\r\n<DT>z";
            ASSERT_TRUE(stores::Scan_Line_Tags(line).H3 || stores::Scan_Line_Tags(line).DL_Open ||
                        stores::Scan_Line_Tags(line).DL_Close);
            EXPECT_EQ(Tagged_Lines(text), std::vector<std::string>{line}) << tag << " at " << offset;
        }
    }
}

}  // namespace
