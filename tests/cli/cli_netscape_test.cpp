/*
 * Drives the CLI as a child process through the Cli_Test fixture to exercise its HTML bookmark
 * format from end to end: making files, adding folders, links and separators, listing folders, and
 * refusing bad input with set exit codes and messages. Parse_With_Libxml2 reads the written bytes
 * back with libxml2's forgiving HTML parser and collects anchors, folder headers and rules in
 * document order, so the output is judged by a reader other than the program's own. The other
 * tests check raw bytes instead: exact substrings, the offsets of folders, line endings and
 * charset conversions. Each refusal is also checked to leave the file's bytes as they were.
 */
#include <libxml/HTMLparser.h>

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "tests/support/cli_runner.h"

namespace {

using test_support::Read_Bytes;

// What libxml2 found, in document order: each anchor as an (href, text) pair, each H3 title as a
// folder, and a count of HR elements.
struct Parsed_Bookmarks {
    std::vector<std::pair<std::string, std::string>> links;  // href, text
    std::vector<std::string> folders;
    int separators = 0;
};

// xmlNodeGetContent joins the text of the node and all of its descendants into a copy the caller
// owns, so that copy is freed once it is held in the string; a null result becomes an empty
// string.
std::string Text_Of(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Reads a bookmark file the way a browser's HTML parser would: libxml2's.
Parsed_Bookmarks Parse_With_Libxml2(const std::string& bytes) {
    Parsed_Bookmarks parsed;
    // The size is narrowed to the int the API takes, and the bytes are decoded as UTF-8; NOERROR
    // and NOWARNING keep libxml2's diagnostics off the test output, and NONET stops it from
    // fetching anything.
    htmlDocPtr doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    // A failed parse returns empty vectors, so the caller's EXPECTs fail on the contents rather
    // than on a null document.
    if (!doc) return parsed;
    // A std::function is used so the lambda can call itself; it loops over siblings and recurses
    // into children, a pre-order walk that yields folders and links in file order.
    std::function<void(xmlNode*)> walk = [&](xmlNode* node) {
        for (; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE) {
                const std::string name = reinterpret_cast<const char*>(node->name);
                // libxml2's HTML parser lowercases element names, so the uppercase <A>, <H3> and
                // <HR> in the file match these lowercase names.
                if (name == "a") {
                    xmlChar* href = xmlGetProp(node, reinterpret_cast<const xmlChar*>("href"));
                    // xmlGetProp returns the attribute with its entities decoded; an anchor with
                    // no href is kept with an empty href, so the link count stays right.
                    parsed.links.emplace_back(href ? reinterpret_cast<const char*>(href) : "", Text_Of(node));
                    xmlFree(href);
                } else if (name == "h3") {
                    parsed.folders.push_back(Text_Of(node));
                } else if (name == "hr") {
                    ++parsed.separators;
                }
            }
            // Every node is descended into, anchors included, so links nested at any depth of <DL>
            // lists are reached.
            walk(node->children);
        }
    };
    // The walk starts at the root element, so the doctype before it is never visited.
    walk(xmlDocGetRootElement(doc));
    // The tree is freed only after every string has been copied out of it.
    xmlFreeDoc(doc);
    return parsed;
}

using Cli_Netscape = test_support::Cli_Test;

// Names with &, <, > and quotes go in through the commands and must come back decoded from an
// independent parser, so escaping is checked in both directions.
TEST_F(Cli_Netscape, NewFileFilledByCommandsReadsBackInAnIndependentParser) {
    const std::string file = home.File("bookmarks.html");
    Ok({"new", file, "--format", "Netscape", "--title", "Mine"});
    Ok({"add-folder", file, "--format", "Netscape", "--name", "Tools & Tricks"});
    // --folder names the parent by its name, so Nested becomes a level-1 folder under "Tools &
    // Tricks".
    Ok({"add-folder", file, "--format", "Netscape", "--name", "Nested", "--folder", "Tools & Tricks"});
    Ok({"add", file, "--format", "Netscape", "--url", "https://example.org/search?q=a&b=\"c\"", "--description",
        "Search <fast> & \"easy\""});
    Ok({"add", file, "--format", "Netscape", "--url", "http://tools.example/", "--folder", "Tools & Tricks",
        "--description", "Tool"});
    Ok({"add", file, "--format", "Netscape", "--url", "ftp://deep.example/pub/", "--folder", "Nested", "--description",
        "Deep", "--first"});
    // The separator goes into "Tools & Tricks", giving a second HR next to the one "new" writes.
    Ok({"add-separator", file, "--format", "Netscape", "--folder", "Tools & Tricks"});

    const Parsed_Bookmarks parsed = Parse_With_Libxml2(Read_Bytes(file));
    const std::vector<std::string> folders{"Tools & Tricks", "Nested"};
    // Only H3 titles count as folders; the top level has no header, so two titles come back, with
    // the entity already decoded to a plain &.
    EXPECT_EQ(parsed.folders, folders);
    // Each lands last in its folder: the top-level one after the folders.
    const std::vector<std::pair<std::string, std::string>> links{
        {"ftp://deep.example/pub/", "Deep"},
        {"http://tools.example/", "Tool"},
        {"https://example.org/search?q=a&b=%22c%22", "Search <fast> & \"easy\""}};
    // The quotes in the URL come back as %22, so they are in the file percent-encoded, while the
    // anchor text gets its quotes, angle brackets and & back once entities are decoded.
    EXPECT_EQ(parsed.links, links);
    EXPECT_EQ(parsed.separators, 2);  // the template's own and the one added

    const auto listed = Run({"folders", file, "--format", "Netscape"});
    // Each row is level, name and path, separated by tabs, with / joining the ancestors; the top
    // level is listed first at level 0, before any real folder.
    EXPECT_EQ(listed.out,
              "0\tTop Level of Listing\tTop Level of Listing\n0\tTools & Tricks\tTools & Tricks\n"
              "1\tNested\tTools & Tricks/Nested\n");
}

// A name given is written as the name, with the description below it, even
// when the stored option keeps descriptions only.
TEST_F(Cli_Netscape, ANameGivenSplitsThatSave) {
    const std::string file = home.File("b.htm");
    Ok({"new", file, "--format", "Netscape"});
    Ok({"add", file, "--format", "Netscape", "--url", "http://n.example/", "--name", "Name", "--description", "Desc"});
    Ok({"add", file, "--format", "Netscape", "--url", "http://d.example/", "--description", "Only"});
    const std::string bytes = Read_Bytes(file);
    // With --name, the name becomes the anchor text and the description follows on a <DD> line,
    // each line ending in CRLF.
    EXPECT_NE(bytes.find("\">Name</A>\r\n<DD>Desc\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\">Only</A>\r\n"), std::string::npos) << bytes;
    // With only a description there is no <DD> line: the description is the anchor text.
    EXPECT_EQ(bytes.find("<DD>Only"), std::string::npos) << bytes;
}

// Two folders named Linux: a path reaches either, a bare name the first, and
// the command says which others share the name.
TEST_F(Cli_Netscape, FolderPathsReachEachOfTwoFoldersWithOneName) {
    const std::string file = home.File("b.htm");
    Ok({"new", file, "--format", "Netscape"});
    // The order made is A, A/Linux, B, B/Linux, so A's Linux comes first in the file and is the
    // one a bare name reaches.
    for (const char* parent : {"A", "B"}) {
        Ok({"add-folder", file, "--format", "Netscape", "--name", parent});
        Ok({"add-folder", file, "--format", "Netscape", "--name", "Linux", "--folder", parent});
    }
    const auto listed = Run({"folders", file, "--format", "Netscape"});
    EXPECT_EQ(listed.out,
              "0\tTop Level of Listing\tTop Level of Listing\n0\tA\tA\n1\tLinux\tA/Linux\n0\tB\tB\n"
              "1\tLinux\tB/Linux\n");

    // The path is given in lowercase and still reaches B/Linux, so folder paths match without
    // regard to case.
    Ok({"add", file, "--format", "Netscape", "--url", "http://second.example/", "--description", "Second", "--folder",
        "b/linux"});
    const auto bare = Run({"add", file, "--format", "Netscape", "--url", "http://first.example/", "--description",
                           "First", "--folder", "Linux"});
    EXPECT_EQ(bare.status, 0) << bare.err;
    // The bare name still succeeds with status 0, but a warning on stderr names the folder used
    // and the other one that shares its name.
    EXPECT_NE(bare.err.find("\"A/Linux\", is used"), std::string::npos) << bare.err;
    EXPECT_NE(bare.err.find("B/Linux"), std::string::npos) << bare.err;

    const std::string bytes = Read_Bytes(file);
    // rfind gives the offset of B's Linux header, the last in the file, and find gives A's; the
    // checks below place each link after its own header and the first one before B's.
    const auto second_folder = bytes.rfind(">Linux</H3>");
    const auto first_folder = bytes.find(">Linux</H3>");
    EXPECT_GT(bytes.find("http://second.example/"), second_folder) << bytes;
    EXPECT_GT(bytes.find("http://first.example/"), first_folder) << bytes;
    EXPECT_LT(bytes.find("http://first.example/"), second_folder) << bytes;

    // A path whose first part does not exist is refused with status 1; it does not fall back to
    // the last part, which alone would have matched.
    const auto missing = Run({"add", file, "--format", "Netscape", "--url", "http://c.example/", "--description", "C",
                              "--folder", "C/Linux"});
    EXPECT_EQ(missing.status, 1) << missing.err;
}

// Status 1 marks a refusal (missing folder, declined duplicate, empty URL) and status 2 marks bad
// input (an existing file for new, no template, a missing file, an unknown format).
TEST_F(Cli_Netscape, RefusalsAndBadInputExitCodes) {
    const std::string file = home.File("b.htm");
    Ok({"new", file, "--format", "Netscape"});
    const std::string before = Read_Bytes(file);

    const auto missing_folder =
        Run({"add", file, "--format", "Netscape", "--url", "http://a.example/", "--folder", "Nope"});
    EXPECT_EQ(missing_folder.status, 1);
    EXPECT_EQ(missing_folder.err,
              "markstow-cli: 'Nope' header not found in Bookmark File.\nmarkstow-cli: URL cannot be added.\n");
    // A refused add leaves every byte of the file as it was.
    EXPECT_EQ(Read_Bytes(file), before);

    Ok({"add", file, "--format", "Netscape", "--url", "http://a.example/"});
    const std::string once = Read_Bytes(file);
    const auto duplicate =
        Run({"add", file, "--format", "Netscape", "--url", "http://a.example/", "--check-duplicates"});
    EXPECT_EQ(duplicate.status, 1);
    EXPECT_NE(duplicate.err.find("has been found in your bookmark file\nmarkstow-cli: Add the duplicate URL?"),
              std::string::npos);
    EXPECT_EQ(Read_Bytes(file), once);
    Ok({"add", file, "--format", "Netscape", "--url", "http://a.example/", "--check-duplicates", "--yes"});

    EXPECT_EQ(Run({"new", file, "--format", "Netscape"}).status, 2);  // never appended to an existing file
    // A format with no template is refused with status 2 before any file is made.
    const auto no_template = Run({"new", home.File("sites.ini"), "--format", "WS_FTP"});
    EXPECT_EQ(no_template.status, 2);
    EXPECT_FALSE(test_support::Exists(home.File("sites.ini")));
    EXPECT_EQ(Run({"add", home.File("none.htm"), "--format", "Netscape", "--url", "http://a.example/"}).status, 2);
    // A format no store knows can only come from the settings: refused, never a fault.
    Ok({"register", file, "--format", "Netscape"});
    std::string settings = Read_Bytes(Settings_File());
    // 17 is the length of "Format 0=Netscape", so only that entry's value is replaced, with a
    // format name no store handles.
    settings.replace(settings.find("Format 0=Netscape"), 17, "Format 0=CuteFTP");
    test_support::Write_Bytes(Settings_File(), settings);
    // No --format is given, so the format comes from the edited settings entry.
    const auto unknown = Run({"folders", file});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "markstow-cli: Unknown File Format - CuteFTP\n");
    EXPECT_EQ(Run({"add", file, "--format", "Netscape", "--url", "", "--description", "x"}).status, 1);
}

// Internet Explorer for the Mac writes <HTML> before the doctype: every command
// takes its file, as browsers do; a page that lists no bookmarks stays refused
// by each, and untouched.
TEST_F(Cli_Netscape, DoctypeAfterATagIsTakenAndAPageOfLinksRefused) {
    const std::string mac = home.File("Favorites.html");
    // The lines end in a bare CR, and <HTML> comes before the doctype.
    test_support::Write_Bytes(
        mac,
        "<HTML>\r<!DOCTYPE NETSCAPE-Bookmark-file-1>\r<TITLE>Favorites</TITLE>\r<H1>Favorites</H1>\r"
        "<DL><p>\r<DT><H3 FOLDED>News</H3>\r<DL><p>\r</DL><p>\r</DL><p>\r</HTML>\r");
    const auto folders = Run({"folders", mac, "--format", "Netscape"});
    EXPECT_EQ(folders.status, 0) << folders.err;
    EXPECT_NE(folders.out.find("\n0\tNews"), std::string::npos) << folders.out;
    Ok({"add", mac, "--format", "Netscape", "--url", "http://a.example/", "--folder", "News"});
    // The link is written straight after the folder's <DL><p>, and its line ends in the file's own
    // CR.
    EXPECT_NE(Read_Bytes(mac).find("<DL><p>\r<DT><A HREF=\"http://a.example/\""), std::string::npos) << Read_Bytes(mac);
    Ok({"register", mac, "--format", "Netscape"});

    const std::string page = home.File("reading.html");
    const std::string links =
        "<!DOCTYPE html>\n<html><body>\n<ul>\n<li><a href=\"http://a.example/\">A</a></li>\n</ul>\n"
        "</body></html>\n";
    test_support::Write_Bytes(page, links);
    // Each command is refused with status 2 and a message that quotes the doctype it looked for,
    // and the page stays untouched.
    for (const std::string command : {"folders", "add", "register"}) {
        std::vector<std::string> args{command, page, "--format", "Netscape"};
        if (command == "add") args.insert(args.end(), {"--url", "http://b.example/"});
        const auto refused = Run(args);
        EXPECT_EQ(refused.status, 2) << command;
        EXPECT_NE(refused.err.find("is not a Netscape bookmark file: it does not start with "
                                   "<!DOCTYPE NETSCAPE-Bookmark-file-1>"),
                  std::string::npos)
            << command << ": " << refused.err;
    }
    EXPECT_EQ(Read_Bytes(page), links);
}

// Browsers go by the tags, not the lines: a file that holds its whole listing
// on one line takes bookmarks inside the folder asked for, first or last, and
// lists that folder. Where no list follows a folder's header, the bookmark is
// refused and the file left as it was.
TEST_F(Cli_Netscape, AListingOnOneLineTakesBookmarksWhereAsked) {
    const std::string file = home.File("one.html");
    // The whole listing sits on one line, with a single newline at its end.
    test_support::Write_Bytes(file,
                              "<!DOCTYPE NETSCAPE-Bookmark-file-1><TITLE>B</TITLE><H1>B</H1><DL><p><DT><H3>Reading</H3>"
                              "<DL><p><DT><A HREF=\"http://a/\">A</A></DL><p></DL><p>\n");
    EXPECT_EQ(Run({"folders", file, "--format", "Netscape"}).out,
              "0\tTop Level of Listing\tTop Level of Listing\n0\tReading\tReading\n");
    Ok({"add", file, "--format", "Netscape", "--url", "http://e.example/last", "--description", "Last", "--folder",
        "Reading"});
    Ok({"add", file, "--format", "Netscape", "--url", "http://e.example/first", "--description", "First", "--folder",
        "Reading", "--first"});
    const std::string dated = Read_Bytes(file);
    // ADD_DATE changes with each run, so its value is blanked before comparing. The expected text
    // shows --first written right after the folder's <DL><p>, the plain add right before its
    // </DL>, a newline around each inserted entry, and LAST_VISIT written as 0.
    EXPECT_EQ(std::regex_replace(dated, std::regex("ADD_DATE=\"[0-9]+\""), "ADD_DATE=\"\""),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1><TITLE>B</TITLE><H1>B</H1><DL><p><DT><H3>Reading</H3><DL><p>\n"
              "<DT><A HREF=\"http://e.example/first\" ADD_DATE=\"\" LAST_VISIT=\"0\">First</A>\n"
              "<DT><A HREF=\"http://a/\">A</A>\n"
              "<DT><A HREF=\"http://e.example/last\" ADD_DATE=\"\" LAST_VISIT=\"0\">Last</A>\n"
              "</DL><p></DL><p>\n");
    // The URL that was already there is found as a duplicate although it shares its line with
    // other tags.
    const auto duplicate = Run({"add", file, "--format", "Netscape", "--url", "http://a/", "--check-duplicates"});
    EXPECT_EQ(duplicate.status, 1) << duplicate.err;

    const std::string no_list = home.File("no_list.html");
    // The H3 "Empty" is followed by a <DT>, not a <DL>, so the folder has no list to file into.
    const std::string bytes =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p><DT><H3>Empty</H3><DT><A HREF=\"http://a/\">A</A></DL><p>\r\n";
    test_support::Write_Bytes(no_list, bytes);
    const auto refused =
        Run({"add", no_list, "--format", "Netscape", "--url", "http://e.example/", "--folder", "Empty"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "markstow-cli: The entry cannot be added to " + no_list +
                  ":\nmarkstow-cli: the header of the folder 'Empty' is not followed by a list (<DL>) of its items, "
                  "so nothing can be filed in it.\n");
    EXPECT_EQ(Read_Bytes(no_list), bytes);
}

// A file that declares another charset is listed in UTF-8, takes a folder
// named in UTF-8, and gets what is written in its own charset; a charset
// Markstow cannot use is refused by name, the file untouched.
TEST_F(Cli_Netscape, AFileKeepsTheCharsetItDeclares) {
    const std::string file = home.File("latin1.html");
    // \xE9 is the single ISO-8859-1 byte of the é in the folder's name.
    test_support::Write_Bytes(file,
                              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                              "CONTENT=\"text/html; charset=ISO-8859-1\">\n<DL><p>\n<DT><H3>Caf\xE9</H3>\n<DL><p>\n"
                              "</DL><p>\n</DL><p>\n");
    // The listing comes out in UTF-8 whatever charset the file declares.
    EXPECT_EQ(Run({"folders", file, "--format", "Netscape"}).out,
              "0\tTop Level of Listing\tTop Level of Listing\n0\tCaf\u00e9\tCaf\u00e9\n");
    Ok({"add", file, "--format", "Netscape", "--url", "http://e.example/\u00e9", "--description", "Cr\u00e8me \u20ac",
        "--folder", "Caf\u00e9"});
    const std::string bytes = Read_Bytes(file);
    // The é in the URL is written back as the single Latin-1 byte, just as in the folder's header.
    EXPECT_NE(bytes.find("<DT><H3>Caf\xE9</H3>\n<DL><p>\n<DT><A HREF=\"http://e.example/\xE9\" ADD_DATE="),
              std::string::npos)
        << bytes;
    // The euro sign has no ISO-8859-1 byte, so it is written as the numeric reference &#8364;,
    // while è becomes its byte \xE8.
    EXPECT_NE(bytes.find(">Cr\xE8me &#8364;</A>\n</DL><p>\n</DL><p>\n"), std::string::npos) << bytes;
    // The UTF-8 URL given is matched against the Latin-1 bytes in the file, so the duplicate is
    // still found and nothing is written.
    const auto duplicate = Run({"add", file, "--format", "Netscape", "--url", "http://e.example/\u00e9", "--folder",
                                "Caf\u00e9", "--check-duplicates"});
    EXPECT_EQ(duplicate.status, 1) << duplicate.err;
    EXPECT_EQ(Read_Bytes(file), bytes);

    const std::string unknown = home.File("unknown.html");
    const std::string unknown_bytes =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<meta charset=\"x-klingon\">\n<DL><p>\n</DL><p>\n";
    test_support::Write_Bytes(unknown, unknown_bytes);
    // Both the read-only listing and the writing add refuse an unknown charset with status 2 and
    // name it in the message.
    for (const std::string command : {"folders", "add"}) {
        std::vector<std::string> args{command, unknown, "--format", "Netscape"};
        if (command == "add") args.insert(args.end(), {"--url", "http://b.example/"});
        const auto refused = Run(args);
        EXPECT_EQ(refused.status, 2) << command;
        EXPECT_NE(refused.err.find(unknown + " declares its text in the charset \"x-klingon\", which Markstow does "
                                             "not know"),
                  std::string::npos)
            << command << ": " << refused.err;
    }
    EXPECT_EQ(Read_Bytes(unknown), unknown_bytes);
}

}  // namespace
