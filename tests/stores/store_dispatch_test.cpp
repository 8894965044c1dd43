/*
 * Tests the format dispatch of the stores: the format table, the flags each format gets, the
 * folder headers listed for a file, the entry line each format writes, and how unknown formats are
 * refused. Each case builds a fresh Store_Services, which supplies a scratch folder, recorded
 * dialogs with queued answers, and a settable clock. It fills a Bookmark_State with a format,
 * flags and file, then calls one dispatch function. It checks the result, the dialog texts shown
 * and what the scratch folder holds afterwards. Flags are taken from the table where a test needs
 * a format's own flags.
 */
#include "stores/store_dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "stores/file_access.h"
#include "stores/formats.h"
#include "stores/netscape.h"
#include "stores/store_procedures.h"
#include "stores/trim_nulls.h"
#include "tests/support/folder_names.h"
#include "tests/support/store_services.h"

namespace {

using test_support::Exists;
using test_support::Names_In;
using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Write_Bytes;

// Dereferences Find_Format's result unchecked, so it must only be given a name the table holds;
// for any other name Find_Format returns null, as the CuteFTP check below shows.
unsigned Flags_Of(std::string_view format) { return stores::Find_Format(format)->flags; }

// A lookup by each row's identifier must return that very row's address, so two rows sharing an
// identifier would fail here.
TEST(Format_Table, EachIdentifierFindsItsOwnRowWithItsStore) {
    for (const auto& row : stores::Format_Table) {
        EXPECT_EQ(stores::Find_Format(row.identifier), &row) << row.identifier;
        EXPECT_NE(row.procedures, nullptr) << row.identifier;
    }
    EXPECT_EQ(stores::Find_Format("CuteFTP"), nullptr);
}

TEST(Store_Dispatch_Flags, EveryFormatAndTheUnknownOnes) {
    using namespace stores;
    // Mosaic, Compuserve, Websurfer and Opera all share this single-file mask.
    const unsigned hotlist = Flag_Single_File | Flag_Add_Folder | Flag_Duplicate_Check;
    const std::vector<std::pair<std::string, unsigned>> known = {
        {"Netscape",
         Flag_Separate_Name | Flag_Single_File | Flag_Add_Folder | Flag_Add_Separator | Flag_Duplicate_Check},
        {"WS_FTP", Flag_FTP_Site | Flag_Single_File | Flag_WS_FTP_Fields | Flag_Duplicate_Check},
        {"Internet Explorer", Flag_Add_Folder | Flag_Duplicate_Check},
        {"Internet Explorer 16", Flag_Single_File},
        {"Mosaic", hotlist},
        {"Compuserve", hotlist},
        {"Websurfer", hotlist},
        {"FTP Explorer", Flag_FTP_Site | Flag_Duplicate_Check},
        {"CSV", Flag_Separate_Name | Flag_Single_File | Flag_Duplicate_Check},
        {"Opera", hotlist},
    };
    for (const auto& [format, flags] : known) {
        Store_Services services;
        auto context = services.Context();
        stores::Bookmark_State state;
        state.Current_Format = format;
        // Every low bit starts set, so a result equal to the expected mask shows Set_Format_Flags
        // replaced the flags rather than adding to them.
        state.Format_Flags = 0xFFFF;
        EXPECT_TRUE(stores::Set_Format_Flags(context, state)) << format;
        EXPECT_EQ(state.Format_Flags, flags) << format;
        EXPECT_TRUE(services.dialogs.shown.empty()) << format;
    }
    // Unknown names (and the placeholder "CuteFTP") are refused, and the program goes on.
    for (const std::string format : {"CuteFTP", "Gopher", "netscape", "Cserve", ""}) {
        Store_Services services;
        auto context = services.Context();
        stores::Bookmark_State state;
        state.Current_Format = format;
        // Starting from Netscape's flags makes the zero result prove that a refused format clears
        // the flags.
        state.Format_Flags = Flags_Of("Netscape");
        EXPECT_FALSE(stores::Set_Format_Flags(context, state)) << format;
        EXPECT_EQ(state.Format_Flags, 0u) << format;
        EXPECT_EQ(services.dialogs.Texts(), std::vector<std::string>{"Unknown File Format - " + format});
    }
}

TEST(Store_Dispatch_Headers, TopEntriesComeFirst) {
    // One header case: the format, the file to point at, and the text and level expected for the
    // first listed entry.
    struct Case {
        std::string format;
        std::string file;  // a name in the test's folder, or a pseudo-path
        std::string top;
        int level;
    };
    const std::vector<Case> cases = {
        {"Netscape", "bookmark.htm", "Top Level of Listing", 0},
        {"WS_FTP", "WS_FTP.INI", "At end of file", 0},
        {"Internet Explorer", "Favorites/", "In Favorites Folder", -1},
        {"Internet Explorer 16", "hotlist.htm", "In Favorites Folder", 0},
        {"FTP Explorer", "FTP Explorer Profiles", "At End of Profile List", 0},
        {"CSV", "links.csv", "End of listing", 0},
    };
    for (const auto& c : cases) {
        Store_Services services;
        auto context = services.Context();
        stores::Bookmark_State state;
        state.Current_Format = c.format;
        stores::Set_Format_Flags(context, state);
        // This name is a pseudo-path, so nothing is created for it on disk.
        if (c.file == "FTP Explorer Profiles") {
            state.Current_File = c.file;
        } else if (c.file.back() == '/') {
            std::filesystem::create_directory(services.dir.File(c.file));
            state.Current_File = services.dir.File(c.file);
        } else {
            state.Current_File = services.dir.File(c.file);
            // Netscape gets the smallest list that parses, with no folders; the other single-file
            // formats get an empty file.
            Write_Bytes(state.Current_File, c.format == "Netscape" ? "<DL><p>\n</DL><p>\n" : "");
        }
        // A stale entry at level 3 checks that Read_Headers clears the list: the first entry must
        // be the format's top entry and the last must not be the stale one.
        stores::Folder_List folders = {{"left from the last file", 3}};
        const auto result = stores::Read_Headers(context, state, folders);
        EXPECT_NE(result, stores::Headers_Result::File_Missing) << c.format;
        ASSERT_FALSE(folders.empty()) << c.format;
        EXPECT_EQ(folders[0].Text, c.top) << c.format;
        EXPECT_EQ(folders[0].Level, c.level) << c.format;
        EXPECT_NE(folders.back().Text, "left from the last file") << c.format;
    }
    // An unknown format still lists the top level, with no flags and no file check.
    Store_Services services;
    auto context = services.Context();
    stores::Bookmark_State state;
    state.Current_Format = "CuteFTP";
    state.Current_File = services.dir.File("missing.dat");
    stores::Folder_List folders;
    // With no flags, the missing file is never checked, so the result is Listed rather than
    // File_Missing.
    EXPECT_EQ(stores::Read_Headers(context, state, folders), stores::Headers_Result::Listed);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].Text, "Top Level of Listing");
}

TEST(Store_Dispatch_Headers, AMissingSingleFileIsReportedForRemoval) {
    // A missing file in an existing folder and one in a missing folder are both reported as
    // File_Missing.
    for (const std::string name : {"missing.htm", "no-folder/missing.htm"}) {
        Store_Services services;
        auto context = services.Context();
        stores::Bookmark_State state;
        state.Current_Format = "Netscape";
        state.Format_Flags = Flags_Of("Netscape");
        state.Current_File = services.dir.File(name);
        stores::Folder_List folders = {{"Top Level of Listing", 0}, {"Kept", 0}};
        EXPECT_EQ(stores::Read_Headers(context, state, folders), stores::Headers_Result::File_Missing);
        ASSERT_EQ(services.dialogs.shown.size(), 1u);
        EXPECT_EQ(services.dialogs.shown[0].text, "Bookmark file \r\n\r\n\"" + state.Current_File +
                                                      "\"\r\n\r\n cannot be found and will be removed from Markstow.");
        EXPECT_EQ(services.dialogs.shown[0].buttons, platform::Buttons::Ok);
        EXPECT_EQ(folders.size(), 2u) << "the list is left for the caller";
        // Reporting the file missing must not create it.
        EXPECT_FALSE(Exists(state.Current_File));
    }
    // No file chosen: nothing to list and nothing to say.
    for (const std::string file : {"", " "}) {
        Store_Services services;
        auto context = services.Context();
        stores::Bookmark_State state;
        state.Format_Flags = Flags_Of("Netscape");
        state.Current_File = file;
        stores::Folder_List folders;
        EXPECT_EQ(stores::Read_Headers(context, state, folders), stores::Headers_Result::Nothing_To_List);
        EXPECT_TRUE(services.dialogs.shown.empty());
    }
}

TEST(Store_Dispatch_Entry, EachFormatsEntryText) {
    struct Case {
        std::string format;
        std::string entry;
        // Bits removed from the format's own flags; for CSV, removing Flag_Separate_Name shifts
        // the description into the name column and leaves " " in the last one.
        unsigned without_flags = 0;  // taken from the format's own flags
    };
    const std::vector<Case> cases = {
        {"Netscape",
         "<DT><A HREF=\"http://a.example/x?y=1&z=2\" ADD_DATE=\"857916309\" LAST_VISIT=\"0\">"
         "Page &amp; &quot;more&quot;</A>"},
        {"Internet Explorer 16", "<a href=\"http://a.example/x?y=1&z=2\">Page &amp; &quot;more&quot;</a><br>"},
        {"Mosaic", "Page & \"more\",http://a.example/x?y=1&z=2,09-Mar-97 14:05:09"},
        {"Websurfer", "\"Page & \"more\"\",\"http://a.example/x?y=1&z=2\""},
        {"Compuserve", "Item\r\nPage & \"more\"\r\nhttp://a.example/x?y=1&z=2"},
        {"CSV", "\"http://a.example/x?y=1&z=2\",\"The name\",\"Page & \"\"more\"\"\""},
        {"CSV", "\"http://a.example/x?y=1&z=2\",\"Page & \"\"more\"\"\",\" \"", stores::Flag_Separate_Name},
        {"Opera", "Page & \"more\"\r\n1\r\nhttp://a.example/x?y=1&z=2"},
        {"WS_FTP", ""},
        {"FTP Explorer", ""},
        {"Internet Explorer", ""},
        {"CuteFTP", ""},
    };
    for (const auto& c : cases) {
        Store_Services services;
        stores::Bookmark_State state;
        state.Current_Format = c.format;
        const stores::Format_Row* row = stores::Find_Format(c.format);
        // An unknown format has no row and so runs with no flags.
        state.Format_Flags = row ? row->flags & ~c.without_flags : 0;
        // The Favorites folder is not the discovered hotlist here, so Internet Explorer yields an
        // empty entry; the next test but one shows the other case.
        state.Current_File = services.dir.File("Favorites/");
        state.Bookmark_URL = "http://a.example/x?y=1&z=2";
        state.Bookmark_Name = "The name";
        state.Bookmark_Description = "Page & \"more\"";
        EXPECT_EQ(stores::Entry_Text(services.Context(), state), c.entry) << c.format << " " << state.Format_Flags;
    }
}

TEST(Store_Dispatch_Entry, MosaicDateOfEveryMonthAndSmallNumbers) {
    const std::vector<std::string> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The Mosaic date is dd-Mon-yy hh:mm:ss with zero padding and a two-digit year; for month 3 it
    // gives 05-Mar-03 07:08:09.
    for (int month = 1; month <= 12; ++month) {
        Store_Services services;
        services.clock.local = {2003, month, 5, 7, 8, 9, 0};
        stores::Bookmark_State state;
        state.Current_Format = "Mosaic";
        state.Bookmark_URL = "u";
        state.Bookmark_Description = "d";
        EXPECT_EQ(stores::Entry_Text(services.Context(), state), "d,u,05-" + months[month - 1] + "-03 07:08:09");
    }
}

// When the current file is the discovered IE16 hotlist, Internet Explorer writes the IE16 anchor
// line instead of nothing.
TEST(Store_Dispatch_Entry, InternetExplorerTakesTheHotlistLineForTheDiscoveredHotlist) {
    Store_Services services;
    auto context = services.Context();
    context.Discovered.IE16_Hotlist = services.dir.File("hotlist.htm");
    stores::Bookmark_State state;
    state.Current_Format = "Internet Explorer";
    state.Format_Flags = Flags_Of("Internet Explorer");
    state.Current_File = context.Discovered.IE16_Hotlist;
    state.Bookmark_URL = "http://a.example/";
    state.Bookmark_Description = "A";
    EXPECT_EQ(stores::Entry_Text(context, state), "<a href=\"http://a.example/\">A</a><br>");
}

TEST(Store_Dispatch_Write, UnknownFormatsAreRefusedAndTheProgramGoesOn) {
    for (const std::string format : {"CuteFTP", "Gopher"}) {
        Store_Services services;
        auto context = services.Context();
        stores::Bookmark_State state;
        state.Current_Format = format;
        state.Current_File = services.dir.File("file.dat");
        state.Current_Section = "Top Level of Listing";
        state.Bookmark_URL = "http://a.example/";
        state.Bookmark_Description = "A";
        // An unknown format sets Write_Failed and shows exactly one message; no file may appear in
        // the scratch folder.
        stores::Write_URL_to_Bookmark(context, state);
        EXPECT_TRUE(state.Write_Failed) << format;
        EXPECT_EQ(services.dialogs.Texts(), std::vector<std::string>{"Unknown File Format - " + format});
        EXPECT_TRUE(Names_In(services.dir.Path()).empty()) << format;
        // The other dispatched operations do nothing for it.
        EXPECT_EQ(stores::Create_New_Bookmark_File(context, state.Current_File, "T", format), 0);
        EXPECT_FALSE(stores::Is_Duplicate_URL(context, state));
        EXPECT_TRUE(Names_In(services.dir.Path()).empty()) << format;
    }
}

// A format whose store is not in this build is refused with a message, never
// passed over silently.
TEST(Store_Dispatch_Duplicates, OnlyFormatsWithTheCheckAsk) {
    // The file already holds the URL being added, so only the flag decides whether the question is
    // asked.
    Store_Services services;
    auto context = services.Context();
    stores::Bookmark_State state;
    state.Current_Format = "Netscape";
    state.Current_File = services.dir.File("bookmark.htm");
    Write_Bytes(state.Current_File, "<DL><p>\n<DT><A HREF=\"http://a.example/\">A</A>\n</DL><p>\n");
    state.Bookmark_URL = "http://a.example/";
    // Two No answers are queued, though only one question is expected to be shown.
    services.dialogs.answers = {platform::Answer::No, platform::Answer::No};
    state.Format_Flags = Flags_Of("Netscape") & ~stores::Flag_Duplicate_Check;
    // Without Flag_Duplicate_Check the file is not looked at and no dialog is shown.
    EXPECT_FALSE(stores::Is_Duplicate_URL(context, state));
    EXPECT_TRUE(services.dialogs.shown.empty());
    state.Format_Flags = Flags_Of("Netscape");
    // With the flag set, exactly one question is shown, and the URL is still reported as a
    // duplicate after a No answer.
    EXPECT_TRUE(stores::Is_Duplicate_URL(context, state));
    EXPECT_EQ(services.dialogs.shown.size(), 1u);
}

TEST(Store_Dispatch_Create, NetscapeTemplateOthersNothing) {
    Store_Services services;
    auto context = services.Context();
    const std::string path = services.dir.File("new.htm");
    EXPECT_EQ(stores::Create_New_Bookmark_File(context, path, "Title", "Netscape"), 0);
    // The new file starts with the Netscape doctype line ended by CRLF.
    EXPECT_EQ(Read_Bytes(path).rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n", 0), 0u);
    // Missing parent folders are not made; the path error comes back instead.
    EXPECT_EQ(stores::Create_New_Bookmark_File(context, services.dir.File("x/y/new.htm"), "Title", "Netscape"),
              core::Err_Path_Not_Found);
    // A format with no store returns 0 and writes no file.
    EXPECT_EQ(stores::Create_New_Bookmark_File(context, services.dir.File("other.dat"), "Title", "Unknown"), 0);
    EXPECT_FALSE(Exists(services.dir.File("other.dat")));
}

TEST(Store_Dispatch_Helpers, CheckFileAccess) {
    Store_Services services;
    Write_Bytes(services.dir.File("here.htm"), "x");
    Write_Bytes(services.dir.File("plain"), "x");
    EXPECT_EQ(stores::Check_File_Access(services.dir.File("here.htm")), 0);
    EXPECT_EQ(stores::Check_File_Access(services.dir.File("missing.htm")), core::Err_File_Not_Found);
    // A missing folder, or a path through a plain file, is a path error rather than a file error.
    EXPECT_EQ(stores::Check_File_Access(services.dir.File("gone/missing.htm")), core::Err_Path_Not_Found);
    EXPECT_EQ(stores::Check_File_Access(services.dir.File("plain/missing.htm")), core::Err_Path_Not_Found);
    // An existing folder is not accepted as a bookmark file.
    EXPECT_NE(stores::Check_File_Access(services.dir.Path()), 0) << "a folder is not a bookmark file";
    // Pseudo-paths and names ending in a slash or backslash pass even when nothing exists at them.
    EXPECT_EQ(stores::Check_File_Access("FTP Explorer Profiles"), 0);
    EXPECT_EQ(stores::Check_File_Access(services.dir.File("nowhere/")), 0);
    EXPECT_EQ(stores::Check_File_Access("C:\\Windows\\Favorites\\"), 0);
}

TEST(Store_Dispatch_Helpers, TrimNulls) {
    // Trailing nulls and surrounding spaces are stripped together even when mixed, while a null
    // between other characters is kept; an all-null string becomes empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string("News\0\0\0", 7), "News"},
        {std::string("  News \0 \0", 10), "News"},
        {std::string("A\0B\0", 4), std::string("A\0B", 3)},
        {std::string("\0\0", 2), ""},
        {"  Old News  ", "Old News"},
    };
    for (const auto& [text, expected] : cases) {
        std::string trimmed = text;
        stores::Trim_Nulls(trimmed);
        EXPECT_EQ(trimmed, expected);
    }
}

TEST(Store_Dispatch_Helpers, SearchForHeader) {
    // Header text is matched without regard to case, trimmed, entity-decoded and read past any
    // attributes; a line that is not a folder or has no closing tag gives " ", while an empty
    // header gives "".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<DT><H3 ADD_DATE=\"1\">News</H3>", "News"},
        {"    <dt><h3 folded>  Old News </h3>", "Old News"},
        {"<DT><H3 ADD_DATE=\"1\">A &amp; B &lt;C&gt;</H3>", "A & B <C>"},
        {"<DT><H3 ADD_DATE=\"1\" NEWITEMHEADER>New</H3><DD>x", "New"},
        {"<DT><A HREF=\"http://a/\">Not a folder</A>", " "},
        {"<DT><H3 ADD_DATE=\"1\"", " "},
        {"<DT><H3 ADD_DATE=\"1\">No end", " "},
        {"<H3></H3>", ""},
    };
    for (const auto& [line, name] : cases) EXPECT_EQ(stores::Search_for_Header(line), name) << line;
}

}  // namespace
