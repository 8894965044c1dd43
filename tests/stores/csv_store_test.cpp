/*
 * Tests the CSV bookmark store: making a new list, appending a bookmark row, the duplicate-URL
 * check, and the record reader beneath them. Each CSV_Store test sets up a list file through the
 * text-store fixture and writes rows through Save, which builds a row with CSV_Row and hands it to
 * Write_URL_to_CSV. It then checks the bytes on disk, state.Write_Failed and the dialogs recorded
 * by the fake services. Duplicate writes a URL into the shared bookmark state before asking the
 * store, so each check looks for the URL set last. Answers queued in services.dialogs.answers
 * reply to the questions the store asks. The last test drives CSV_Records and CSV_Field directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/run_error.h"
#include "stores/csv.h"
#include "stores/csv_records.h"
#include "stores/formats.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"
#include "tests/stores/duplicate_question.h"
#include "tests/stores/text_store_fixture.h"
#include "tests/support/real_fixtures.h"

namespace {

using platform::Answer;
using test_support::Expect_Duplicate_Question;
using test_support::Read_Bytes;

// The header row a new list starts with, each column name quoted the way this store quotes its
// fields.
const std::string Header = "\"URL\",\"Name\",\"Description\"";

class CSV_Store : public test_support::Text_Store_Test {
protected:
    // The row goes to the list and insertion point that the fixture last selected; a refusal shows
    // up as state.Write_Failed and a dialog, not as a return value.
    void Save(const std::string& url, const std::string& name, const std::string& description) {
        stores::Write_URL_to_CSV(context, state, stores::CSV_Row(url, name, description));
    }

    // Duplicate_CSV_URL looks for state.Bookmark_URL, so the URL must be stored first. The result
    // is true only when a matching row was found and the question was answered No; a Yes answer,
    // or no match, gives false.
    bool Duplicate(const std::string& url) {
        state.Bookmark_URL = url;
        return stores::Duplicate_CSV_URL(context, state);
    }
};

TEST_F(CSV_Store, NewListHoldsTheHeaderAndRowsAreAppendedInEitherOrderMode) {
    const std::string path = services.dir.File("links.csv");
    // Whatever the third argument holds, the new file contains only the header.
    EXPECT_EQ(stores::Create_New_CSV_File(context, path, "ignored"), 0);
    EXPECT_EQ(Read_Bytes(path), Lines({Header}));
    Select(path, "End of listing");
    Save("http://one.test/", "One", "First page");
    // A CSV list only appends, so with new bookmarks set to go first the second row still lands
    // after the first.
    services.options.New_Bookmarks_First = true;
    // An empty name is still written as an empty quoted field, which keeps every row at three
    // columns.
    Save("http://two.test/", "", "Second page");
    EXPECT_FALSE(state.Write_Failed);
    EXPECT_EQ(Contents(), Lines({Header, "\"http://one.test/\",\"One\",\"First page\"",
                                 "\"http://two.test/\",\"\",\"Second page\""}));
}

TEST_F(CSV_Store, CommasAndQuotesAreKeptAndReadBack) {
    Use("links.csv", Lines({Header}));
    // Quotes inside a field are doubled on writing: the description x""y becomes x"""" between its
    // own quotes, and the commas stay inside the quoted fields.
    Save("http://q.test/?a=1,2", "Say \"hi\", then go", "x\"\"y");
    EXPECT_EQ(Contents(), Lines({Header, R"("http://q.test/?a=1,2","Say ""hi"", then go","x""""y")"}));

    // The question shows the URL and then the name field, read back with its quotes undoubled and
    // its comma kept; the description is not shown.
    services.dialogs.answers = {Answer::No};
    EXPECT_TRUE(Duplicate("http://q.test/?a=1,2"));
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    Expect_Duplicate_Question(services.dialogs.shown[0],
                              "Bookmark \nhttp://q.test/?a=1,2 Say \"hi\", then go\n"
                              "has been found in your CSV file.\n\nAdd the duplicate URL?");
}

TEST_F(CSV_Store, DuplicateCheckReadsRecordsNotLines) {
    // The list holds a blank line, an unquoted row, a quoted name that spans two lines, and a last
    // row whose quote never closes.
    Use("links.csv", Lines({Header, "", "http://plain.test/,Plain,unquoted", "\"http://multi.test/\",\"Two",
                            "lines\",\"d\"", "\"http://open.test/\",\"never closed"}));
    // Each hit asks once, and Yes means add anyway, so both calls return false although both URLs
    // are present.
    services.dialogs.answers = {Answer::Yes, Answer::Yes};
    EXPECT_FALSE(Duplicate("http://plain.test/"));
    EXPECT_FALSE(Duplicate("http://multi.test/"));
    // The two-line name comes back as one field with its line break inside it, as the reader found
    // it.
    EXPECT_EQ(
        services.dialogs.Texts(),
        (std::vector<std::string>{
            "Bookmark \nhttp://plain.test/ Plain\nhas been found in your CSV file.\n\nAdd the duplicate URL?",
            "Bookmark \nhttp://multi.test/ Two\r\nlines\nhas been found in your CSV file.\n\nAdd the duplicate URL?"}));
    // Letter case counts; a row cut off inside quotes, a line inside a field and an empty line never match.
    for (const std::string url : {"HTTP://plain.test/", "http://open.test/", "lines\"", "lines", ""})
        EXPECT_FALSE(Duplicate(url)) << url;
    // None of the five misses asked anything, so the count stays at the two questions above.
    EXPECT_EQ(services.dialogs.shown.size(), 2u);
}

// Appending keeps every byte that is already there and matches the file's line ending. A file
// ending in \n gains the row and \n. A file without a final line ending first gets the \r\n its
// other records use. The \n inside the quoted field of the third case does not count, so that
// file's ending is \r\n. An empty file gets \r\n.
TEST_F(CSV_Store, AppendKeepsEveryByteAndTheFilesLineEnding) {
    struct Case {
        std::string before;
        std::string after;
    };
    // The row as Save writes it, with every field quoted.
    const std::string row = "\"http://n.test/\",\"N\",\"D\"";
    for (const auto& c :
         {Case{"a,b\nc,d\n", "a,b\nc,d\n" + row + "\n"}, Case{"a,b\r\nc,d", "a,b\r\nc,d\r\n" + row + "\r\n"},
          Case{"\"x\ny\",z\r\n", "\"x\ny\",z\r\n" + row + "\r\n"}, Case{"", row + "\r\n"}}) {
        Use("links.csv", c.before);
        Save("http://n.test/", "N", "D");
        EXPECT_EQ(Contents(), c.after);
    }
    // A list that vanished is made again, without its header.
    Select(services.dir.File("gone.csv"), "End of listing");
    Save("http://n.test/", "N", "D");
    EXPECT_EQ(Contents(), row + "\r\n");
}

TEST_F(CSV_Store, RowsThatWouldBreakTheListAreRefused) {
    const std::string path = Use("links.csv", Lines({Header}));
    // Each raw row fails in its own way: text after a closed quote, two records joined by a line
    // break, and a quote never closed.
    for (const std::string entry : {"\"a\",\"b\"c\"", "\"a\",\"b\r\nc\",\"d\"\r\n\"e\"", "\"unclosed"}) {
        // Cleared so that each entry is checked against exactly one refusal message.
        services.dialogs.shown.clear();
        stores::Write_URL_to_CSV(context, state, entry);
        EXPECT_TRUE(state.Write_Failed) << entry;
        EXPECT_EQ(services.dialogs.Texts(), (std::vector<std::string>{"URL cannot be added to " + path +
                                                                      ":\nthe row is not one complete CSV record."}));
    }
    // A row whose quoted field holds a line break is still one record.
    stores::Write_URL_to_CSV(context, state, "\"a\",\"b\r\nc\",\"d\"");
    EXPECT_FALSE(state.Write_Failed);

    // The last record of this file ends inside an open quote, so anything appended would become
    // part of that field.
    const std::string open = Lines({Header, "\"http://x.test/\",\"never closed"});
    Use("links.csv", open);
    // Instead of a dialog, this case throws Run_Error with the invalid-format number and a detail
    // naming the path; Write_Failed is still set and the file keeps its bytes.
    try {
        Save("http://n.test/", "N", "D");
        ADD_FAILURE() << "appended into an open quoted field";
    } catch (const core::Run_Error& e) {
        EXPECT_EQ(e.Number(), core::Err_Invalid_File_Format);
        EXPECT_EQ(e.Detail(), path + ": the file ends inside a quoted field");
    }
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(Contents(), open);
    EXPECT_TRUE(Only_The_Store_Left());
}

// Save puts each value under the column the header row names. Names match whatever their letter
// case, surrounding blanks, quotes or leading UTF-8 byte order mark. The first name-like column
// and the first description-like column win. Columns that get no value are left empty and
// unquoted. Text with no column to go to is reported once with an Information icon.
TEST_F(CSV_Store, FieldsGoUnderTheColumnsTheHeaderRowNames) {
    struct Case {
        const char* what;
        std::string header;
        std::string split_row;  // saved for http://new.test/, name "N", description "D"
        const char* split_unwritten;
        std::string plain_row;  // saved without the name split: the display text "D"
        const char* plain_unwritten;
        // What the duplicate question shows after the URL, taken from the name-like column; the
        // empty defaults are for lists that have no such column.
        const char* split_title = "N";  // what the title column holds, as the duplicate check names it
        const char* plain_title = "D";
    };
    const std::vector<Case> cases{
        {"other order, other columns", "title,url,time_added,tags,status", R"("N","http://new.test/",,,)",
         "description column: the description was", R"("D","http://new.test/",,,)", ""},
        {"blanks and letter case", " URL ,DESCRIPTION,\tName", R"("http://new.test/","D","N")", "",
         R"("http://new.test/",,"D")", ""},
        {"a URL column only", "\"url\"", R"("http://new.test/")",
         "title or description column: the name and the description were", R"("http://new.test/")",
         "title or description column: the description was", "", ""},
        {"the first name column wins", "Name,Url,Title", R"("N","http://new.test/",)",
         "description column: the description was", R"("D","http://new.test/",)", ""},
        {"byte order mark", "\xEF\xBB\xBFURL,Title", R"("http://new.test/","N")",
         "description column: the description was", R"("http://new.test/","D")", ""},
        {"byte order mark before a quoted header", "\xEF\xBB\xBF\"URL\",\"Title\"", R"("http://new.test/","N")",
         "description column: the description was", R"("http://new.test/","D")", ""},
        {"note and excerpt: the first wins", "id,title,note,excerpt,url,folder,tags,created,cover,highlights,favorite",
         R"(,"N","D",,"http://new.test/",,,,,,)", "", R"(,"D",,,"http://new.test/",,,,,,)", ""},
        {"note after the title", "url,folder,title,note,tags,created", R"("http://new.test/",,"N","D",,)", "",
         R"("http://new.test/",,"D",,,)", ""},
        {"a description column only", "Comment,URL", R"("D","http://new.test/")", "title column: the name was",
         R"("D","http://new.test/")", "", "", ""},
        {"the header of a new list: written as it always was", "URL,Name,Description", R"("http://new.test/","N","D")",
         "", R"("http://new.test/","","D")", "", "N", ""},
    };
    // Set once for all cases; the split option is then toggled for each pass.
    state.Format_Flags = stores::Flag_Separate_Name;
    for (const auto& c : cases) {
        for (const bool split : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (split ? ", split" : ", not split"));
            services.options.Netscape_Name_Description_Split = split;
            services.dialogs.shown.clear();
            // Every pass starts from the header and one old row, so the new row is checked as
            // appended after the existing ones.
            const std::string before = c.header + "\n" + "old title,http://old.test/,x\n";
            const std::string path = Use("links.csv", before, "End of listing");
            // Without the split the name is blank, and D serves as the display text under the
            // title column.
            Save("http://new.test/", split ? "N" : "", "D");
            EXPECT_FALSE(state.Write_Failed);
            EXPECT_EQ(Contents(), before + (split ? c.split_row : c.plain_row) + "\n");
            // The reported phrase is placed between "has no" and "not written." in the message
            // checked below.
            const std::string unwritten = split ? c.split_unwritten : c.plain_unwritten;
            if (unwritten.empty()) {
                EXPECT_TRUE(services.dialogs.shown.empty());
            } else {
                ASSERT_EQ(services.dialogs.shown.size(), 1u);
                EXPECT_EQ(services.dialogs.shown[0].text,
                          "The CSV list\n" + path + "\nhas no " + unwritten + " not written.");
                EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Information);
            }
            services.dialogs.shown.clear();

            // The duplicate check reads the URL column, and names the bookmark by its name column.
            services.dialogs.answers = {Answer::No};
            EXPECT_TRUE(Duplicate("http://new.test/"));
            ASSERT_EQ(services.dialogs.shown.size(), 1u);
            const std::string title = split ? c.split_title : c.plain_title;
            EXPECT_EQ(services.dialogs.shown[0].text,
                      "Bookmark \nhttp://new.test/ " + title +
                          "\nhas been found in your CSV file.\n\nAdd the duplicate URL?");
            // N sits in the name column, not the URL column, so it never matches.
            EXPECT_FALSE(Duplicate("N"));
            EXPECT_FALSE(Duplicate("url"));  // the header row is no bookmark
            EXPECT_EQ(services.dialogs.shown.size(), 1u);
        }
    }
}

// Only text with nowhere to go is told: a blank description, or the URL standing in for one, is no loss.
TEST_F(CSV_Store, NothingIsToldWhenNothingIsLeftOut) {
    state.Format_Flags = stores::Flag_Separate_Name;
    for (const bool split : {true, false}) {
        services.options.Netscape_Name_Description_Split = split;
        Use("links.csv", "url,time_added\n", "End of listing");
        Save("http://new.test/", "", " ");
        Save("http://new.test/", "", "http://new.test/");
        EXPECT_EQ(Contents(), "url,time_added\n\"http://new.test/\",\n\"http://new.test/\",\n");
        EXPECT_TRUE(services.dialogs.shown.empty()) << split;
    }
}

// Without a URL column the duplicate check finds nothing and asks nothing, even though a row
// begins with the URL. Save refuses with a dialog and leaves the file as it was.
TEST_F(CSV_Store, HeaderRowWithoutAURLColumnIsRefused) {
    const std::string before = Lines({"Title,Description,Folder", "http://a.test/,b,c"});
    const std::string path = Use("links.csv", before, "End of listing");
    EXPECT_FALSE(Duplicate("http://a.test/"));
    EXPECT_TRUE(services.dialogs.shown.empty());
    Save("http://new.test/", "N", "D");
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(services.dialogs.Texts(),
              (std::vector<std::string>{"URL cannot be added to " + path + ":\nits header row names no URL column."}));
    EXPECT_EQ(Contents(), before);
    EXPECT_TRUE(Only_The_Store_Left());
}

// Neither export has a description column: the display text is their title,
// and in split mode the description is told to be left out.
TEST_F(CSV_Store, RealExportsGainOnlyTheNewRowUnderTheirOwnColumns) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    struct Case {
        const char* name;
        const char* row;           // the display text under the title column
        const char* split_row;     // the name there instead
        const char* stored_url;    // a URL of the export
        const char* stored_title;  // the title of another row, never taken for a URL
    };
    // One export puts the URL first and ends its lines with CRLF; the other puts the title first
    // and ends them with LF. Each new row follows its file's column order and line ending.
    state.Format_Flags = stores::Flag_Separate_Name;
    for (const auto& c :
         {Case{"instapaper_export_crlf_embedded_newlines.csv", "\"http://new.test/\",\"New, \"\"quoted\"\"\",,,\r\n",
               "\"http://split.test/\",\"Split\",,,\r\n", "https://landings.dev/", "Landings - Landing Page Examples"},
          Case{"pocket_export_2025_part_000000.csv", "\"New, \"\"quoted\"\"\",\"http://new.test/\",,,\n",
               "\"Split\",\"http://split.test/\",,,\n", "http://tineye.com/", "TinEye Reverse Image Search"}}) {
        SCOPED_TRACE(c.name);
        const std::string original = Read_Bytes(test_support::Real_Fixture(std::string("csv/") + c.name));
        const std::string path = Use("export.csv", original, "End of listing");
        services.options.Netscape_Name_Description_Split = false;
        Save("http://new.test/", "", "New, \"quoted\"");
        EXPECT_FALSE(state.Write_Failed);
        EXPECT_TRUE(services.dialogs.shown.empty());
        services.options.Netscape_Name_Description_Split = true;
        Save("http://split.test/", "Split", "Added");
        EXPECT_FALSE(state.Write_Failed);
        EXPECT_EQ(services.dialogs.Texts(),
                  (std::vector<std::string>{"The CSV list\n" + path +
                                            "\nhas no description column: the description was not written."}));
        services.dialogs.shown.clear();
        const std::string now = Contents();
        // The export must be an unchanged prefix of the new file. The min guards substr in case
        // the file came out shorter than the original.
        EXPECT_EQ(now.compare(0, original.size(), original), 0) << "the export's own bytes are kept";
        EXPECT_EQ(now.substr(std::min(now.size(), original.size())), std::string(c.row) + c.split_row);
        // One No answer for each of the two expected hits; the title lookup must ask nothing.
        services.dialogs.answers = {Answer::No, Answer::No};
        EXPECT_TRUE(Duplicate("http://new.test/"));
        EXPECT_TRUE(Duplicate(c.stored_url));
        // A title matches only in the title column, never in the URL column, so it is no
        // duplicate.
        EXPECT_FALSE(Duplicate(c.stored_title));
        EXPECT_EQ(services.dialogs.shown.size(), 2u);
        services.dialogs.shown.clear();
    }
}

// Next fills one record's fields and returns false after the last record. Ending gives that
// record's line ending: \r\n, a lone \r, or empty when the input ends without one. Complete is
// false when the input ends inside quotes. Well_Formed is false after a stray quote, yet the
// fields are still read: a"b keeps its quote, and "c"d becomes cd. CSV_Field quotes a value and
// doubles its inner quotes.
TEST(CSV_Records, ReadsQuotedFieldsAsTheStandardSays) {
    stores::CSV_Records records("a,\"b,\"\"c\"\"\",\r\n\"x\ny\"\rlast");
    std::vector<std::string> fields;
    ASSERT_TRUE(records.Next(fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b,\"c\"", ""}));
    EXPECT_EQ(records.Ending(), "\r\n");
    ASSERT_TRUE(records.Next(fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"x\ny"}));
    EXPECT_EQ(records.Ending(), "\r");
    ASSERT_TRUE(records.Next(fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"last"}));
    EXPECT_TRUE(records.Complete());
    EXPECT_EQ(records.Ending(), "");
    EXPECT_FALSE(records.Next(fields));
    stores::CSV_Records open("\"a\",\"b");
    ASSERT_TRUE(open.Next(fields));
    EXPECT_FALSE(open.Complete());
    stores::CSV_Records stray("a\"b,\"c\"d");
    ASSERT_TRUE(stray.Next(fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"a\"b", "cd"}));
    EXPECT_FALSE(stray.Well_Formed());
    EXPECT_EQ(stores::CSV_Field("say \"hi\""), "\"say \"\"hi\"\"\"");
}

}  // namespace
