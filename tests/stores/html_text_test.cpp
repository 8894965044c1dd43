#include "stores/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "stores/netscape_tags.h"

namespace {

using stores::Listing_Tag;

const char* Kind_Name(Listing_Tag kind) {
    switch (kind) {
    case Listing_Tag::List_Open: return "DL";
    case Listing_Tag::List_Close: return "/DL";
    case Listing_Tag::Folder: return "H3:";
    case Listing_Tag::Item: return "Item";
    case Listing_Tag::Separator: return "HR";
    case Listing_Tag::Page_End: return "End";
    }
    return "?";
}

// The tags read from the text (a folder's with its name), when the text is
// read in chunks that end after the given line breaks.
std::vector<std::string> Tags_Read(std::string_view text, bool items, std::vector<std::size_t> chunk_ends = {}) {
    chunk_ends.push_back(text.size());
    std::vector<std::string> tags;
    stores::Listing_Tag_Reader reader(items ? stores::Listing_Detail::Items : stores::Listing_Detail::Lists);
    std::size_t start = 0;
    for (const std::size_t chunk_end : chunk_ends) {
        const std::string_view chunk = text.substr(start, chunk_end - start);
        start = chunk_end;
        std::size_t from = 0;
        stores::Found_Tag tag;
        while (reader.Next(chunk, from, tag)) {
            tags.push_back(Kind_Name(tag.kind) + std::string(tag.name));
        }
    }
    return tags;
}

using Tags = std::vector<std::string>;

TEST(Listing_Tag_Reader, FindsTheListingsTagsWhateverTheLineBreaks) {
    const std::string pad(40, ' ');  // puts a tag past the first sixteen bytes
    const struct {
        const char* name;
        std::string text;
        Tags tags;
    } cases[] = {
        {"bookmarks only", "<DT><A HREF=\"x\">A</A>\n<DD>text\n<HR>\n", {}},
        {"one tag a line, any case",
         "<dl><p>\r\n<Dt><h3 ADD_DATE=\"1\">News</H3>\r\n<DL>\r</dl>\n</DL>\n",
         {"DL", "H3:News", "DL", "/DL", "/DL"}},
        {"all on one line",
         "<DL><p><DT><H3>Reading</H3><DL><p><DT><A HREF=\"http://a/\">A</A></DL><p></DL><p>",
         {"DL", "H3:Reading", "DL", "/DL", "/DL"}},
        {"far into a line", pad + "<DT><H3>A</H3>" + pad + "<DL><p>\n", {"H3:A", "DL"}},
        {"a tag with attributes over two lines", "<DL\n  COMPACT><H3\n FOLDED>A</H3>\n", {"DL", "H3:A"}},
        {"a name over two lines", "<H3>Two\nlines</H3><DL>\n", {"H3:Two\nlines", "DL"}},
        {"a name with markup", "<H3>A <b>bold</b> one</H3>\n", {"H3:A <b>bold</b> one"}},
        {"a header that another tag interrupts names no folder", "<H3>Cut\n<DL><p>\n</DL>\n", {"DL", "/DL"}},
        {"comments hide tags", "<!-- <DL> a\n<H3>x</H3> -->\n<DL>\n", {"DL"}},
        {"look-alikes", "<H4><DD></DD><h 3><dlx><DT><!DOCTYPE x><! --<DL>\n", {"DL"}},
        {"cut off at the end", "<DL>\n<H3>A", {"DL"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tags_Read(c.text, false), c.tags) << c.name;
        // The same tags when the text comes in chunks, one line each.
        std::vector<std::size_t> ends;
        for (std::size_t at = 0; at < c.text.size(); ++at)
            if (c.text[at] == '\n' || (c.text[at] == '\r' && c.text.compare(at, 2, "\r\n") != 0))
                ends.push_back(at + 1);
        EXPECT_EQ(Tags_Read(c.text, false, ends), c.tags) << c.name << ", a chunk a line";
    }
}

TEST(Listing_Tag_Reader, ItemsAndThePageEndOnlyWhenWanted) {
    const std::string text =
        "<H1>B</H1>\n<DT><H3>F</H3>\n<DL><p><DT><A HREF=\"a\">A</A><HR></DL>\n<DT><A "
        "HREF=\"b\">B</A>\n</BODY></html>\n";
    EXPECT_EQ(Tags_Read(text, true), (Tags{"Item", "Item", "H3:F", "DL", "Item", "HR", "/DL", "Item", "End", "End"}));
    EXPECT_EQ(Tags_Read(text, false), (Tags{"H3:F", "DL", "/DL"}));
}

// A list's start is told with its end, the place an entry first in it goes
// after; the other tags with their "<", the place one goes before.
TEST(Listing_Tag_Reader, TellsWhereTagsStand) {
    const std::string text = "<DT><H3>F</H3><DL class=x><p>\n  </DL> </BODY>\n";
    stores::Listing_Tag_Reader reader(stores::Listing_Detail::Items);
    std::size_t from = 0;
    stores::Found_Tag tag;
    std::vector<std::string> told;
    while (reader.Next(text, from, tag)) told.push_back(text.substr(tag.at, tag.end - tag.at));
    EXPECT_EQ(told, (Tags{"<DT", "<H3", "</H3", "<DL class=x>", "</DL", "</BODY"}));
}

// The fast search finds every candidate at every offset against its
// sixteen-byte steps, and nothing in text without one; without lists, it
// looks for headers and comments only.
TEST(Listing_Tag_Reader, FastSearchMissesNoCandidate) {
    for (const std::string tag : {"<H3", "<!-", "<dl", "</Dl"}) {
        const bool list_tag = tag == "<dl" || tag == "</Dl";
        for (std::size_t offset = 0; offset < 40; ++offset) {
            const std::string text = std::string(offset, 'x') + "<A<DT" + tag + "y<HR</A>";
            const char* const end = text.data() + text.size();
            EXPECT_EQ(stores::Find_Listing_Tag(text.data(), end, true) - text.data(),
                      static_cast<std::ptrdiff_t>(offset + 5))
                << tag << " at " << offset;
            EXPECT_EQ(stores::Find_Listing_Tag(text.data(), end, false), list_tag ? end : text.data() + offset + 5)
                << tag << " at " << offset << ", without lists";
        }
    }
    const std::string none = std::string(100, 'x') + "<DT><A HREF=\"a\">a</A><DD>d<HR><h4>" + std::string(30, 'y');
    EXPECT_EQ(stores::Find_Listing_Tag(none.data(), none.data() + none.size(), true), none.data() + none.size());
}

}  // namespace
