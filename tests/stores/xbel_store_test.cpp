/*
 * Tests the XBEL store, which inserts bookmarks, folders and separators into an existing XML file
 * as text and leaves every other byte as it was. The XBEL_Store fixture sets the XBEL format and
 * flags and turns the name/description split off. Tests write a file with Use, choose a folder by
 * its title as the current section, call XBEL_Procedures or the free functions, and compare bytes.
 * Parsed reads each result with libxml2 so it is also checked as XML through XPath. Refusals are
 * checked through Write_Failed, unchanged bytes, no extra files beside the store, and the recorded
 * dialogs.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/run_error.h"
#include "stores/formats.h"
#include "stores/xbel.h"
#include "tests/stores/duplicate_question.h"
#include "tests/stores/text_store_fixture.h"
#include "tests/support/refusal_checks.h"

namespace {

using test_support::Expect_Duplicate_Question;
using test_support::Read_Bytes;

// Written as KDE writes its bookmark files: one blank a level, metadata blocks,
// prefixed elements, references in titles and URLs, text beyond ASCII.
const std::string KDE_Sample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE xbel>\n"
    "<xbel xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
    "xmlns:kdepriv=\"http://www.kde.org/kdepriv\" folded=\"no\">\n"
    " <info>\n"
    "  <metadata owner=\"http://www.kde.org\">\n"
    "   <kde_places_version>4</kde_places_version>\n"
    "  </metadata>\n"
    " </info>\n"
    " <folder folded=\"no\" icon=\"folder-bookmarks\">\n"
    "  <title>Tools &amp; Docs</title>\n"
    "  <info>\n"
    "   <metadata owner=\"http://freedesktop.org\">\n"
    "    <bookmark:icon name=\"folder\"/>\n"
    "   </metadata>\n"
    "  </info>\n"
    "  <bookmark href=\"https://grep.test/?a=1&amp;b=2\">\n"
    "   <title>Grep</title>\n"
    "   <desc>Search &lt;text&gt;</desc>\n"
    "  </bookmark>\n"
    "  <folder>\n"
    "   <title>Caf\xC3\xA9 &#x2014; Men\xC3\xBC</title>\n"
    "   <bookmark href=\"https://cafe.test/\">\n"
    "    <title>Menu</title>\n"
    "   </bookmark>\n"
    "  </folder>\n"
    "  <separator/>\n"
    " </folder>\n"
    " <folder folded=\"yes\">\n"
    "  <!-- a folder without a title: <folder> -->\n"
    "  <folder>\n"
    "   <title>Inner</title>\n"
    "  </folder>\n"
    " </folder>\n"
    " <folder>\n"
    "  <title>News</title>\n"
    " </folder>\n"
    " <bookmark href=\"file:///home/user\">\n"
    "  <title>Home</title>\n"
    " </bookmark>\n"
    "</xbel>\n";

// A document read by libxml2 as any reader of the file would read it.
struct Parsed {
    // Network access and libxml2's error and warning output are turned off. Bytes that fail to
    // parse leave doc null, which Well_Formed reports; xmlFreeDoc releases the document through
    // the unique_ptr.
    explicit Parsed(const std::string& bytes)
        : doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
              xmlFreeDoc) {}

    bool Well_Formed() const { return doc != nullptr; }

    // The string value of an XPath expression.
    std::string Value(const std::string& xpath) const {
        // Fixed marker strings stand in for values, so a bad document or expression fails a
        // comparison readably instead of dereferencing null.
        if (!doc) return "<not well-formed>";
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc.get()),
                                                                                 xmlXPathFreeContext);
        // Wrapping the expression in string() makes node paths and numbers both come back as text:
        // a node set gives its first node's string value, and count() equal to one gives "1".
        const std::string expression = "string(" + xpath + ")";
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(BAD_CAST expression.c_str(), context.get()), xmlXPathFreeObject);
        if (!result || result->type != XPATH_STRING) return "<no string>";
        return reinterpret_cast<const char*>(result->stringval);
    }

    // Owns the parsed document; null when the bytes were not well-formed.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc;
};

class XBEL_Store : public test_support::Text_Store_Test {
protected:
    // The flags allow folders, separators and the duplicate check. The split option stays off
    // unless a test turns it on.
    XBEL_Store() {
        state.Current_Format = "XBEL";
        state.Format_Flags = stores::Flag_Separate_Name | stores::Flag_Single_File | stores::Flag_Add_Folder |
                             stores::Flag_Add_Separator | stores::Flag_Duplicate_Check;
        services.options.Netscape_Name_Description_Split = false;
    }

    // Saves a bookmark as the save flow does: the entry text from the state,
    // then the writer.
    void Save(const std::string& url, const std::string& description, const std::string& name = "") {
        // Entry builds its text from these three fields, so all are set, even to empty, so that no
        // value is left over from an earlier save.
        state.Bookmark_URL = url;
        state.Bookmark_Description = description;
        state.Bookmark_Name = name;
        stores::XBEL_Procedures.Write_Entry(context, state, stores::XBEL_Procedures.Entry(context, state));
    }

    std::vector<std::pair<std::string, int>> Folders() {
        stores::Folder_List folders;
        // Read_Folders must succeed here; each folder's title and nesting level, 0 at the top, are
        // kept in listing order.
        EXPECT_TRUE(stores::XBEL_Procedures.Read_Folders(context, state, folders));
        std::vector<std::pair<std::string, int>> listed;
        for (const auto& folder : folders) listed.emplace_back(folder.Text, folder.Level);
        return listed;
    }

    // The file is the original with `inserted` placed right before `following`
    // (its first occurrence), and nothing else changed.
    void Expect_Inserted_Before(const std::string& original, const std::string& following,
                                const std::string& inserted) {
        // Proves a pure insertion: the file must equal the original split at the first match of
        // following with inserted placed between. A match earlier than the intended spot therefore
        // fails the test.
        const auto at = original.find(following);
        ASSERT_NE(at, std::string::npos) << following;
        EXPECT_EQ(Contents(), original.substr(0, at) + inserted + original.substr(at));
        EXPECT_TRUE(Only_The_Store_Left());
    }

    // The operation is refused as a malformed file and leaves it byte for byte.
    template <class Operation>
    void Expect_Invalid(Operation&& operation, const std::string& problem_part) {
        // The bytes are taken first so they can be compared after the call; Expect_Malformed gets
        // the file's path and the expected problem text for the refusal itself.
        const std::string before = Contents();
        test_support::Expect_Malformed(operation, state.Current_File, problem_part,
                                       "accepted a file that is no XBEL document");
        EXPECT_EQ(Contents(), before);
        EXPECT_TRUE(Only_The_Store_Left());
    }
};

// The lines of an entry at one indentation: inner lines one blank deeper.
std::string Indented(const std::string& indent, std::initializer_list<std::string> lines,
                     const std::string& ending = "\n") {
    // The first and last lines get indent and every line between gets one more blank. For example,
    // two blanks around open tag, title and close tag give two, three and two blanks.
    std::string text;
    std::size_t i = 0;
    for (const auto& line : lines) {
        // A line is inner when it is neither the first nor the last of the list.
        const bool inner = i != 0 && i + 1 != lines.size();
        text += indent + (inner ? " " : "") + line + ending;
        ++i;
    }
    return text;
}

TEST_F(XBEL_Store, ListsTitledFoldersByNestingAndPassesOverMetadataAndUntitledFolders) {
    Use("bookmarks.xml", KDE_Sample);
    // Folders without a title are left out, but their titled children are listed one level below
    // them, as Inner is. Metadata and the icon element make no folder, and entity and character
    // references come back decoded.
    EXPECT_EQ(Folders(),
              (std::vector<std::pair<std::string, int>>{
                  {"Tools & Docs", 0}, {"Caf\xC3\xA9 \xE2\x80\x94 Men\xC3\xBC", 1}, {"Inner", 1}, {"News", 0}}));
    // An empty problem text means the file is accepted as an XBEL document.
    EXPECT_EQ(stores::XBEL_Procedures.Format_Problem(KDE_Sample), "");
}

TEST_F(XBEL_Store, BookmarkGoesFirstOrLastInTheChosenFolderAtItsChildrensIndentation) {
    // Picks the new bookmark by its decoded href and takes its title. It is appended after
    // self::bookmark to each case's path, so the node at the expected position must be that
    // bookmark.
    const std::string bookmark_xpath = "[@href='http://new.test/?q=1&r=2']/title";
    struct Case {
        std::string folder;
        bool first;
        std::string following;  // what the entry is inserted right before
        std::string indent;
        std::string xpath;  // the new bookmark's title, seen from its parent
    };
    // Folder names match ignoring case, as TOOLS & docs shows. First placement goes after a
    // folder's title and info, last placement before its closing tag, and the top level uses the
    // root's children the same way. The indent copies the folder's existing children, its title
    // included.
    for (const Case& c : {
             Case{"Top Level of Listing", false, "</xbel>", " ", "/xbel/*[last()]"},
             Case{"Top Level of Listing", true, " <folder folded=\"no\"", " ", "/xbel/*[2]"},
             Case{"TOOLS & docs", true, "  <bookmark href=\"https://grep", "  ",
                  "/xbel/folder[1]/*[not(self::title or self::info)][1]"},
             Case{"Tools & Docs", false, " </folder>\n <folder folded=\"yes\">", "  ", "/xbel/folder[1]/*[last()]"},
             Case{"Caf\xC3\xA9 \xE2\x80\x94 Men\xC3\xBC", false, "  </folder>\n  <separator/>", "   ",
                  "/xbel/folder[1]/folder/*[last()]"},
             Case{"News", true, " </folder>\n <bookmark href=\"file:", "  ", "/xbel/folder[title='News']/*[2]"},
             Case{"Inner", true, "  </folder>\n </folder>\n <folder>\n  <title>News", "   ",
                  "/xbel/folder[2]/folder/*[2]"},
         }) {
        SCOPED_TRACE(c.folder + (c.first ? " first" : " last"));
        services.options.New_Bookmarks_First = c.first;
        Use("bookmarks.xml", KDE_Sample, c.folder);
        Save("http://new.test/?q=1&r=2", "New & \"fresh\"");
        EXPECT_FALSE(state.Write_Failed);
        EXPECT_TRUE(services.dialogs.shown.empty());
        // The URL and description carry & and double quotes, so the inserted text must hold them
        // escaped, and Parsed must read them back decoded.
        Expect_Inserted_Before(KDE_Sample, c.following,
                               Indented(c.indent, {"<bookmark href=\"http://new.test/?q=1&amp;r=2\">",
                                                   "<title>New &amp; &quot;fresh&quot;</title>", "</bookmark>"}));
        const Parsed parsed(Contents());
        ASSERT_TRUE(parsed.Well_Formed());
        EXPECT_EQ(parsed.Value(c.xpath + "/self::bookmark" + bookmark_xpath), "New & \"fresh\"");
    }
}

TEST_F(XBEL_Store, NameAndDescriptionSplitIntoTitleAndDescAndEveryTextComesBackAsGiven) {
    // With the split on, the name becomes the title and the description becomes desc.
    services.options.Netscape_Name_Description_Split = true;
    services.options.New_Bookmarks_First = false;
    Use("bookmarks.xml", KDE_Sample, "News");
    // Markup characters, line breaks and tabs survive; a control character XML
    // cannot hold, and U+FFFF, are left out.
    const std::string url = "http://x.test/a?b=\"c\"&d=<e>";
    // The expected title and desc below show which characters the existing comment says are
    // dropped; the rest reads back exactly as given.
    Save(url, "Line one\nline\ttwo\r\nthree\x01", "R&D <\xE2\x80\x9Cnotes\xE2\x80\x9D>\xEF\xBF\xBF 'q'");
    ASSERT_FALSE(state.Write_Failed);
    const Parsed parsed(Contents());
    ASSERT_TRUE(parsed.Well_Formed());
    const std::string added = "/xbel/folder[title='News']/bookmark";
    EXPECT_EQ(parsed.Value(added + "/@href"), url);
    EXPECT_EQ(parsed.Value(added + "/title"), "R&D <\xE2\x80\x9Cnotes\xE2\x80\x9D> 'q'");
    // Inside desc, line breaks and tabs are written as character references, as the inserted text
    // shows. A literal CR LF would be read back by any XML parser as LF, so the references are
    // what bring CR LF back intact.
    EXPECT_EQ(parsed.Value(added + "/desc"), "Line one\nline\ttwo\r\nthree");
    Expect_Inserted_Before(KDE_Sample, " </folder>\n <bookmark href=\"file:",
                           Indented("  ", {"<bookmark href=\"http://x.test/a?b=&quot;c&quot;&amp;d=&lt;e&gt;\">",
                                           "<title>R&amp;D &lt;\xE2\x80\x9Cnotes\xE2\x80\x9D&gt; 'q'</title>",
                                           "<desc>Line one&#10;line&#9;two&#13;&#10;three</desc>", "</bookmark>"}));

    // Without a description there is no <desc>; without the split the
    // description is the title.
    state.Format_Flags = stores::Flag_Single_File;
    // With only Flag_Single_File set, the description becomes the title and the name is not used.
    state.Bookmark_Description = "Only";
    state.Bookmark_Name = "Ignored";
    EXPECT_EQ(stores::XBEL_Procedures.Entry(context, state),
              "<bookmark href=\"" + stores::Escape_XML_Text(url) + "\">\r\n<title>Only</title>\r\n</bookmark>");
    // With Flag_Separate_Name, the name is the title, and a description of one blank gives no desc
    // element.
    state.Format_Flags = stores::Flag_Separate_Name;
    state.Bookmark_Description = " ";
    EXPECT_EQ(stores::XBEL_Procedures.Entry(context, state),
              "<bookmark href=\"" + stores::Escape_XML_Text(url) + "\">\r\n<title>Ignored</title>\r\n</bookmark>");
}

TEST_F(XBEL_Store, InsertionFollowsTheFilesLineEndingsAndIndentationOrMakesLinesOfItsOwn) {
    services.options.New_Bookmarks_First = false;
    // Entry text in the form Entry produces; each case below checks how Write_Entry fits it into a
    // differently written file.
    const std::string entry = "<bookmark href=\"http://n.test/\">\r\n<title>N</title>\r\n</bookmark>";
    struct Case {
        std::string name;
        std::string original;
        std::string folder;
        bool first;
        std::string expected;
    };
    // A file written on one line gets new lines: CR LF, with one blank per level below the
    // folder's own depth. A folder written on one line still follows the two-blank step the rest
    // of its file uses.
    for (const Case& c : {
             // A byte order mark, CR LF endings and tab indentation are all kept, and the entry
             // follows them.
             Case{"byte order mark, CR LF and tabs",
                  "\xEF\xBB\xBF<xbel>\r\n\t<folder>\r\n\t\t<title>A</title>\r\n\t</folder>\r\n</xbel>\r\n", "A", false,
                  "\xEF\xBB\xBF<xbel>\r\n\t<folder>\r\n\t\t<title>A</title>\r\n\t\t<bookmark "
                  "href=\"http://n.test/\">\r\n"
                  "\t\t\t<title>N</title>\r\n\t\t</bookmark>\r\n\t</folder>\r\n</xbel>\r\n"},
             Case{"one line, last", "<xbel><folder><title>A</title></folder></xbel>", "A", false,
                  "<xbel><folder><title>A</title>\r\n <bookmark href=\"http://n.test/\">\r\n  <title>N</title>\r\n"
                  " </bookmark>\r\n</folder></xbel>"},
             Case{"one line, first", "<xbel><folder><title>A</title><separator/></folder></xbel>", "A", true,
                  "<xbel><folder><title>A</title>\r\n <bookmark href=\"http://n.test/\">\r\n  <title>N</title>\r\n"
                  " </bookmark>\r\n <separator/></folder></xbel>"},
             // Markup that hides tags from a plain search: the entity, CDATA and
             // processing instruction name no element, nor does ">" in an attribute.
             Case{"markup hiding tags",
                  "<!DOCTYPE xbel [ <!ENTITY a \"x>y\"> <!-- ' ] --> ]>\n<xbel a='>/'>\n <title>&a;</title>\n"
                  " <![CDATA[</xbel>]]>\n <?pi </xbel> ?>\n <folder icon=\"a/>\">\n  <title>&a; B</title>\n"
                  " </folder>\n</xbel>\n",
                  "X>Y b", false,
                  "<!DOCTYPE xbel [ <!ENTITY a \"x>y\"> <!-- ' ] --> ]>\n<xbel a='>/'>\n <title>&a;</title>\n"
                  " <![CDATA[</xbel>]]>\n <?pi </xbel> ?>\n <folder icon=\"a/>\">\n  <title>&a; B</title>\n"
                  "  <bookmark href=\"http://n.test/\">\n   <title>N</title>\n  </bookmark>\n </folder>\n</xbel>\n"},
             Case{"empty root tag", "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"/>\n", "Top Level of Listing", true,
                  "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n <bookmark href=\"http://n.test/\">\n"
                  "  <title>N</title>\n </bookmark>\n</xbel>\n"},
             Case{"two-blank steps, empty folder",
                  "<xbel>\n  <folder>\n    <title>A</title>\n  </folder>\n  <folder><title>B</title></folder>\n"
                  "</xbel>\n",
                  "B", true,
                  "<xbel>\n  <folder>\n    <title>A</title>\n  </folder>\n  <folder><title>B</title>\n"
                  "    <bookmark href=\"http://n.test/\">\n      <title>N</title>\n    </bookmark>\n  </folder>\n"
                  "</xbel>\n"},
         }) {
        // The markup case finds folder X>Y b through the entity expanded in its title and a
        // case-blind match. Tag-like text in the DTD, comment, CDATA, processing instruction and
        // attribute values must not be taken for elements. The empty root tag is opened up so it
        // can take a child.
        SCOPED_TRACE(c.name);
        services.options.New_Bookmarks_First = c.first;
        Use("bookmarks.xbel", c.original, c.folder);
        stores::XBEL_Procedures.Write_Entry(context, state, entry);
        EXPECT_FALSE(state.Write_Failed);
        EXPECT_EQ(Contents(), c.expected);
        // Every result must also parse, which catches an expected string that is itself not
        // well-formed.
        EXPECT_TRUE(Parsed(Contents()).Well_Formed());
    }
}

TEST_F(XBEL_Store, NewFileTakesBookmarksFoldersAndSeparatorsWhereTheOptionsSay) {
    const std::string path = services.dir.File("new.xbel");
    // Create_New returns 0 and writes the declaration, doctype, root and escaped title with CR LF
    // endings. The new file passes Format_Problem and lists no folders.
    EXPECT_EQ(stores::XBEL_Procedures.Create_New(context, path, "My <Links>"), 0);
    EXPECT_EQ(Read_Bytes(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE xbel>\r\n<xbel version=\"1.0\">\r\n"
              " <title>My &lt;Links&gt;</title>\r\n</xbel>\r\n");
    EXPECT_EQ(stores::XBEL_Procedures.Format_Problem(Read_Bytes(path)), "");
    Select(path, "Top Level of Listing");
    EXPECT_TRUE(Folders().empty());

    services.options.New_Bookmarks_First = false;
    // The first folder is added through the procedure table and the rest through Add_XBEL_Folder.
    // The section r&d matches R&D ignoring case, so Deep, One and the separator go inside it, in
    // that order, at its end.
    stores::XBEL_Procedures.Add_Folder(context, state, "R&D");
    EXPECT_FALSE(state.Write_Failed);
    stores::Add_XBEL_Folder(context, state, "Later");
    state.Current_Section = "r&d";
    stores::Add_XBEL_Folder(context, state, "Deep");
    Save("http://one.test/", "One");
    stores::Add_XBEL_Separator(context, state);
    services.options.New_Bookmarks_First = true;
    Save("http://zero.test/", "Zero");  // before the folder made first in it
    state.Current_Section = "Top Level of Listing";
    stores::Add_XBEL_Separator(context, state);  // after the document's own title
    EXPECT_FALSE(state.Write_Failed);
    EXPECT_TRUE(services.dialogs.shown.empty());

    EXPECT_EQ(Contents(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE xbel>\r\n<xbel version=\"1.0\">\r\n"
              " <title>My &lt;Links&gt;</title>\r\n"
              " <separator/>\r\n"
              " <folder>\r\n"
              "  <title>R&amp;D</title>\r\n"
              "  <bookmark href=\"http://zero.test/\">\r\n   <title>Zero</title>\r\n  </bookmark>\r\n"
              "  <folder>\r\n   <title>Deep</title>\r\n  </folder>\r\n"
              "  <bookmark href=\"http://one.test/\">\r\n   <title>One</title>\r\n  </bookmark>\r\n"
              "  <separator/>\r\n"
              " </folder>\r\n"
              " <folder>\r\n  <title>Later</title>\r\n </folder>\r\n"
              "</xbel>\r\n");
    // Levels follow nesting: Deep sits one below R&D, and Later is back at the top.
    EXPECT_EQ(Folders(), (std::vector<std::pair<std::string, int>>{{"R&D", 0}, {"Deep", 1}, {"Later", 0}}));

    // A blank title leaves the document without one; a missing folder is reported by number.
    const std::string untitled = services.dir.File("untitled.xbel");
    EXPECT_EQ(stores::Create_New_XBEL_File(context, untitled, " "), 0);
    EXPECT_EQ(Read_Bytes(untitled),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE xbel>\r\n<xbel version=\"1.0\">\r\n</xbel>\r\n");
    // A path under folders that do not exist makes Create_New_XBEL_File return
    // core::Err_Path_Not_Found.
    EXPECT_EQ(stores::Create_New_XBEL_File(context, services.dir.File("no/such/b.xbel"), ""), core::Err_Path_Not_Found);
}

TEST_F(XBEL_Store, FolderNotInTheFileRefusesTheEntryAndLeavesTheFileAlone) {
    // Tool is only a prefix of a title. A blank and an empty name match no folder either, even
    // though the file has untitled folders.
    for (const std::string folder : {"Nowhere", "Tool", " ", ""}) {
        SCOPED_TRACE("'" + folder + "'");
        services.dialogs.shown.clear();
        Use("bookmarks.xml", KDE_Sample, folder);
        Save("http://x.test/", "X");
        EXPECT_TRUE(state.Write_Failed);
        EXPECT_EQ(Contents(), KDE_Sample);
        EXPECT_TRUE(Only_The_Store_Left());
        ASSERT_EQ(services.dialogs.shown.size(), 1u);
        // The message quotes the folder name exactly as given, blanks or nothing between the
        // quotes.
        EXPECT_EQ(services.dialogs.shown[0].text,
                  "'" + folder + "' header not found in Bookmark File.\n\nURL cannot be added.");
        EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Critical);
    }
}

TEST_F(XBEL_Store, EntriesThatCannotStandInTheFileAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::string entry;
        std::string reason;
    };
    // Each entry is refused before anything is written: a bookmark without its closing tag, a
    // title with a byte that is not valid UTF-8 there, and text that would close the root and open
    // another. The dialog names the file and gives the reason.
    for (const Case& c : {
             Case{"<bookmark href=\"http://x.test/\">\r\n<title>X</title>", "would not be well-formed XML"},
             Case{"<bookmark href=\"http://x.test/\"><title>caf\xE9</title></bookmark>", "UTF-8 text only"},
             Case{"</xbel><xbel>", "would not be well-formed XML"},
         }) {
        SCOPED_TRACE(c.entry);
        services.dialogs.shown.clear();
        Use("bookmarks.xml", KDE_Sample, "News");
        stores::XBEL_Procedures.Write_Entry(context, state, c.entry);
        EXPECT_TRUE(state.Write_Failed);
        EXPECT_EQ(Contents(), KDE_Sample);
        EXPECT_TRUE(Only_The_Store_Left());
        ASSERT_EQ(services.dialogs.shown.size(), 1u);
        EXPECT_NE(services.dialogs.shown[0].text.find("URL cannot be added to " + state.Current_File + ":\n"),
                  std::string::npos)
            << services.dialogs.shown[0].text;
        EXPECT_NE(services.dialogs.shown[0].text.find(c.reason), std::string::npos) << services.dialogs.shown[0].text;
    }
}

TEST_F(XBEL_Store, FilesThatAreNoXBELDocumentAreRefusedByEveryOperation) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string problem;
    };
    for (const Case& c : {
             // Each file kind below gets a problem text containing the part shown: unclosed
             // elements with the line number, a file cut short, another root element, HTML
             // bookmarks, UTF-16 with or without a mark, a declared non-UTF-8 encoding, and a file
             // of only line breaks.
             Case{"not well-formed", "<xbel>\n <folder><title>A</title>\n</xbel>\n", "is not well-formed XML: line 3"},
             Case{"cut short", "<?xml version=\"1.0\"?>\n<xbel>\n <folder>", "is not well-formed XML"},
             Case{"another root", "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><body/></opml>\n",
                  "its root element is <opml>, not <xbel>"},
             Case{"HTML bookmarks", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n", "is not well-formed XML"},
             Case{"UTF-16", std::string("\xFF\xFE<\0x\0", 6), "is a UTF-16 text file"},
             Case{"UTF-16 without mark", std::string("<\0x\0b\0e\0l\0/\0>\0", 14), "NUL bytes"},
             Case{"Latin-1",
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<xbel><folder><title>Caf\xE9</title>"
                  "</folder></xbel>\n",
                  "is encoded in ISO-8859-1"},
             Case{"empty", "\n\n", "is empty"},
         }) {
        SCOPED_TRACE(c.name);
        // Format_Problem works on the bytes alone; the UTF-16 cases are built with explicit
        // lengths so their NUL bytes stay in the string.
        const std::string problem = stores::XBEL_Procedures.Format_Problem(c.bytes);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        Use("bookmarks.xml", c.bytes, "Top Level of Listing");
        state.Bookmark_URL = "http://x.test/";
        stores::Folder_List folders;
        // Reading folders, saving, adding a separator and the duplicate check each go through
        // Expect_Invalid. None of them may change the bytes, leave another file or show a dialog.
        Expect_Invalid([&] { stores::XBEL_Procedures.Read_Folders(context, state, folders); }, c.problem);
        Expect_Invalid([&] { Save("http://x.test/", "X"); }, c.problem);
        // The refused save sets Write_Failed.
        EXPECT_TRUE(state.Write_Failed);
        Expect_Invalid([&] { stores::Add_XBEL_Separator(context, state); }, c.problem);
        Expect_Invalid([&] { stores::XBEL_Procedures.Duplicate(context, state); }, c.problem);
        EXPECT_TRUE(services.dialogs.shown.empty());
    }
}

TEST_F(XBEL_Store, DuplicateCheckFindsTheDecodedHrefAnywhereInTheListing) {
    Use("bookmarks.xml", KDE_Sample, "News");
    // The URL is given decoded while the file holds &amp;. The first answer, No, keeps it out, and
    // the question lists the URL with the bookmark's title and decoded desc.
    state.Bookmark_URL = "https://grep.test/?a=1&b=2";
    services.dialogs.answers = {platform::Answer::No, platform::Answer::Yes};
    EXPECT_TRUE(stores::XBEL_Procedures.Duplicate(context, state));
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    Expect_Duplicate_Question(services.dialogs.shown[0],
                              "Bookmark \nhttps://grep.test/?a=1&b=2 Grep Search <text>\nhas been found in your "
                              "bookmark file\n\nAdd the duplicate URL?");
    EXPECT_FALSE(stores::XBEL_Procedures.Duplicate(context, state));  // the user adds it again

    services.dialogs.shown.clear();
    // Bookmarks nested two folders deep and at the top level are found as well.
    for (const std::string url : {"https://cafe.test/", "file:///home/user"}) {
        state.Bookmark_URL = url;
        services.dialogs.answers = {platform::Answer::No};
        EXPECT_TRUE(stores::XBEL_Procedures.Duplicate(context, state)) << url;
    }
    services.dialogs.shown.clear();
    // None of these matches: the escaped form, the URL without its final slash, and a metadata
    // owner value that is no bookmark href. No question is asked and the file is left as it was.
    for (const std::string url : {"https://grep.test/?a=1&amp;b=2", "https://cafe.test", "http://www.kde.org"}) {
        state.Bookmark_URL = url;
        EXPECT_FALSE(stores::XBEL_Procedures.Duplicate(context, state)) << url;
    }
    EXPECT_TRUE(services.dialogs.shown.empty());
    EXPECT_EQ(Contents(), KDE_Sample);
}

// Writers in other threads or processes take the file's lock and read it
// anew, so none undoes another's bookmark.
TEST_F(XBEL_Store, WritersAtTheSameTimeKeepEveryBookmark) {
    const std::string path = Use("bookmarks.xml", KDE_Sample, "News");
    constexpr int Per_Writer = 12;
    // Each writer has its own services and state, as another process would. Even ids place first
    // into News, odd ids last into Tools & Docs, and each saves Per_Writer bookmarks whose URLs
    // are unique by id and index.
    auto writer = [&path](int id) {
        test_support::Store_Services own;
        stores::Store_Context own_context = own.Context();
        own.options.New_Bookmarks_First = id % 2 == 0;
        stores::Bookmark_State own_state;
        own_state.Current_File = path;
        own_state.Current_Section = id % 2 == 0 ? "News" : "Tools & Docs";
        for (int i = 0; i < Per_Writer; ++i) {
            own_state.Bookmark_URL = "http://w" + std::to_string(id) + "-" + std::to_string(i) + ".test/";
            own_state.Bookmark_Description = "W" + std::to_string(id);
            stores::XBEL_Procedures.Write_Entry(own_context, own_state,
                                                stores::XBEL_Procedures.Entry(own_context, own_state));
            EXPECT_FALSE(own_state.Write_Failed);
        }
        EXPECT_TRUE(own.dialogs.shown.empty());
    };
    // Two writers run at once, then a third after both have joined; every save must succeed
    // without a dialog.
    std::thread one(writer, 0);
    std::thread two(writer, 1);
    one.join();
    two.join();
    writer(2);  // and one more after them

    const Parsed parsed(Contents());
    ASSERT_TRUE(parsed.Well_Formed());
    for (int id = 0; id < 3; ++id) {
        const std::string folder = id % 2 == 0 ? "News" : "Tools &amp; Docs";
        for (int i = 0; i < Per_Writer; ++i) {
            const std::string url = "http://w" + std::to_string(id) + "-" + std::to_string(i) + ".test/";
            // Each URL must appear exactly once, in the folder its writer chose; Value returns the
            // count as text.
            EXPECT_EQ(parsed.Value("count(//bookmark[@href='" + url + "'])"), "1") << url;
            EXPECT_EQ(parsed.Value("//bookmark[@href='" + url + "']/../title"), id % 2 == 0 ? "News" : "Tools & Docs")
                << url << folder;
        }
    }
    // The first-placed writers' bookmarks come newest first.
    EXPECT_EQ(parsed.Value("/xbel/folder[title='News']/bookmark[1]/@href"), "http://w2-11.test/");
    // Writer 1 placed its entries last in the first folder, so its final save, w1-11, is that
    // folder's last child.
    EXPECT_EQ(parsed.Value("/xbel/folder[1]/*[last()]/@href"), "http://w1-11.test/");
    EXPECT_TRUE(Only_The_Store_Left());
}

TEST_F(XBEL_Store, MissingFileIsReportedByItsErrorNumber) {
    Select(services.dir.File("gone.xbel"), "Top Level of Listing");
    // A missing file is not reported by a dialog: core::Run_Error is thrown with
    // Err_File_Not_Found, Write_Failed is already set when it arrives, and the file is not
    // created.
    try {
        Save("http://x.test/", "X");
        ADD_FAILURE() << "wrote to a file that is not there";
    } catch (const core::Run_Error& e) {
        EXPECT_EQ(e.Number(), core::Err_File_Not_Found);
    }
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_FALSE(test_support::Exists(state.Current_File));
}

}  // namespace
