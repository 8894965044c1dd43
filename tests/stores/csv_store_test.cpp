#include <gtest/gtest.h>

#include <algorithm>

#include "core/run_error.h"
#include "stores/csv.h"
#include "stores/csv_records.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"
#include "tests/stores/duplicate_question.h"
#include "tests/stores/text_store_fixture.h"
#include "tests/support/real_fixtures.h"

namespace {

using platform::Answer;
using test_support::Expect_Duplicate_Question;
using test_support::Read_Bytes;

const std::string Header = "\"URL\",\"Name\",\"Description\"";

class CSV_Store : public test_support::Text_Store_Test {
protected:
    void Save(const std::string& url, const std::string& name, const std::string& description) {
        stores::Write_URL_to_CSV(context, state, stores::CSV_Row(url, name, description));
    }

    bool Duplicate(const std::string& url) {
        state.Bookmark_URL = url;
        return stores::Duplicate_CSV_URL(context, state);
    }
};

TEST_F(CSV_Store, NewListHoldsTheHeaderAndRowsAreAppendedInEitherOrderMode) {
    const std::string path = services.dir.File("links.csv");
    EXPECT_EQ(stores::Create_New_CSV_File(context, path, "ignored"), 0);
    EXPECT_EQ(Read_Bytes(path), Lines({Header}));
    Select(path, "End of listing");
    Save("http://one.test/", "One", "First page");
    services.options.New_Bookmarks_First = true;
    Save("http://two.test/", "", "Second page");
    EXPECT_FALSE(state.Write_Failed);
    EXPECT_EQ(Contents(), Lines({Header, "\"http://one.test/\",\"One\",\"First page\"",
                                 "\"http://two.test/\",\"\",\"Second page\""}));
}

TEST_F(CSV_Store, CommasAndQuotesAreKeptAndReadBack) {
    Use("links.csv", Lines({Header}));
    Save("http://q.test/?a=1,2", "Say \"hi\", then go", "x\"\"y");
    EXPECT_EQ(Contents(), Lines({Header, R"("http://q.test/?a=1,2","Say ""hi"", then go","x""""y")"}));

    services.dialogs.answers = {Answer::No};
    EXPECT_TRUE(Duplicate("http://q.test/?a=1,2"));
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    Expect_Duplicate_Question(services.dialogs.shown[0],
                              "Bookmark \nhttp://q.test/?a=1,2 Say \"hi\", then go\n"
                              "has been found in your CSV file.\n\nAdd the duplicate URL?");
}

TEST_F(CSV_Store, DuplicateCheckReadsRecordsNotLines) {
    Use("links.csv", Lines({Header, "", "http://plain.test/,Plain,unquoted", "\"http://multi.test/\",\"Two",
                            "lines\",\"d\"", "\"http://open.test/\",\"never closed"}));
    services.dialogs.answers = {Answer::Yes, Answer::Yes};
    EXPECT_FALSE(Duplicate("http://plain.test/"));
    EXPECT_FALSE(Duplicate("http://multi.test/"));
    EXPECT_EQ(
        services.dialogs.Texts(),
        (std::vector<std::string>{
            "Bookmark \nhttp://plain.test/ Plain\nhas been found in your CSV file.\n\nAdd the duplicate URL?",
            "Bookmark \nhttp://multi.test/ Two\r\nlines\nhas been found in your CSV file.\n\nAdd the duplicate URL?"}));
    // Letter case counts; a row cut off inside quotes, a line inside a field and an empty line never match.
    for (const std::string url : {"HTTP://plain.test/", "http://open.test/", "lines\"", "lines", ""})
        EXPECT_FALSE(Duplicate(url)) << url;
    EXPECT_EQ(services.dialogs.shown.size(), 2u);
}

TEST_F(CSV_Store, AppendKeepsEveryByteAndTheFilesLineEnding) {
    struct Case {
        std::string before;
        std::string after;
    };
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
    for (const std::string entry : {"\"a\",\"b\"c\"", "\"a\",\"b\r\nc\",\"d\"\r\n\"e\"", "\"unclosed"}) {
        services.dialogs.shown.clear();
        stores::Write_URL_to_CSV(context, state, entry);
        EXPECT_TRUE(state.Write_Failed) << entry;
        EXPECT_EQ(services.dialogs.Texts(), (std::vector<std::string>{"URL cannot be added to " + path +
                                                                      ":\nthe row is not one complete CSV record."}));
    }
    // A row whose quoted field holds a line break is still one record.
    stores::Write_URL_to_CSV(context, state, "\"a\",\"b\r\nc\",\"d\"");
    EXPECT_FALSE(state.Write_Failed);

    const std::string open = Lines({Header, "\"http://x.test/\",\"never closed"});
    Use("links.csv", open);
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

TEST_F(CSV_Store, FieldsGoUnderTheColumnsTheHeaderRowNames) {
    struct Case {
        const char* what;
        std::string header;
        std::string row;  // the row saved for http://new.test/, "N", "D"
    };
    const std::vector<Case> cases{
        {"other order, other columns", "title,url,time_added,tags,status", R"("N","http://new.test/",,,)"},
        {"blanks and letter case", " URL ,DESCRIPTION,\tName", R"("http://new.test/","D","N")"},
        {"a URL column only", "\"url\"", R"("http://new.test/")"},
        {"the first name column wins", "Name,Url,Title", R"("N","http://new.test/",)"},
        {"byte order mark", "\xEF\xBB\xBFURL,Title", R"("http://new.test/","N")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services.dialogs.shown.clear();
        const std::string before = c.header + "\n" + "old title,http://old.test/,x\n";
        Use("links.csv", before, "End of listing");
        Save("http://new.test/", "N", "D");
        EXPECT_FALSE(state.Write_Failed);
        EXPECT_EQ(Contents(), before + c.row + "\n");
        EXPECT_TRUE(services.dialogs.shown.empty());

        // The duplicate check reads the URL column, and names the bookmark by its name column.
        services.dialogs.answers = {Answer::No};
        EXPECT_TRUE(Duplicate("http://new.test/"));
        ASSERT_EQ(services.dialogs.shown.size(), 1u);
        const bool has_name = c.row.find("\"N\"") != std::string::npos;
        EXPECT_EQ(services.dialogs.shown[0].text, std::string("Bookmark \nhttp://new.test/ ") + (has_name ? "N" : "") +
                                                      "\nhas been found in your CSV file.\n\nAdd the duplicate URL?");
        EXPECT_FALSE(Duplicate("N"));
        EXPECT_FALSE(Duplicate("url"));  // the header row is no bookmark
        EXPECT_EQ(services.dialogs.shown.size(), 1u);
    }
}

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

TEST_F(CSV_Store, RealExportsGainOnlyTheNewRowUnderTheirOwnColumns) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    struct Case {
        const char* name;
        const char* row;           // its header has no description column
        const char* stored_url;    // a URL of the export
        const char* stored_title;  // the title of another row, never taken for a URL
    };
    for (const auto& c :
         {Case{"instapaper_export_crlf_embedded_newlines.csv", "\"http://new.test/\",\"New, \"\"quoted\"\"\",,,\r\n",
               "https://landings.dev/", "Landings - Landing Page Examples"},
          Case{"pocket_export_2025_part_000000.csv", "\"New, \"\"quoted\"\"\",\"http://new.test/\",,,\n",
               "http://tineye.com/", "TinEye Reverse Image Search"}}) {
        SCOPED_TRACE(c.name);
        const std::string original = Read_Bytes(test_support::Real_Fixture(std::string("csv/") + c.name));
        Use("export.csv", original, "End of listing");
        Save("http://new.test/", "New, \"quoted\"", "Added");
        EXPECT_FALSE(state.Write_Failed);
        const std::string now = Contents();
        EXPECT_EQ(now.compare(0, original.size(), original), 0) << "the export's own bytes are kept";
        EXPECT_EQ(now.substr(std::min(now.size(), original.size())), c.row);
        services.dialogs.answers = {Answer::No, Answer::No};
        EXPECT_TRUE(Duplicate("http://new.test/"));
        EXPECT_TRUE(Duplicate(c.stored_url));
        EXPECT_FALSE(Duplicate(c.stored_title));
        EXPECT_EQ(services.dialogs.shown.size(), 2u);
        services.dialogs.shown.clear();
    }
}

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
