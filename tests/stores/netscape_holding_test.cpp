/*
 * Tests the holding file that keeps Netscape bookmarks while the fake process list shows
 * Netscape.exe running. A held save appends a "file||section||entry" record ended by CRLF, and may
 * prefix it with "||Writing||" or "||Netscape#n||". Netscape_Holding_Tick writes held records into
 * their files once Netscape is gone, and the holding file is deleted when every record has been
 * placed. Flush_Netscape_Holding does the writing directly. The tests cover record order,
 * interrupted flushes, missing folders and files, file modes, and a second copy flushing while
 * bookmarks are held.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "stores/formats.h"
#include "stores/netscape.h"
#include "stores/store_dispatch.h"
#include "tests/support/store_services.h"

namespace {

using test_support::Exists;
using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Write_Bytes;

// The base file has one folder, News, that holds one bookmark.
const std::string Bookmarks =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1\">News</H3>\n"
    "    <DL><p>\n"
    "        <DT><A HREF=\"http://old.example/\">Old</A>\n"
    "    </DL><p>\n"
    "</DL><p>\n";

// Builds the expected bytes once the given lines are added at the end of News, after Old.
std::string With_News(const std::vector<std::string>& added) {
    std::string bytes =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<DL><p>\n"
        "    <DT><H3 ADD_DATE=\"1\">News</H3>\n"
        "    <DL><p>\n"
        "        <DT><A HREF=\"http://old.example/\">Old</A>\n";
    for (const auto& line : added) bytes += line + "\n";
    return bytes + "    </DL><p>\n</DL><p>\n";
}

std::string Anchor(const std::string& url, const std::string& title) {
    return "<DT><A HREF=\"" + url + "\" ADD_DATE=\"857916309\" LAST_VISIT=\"0\">" + title + "</A>";
}

// The installed Netscape's own file, with Netscape running.
struct Held {
    // The members depend on declaration order: context and path are both built from services.
    Store_Services services;
    stores::Store_Context context = services.Context();
    stores::Bookmark_State state;
    std::string path = services.dir.File("bookmark.htm");

    Held() {
        Write_Bytes(path, Bookmarks);
        // The file is marked as the one the installed Netscape uses.
        context.Discovered.Netscape_File = path;
        services.processes.running = {"Netscape.exe"};
        state.Current_File = path;
        state.Current_Section = "News";
        state.Current_Format = "Netscape";
        state.Format_Flags = stores::Find_Format("Netscape")->flags;
    }
    // What the save flow does after the user answered Yes to holding.
    void Save(const std::string& url, const std::string& name, const std::string& description) {
        // The flag is set on every save because a held save clears it again.
        state.Use_Holding_File = true;
        state.Bookmark_URL = url;
        state.Bookmark_Name = name;
        state.Bookmark_Description = description;
        stores::Write_URL_to_Bookmark(context, state);
    }
    std::string Holding() const { return Read_Bytes(context.Holding_File); }
};

TEST(Netscape_Holding, TwoHeldBookmarksAreFlushedInOrderOnceNetscapeCloses) {
    Held held;
    ASSERT_TRUE(stores::Is_Netscape_Running(held.context, held.state));
    // The split option puts the description into a "<DD>" part after the anchor.
    held.services.options.Netscape_Name_Description_Split = true;
    held.Save("http://one.example/", "One", "First & best");
    // After holding, the flag is cleared and the timer is enabled to flush later.
    EXPECT_FALSE(held.state.Use_Holding_File);
    EXPECT_TRUE(held.state.Holding_Timer_Enabled);
    held.services.options.Netscape_Name_Description_Split = false;
    // With an empty name, the description "Two" becomes the anchor's title.
    held.Save("http://two.example/?a=1&b=2", "", "Two");

    // A split entry waits as one line: the anchor, a space, then its "<DD>" part.
    const std::string first = Anchor("http://one.example/", "One") + " <DD>First &amp; best";
    const std::string second = Anchor("http://two.example/?a=1&b=2", "Two");
    EXPECT_EQ(held.Holding(), held.path + "||News||" + first + "\r\n" + held.path + "||News||" + second + "\r\n");
    EXPECT_EQ(Read_Bytes(held.path), Bookmarks);

    // Netscape still runs, so nothing is written and the holding file remains.
    EXPECT_EQ(stores::Netscape_Holding_Tick(held.context, held.state), stores::Holding_Tick::Still_Holding);
    EXPECT_EQ(Read_Bytes(held.path), Bookmarks);
    EXPECT_TRUE(Exists(held.context.Holding_File));

    held.services.processes.running.clear();
    // Once no process is listed, both records land in order and the holding file is removed.
    EXPECT_EQ(stores::Netscape_Holding_Tick(held.context, held.state), stores::Holding_Tick::Flushed);
    EXPECT_EQ(Read_Bytes(held.path), With_News({first, second}));
    EXPECT_FALSE(Exists(held.context.Holding_File));
    EXPECT_TRUE(held.services.dialogs.shown.empty());
    EXPECT_FALSE(held.state.Write_Failed);
}

// A flush killed between writing a bookmark and dropping its record leaves the
// record marked: the next flush finds the bookmark in the file and writes only
// what is not there yet.
TEST(Netscape_Holding, ARecordWhoseWriteWasCutShortIsWrittenOnlyIfTheFileLacksIt) {
    Held held;
    held.services.processes.running.clear();
    const std::string written = Anchor("http://one.example/", "One");
    const std::string lost = Anchor("http://two.example/", "Two");
    const std::string waiting = Anchor("http://three.example/", "Three");
    Write_Bytes(held.path, With_News({written}));
    // The first marked record is already in the file and the second is not; the third record is
    // unmarked.
    Write_Bytes(held.context.Holding_File, "||Writing||" + held.path + "||News||" + written + "\r\n||Writing||" +
                                               held.path + "||News||" + lost + "\r\n" + held.path + "||News||" +
                                               waiting + "\r\n");
    EXPECT_EQ(stores::Netscape_Holding_Tick(held.context, held.state), stores::Holding_Tick::Flushed);
    // "written" appears only once, so the marked record already in the file is not written again.
    EXPECT_EQ(Read_Bytes(held.path), With_News({written, lost, waiting}));
    EXPECT_FALSE(Exists(held.context.Holding_File));
    EXPECT_TRUE(held.services.dialogs.shown.empty());
}

TEST(Netscape_Holding, ABookmarkWhoseFolderIsGoneStaysHeld) {
    Held held;
    const std::string lost = Anchor("http://lost.example/", "Lost");
    const std::string placed = Anchor("http://placed.example/", "Placed");
    stores::Write_URL_to_Netscape_Holding(held.context, lost, held.path, "Gone");
    stores::Write_URL_to_Netscape_Holding(held.context, placed, held.path, "News");
    held.services.processes.running.clear();

    EXPECT_EQ(stores::Netscape_Holding_Tick(held.context, held.state), stores::Holding_Tick::Flushed);
    // The missing folder is reported, yet the tick still returns Flushed for the records it
    // placed.
    EXPECT_EQ(held.services.dialogs.Texts(),
              std::vector<std::string>{"'Gone' header not found in Bookmark File.\n\nURL cannot be added."});
    EXPECT_EQ(Read_Bytes(held.path), With_News({placed}));
    EXPECT_EQ(held.Holding(), held.path + "||Gone||" + lost + "\r\n") << "only the written record leaves";

    // Once the folder is back, the next flush places it and the holding file goes.
    held.state.Current_Section = "Top Level of Listing";
    stores::Add_Header(held.context, held.state, "Gone");
    ASSERT_FALSE(held.state.Write_Failed);
    stores::Flush_Netscape_Holding(held.context, held.state);
    EXPECT_NE(Read_Bytes(held.path).find(lost), std::string::npos);
    EXPECT_FALSE(Exists(held.context.Holding_File));
}

// A bookmark for the second of two folders named News waits with its
// occurrence, and lands there, not in the first.
TEST(Netscape_Holding, TheSecondOfTwoFoldersWithOneNameIsKeptWhileHeld) {
    Held held;
    // This cuts the file before its final "</DL><p>" and appends a second, empty News folder.
    const std::string twins = Bookmarks.substr(0, Bookmarks.rfind("</DL><p>")) +
                              "    <DT><H3>News</H3>\n    <DL><p>\n    </DL><p>\n</DL><p>\n";
    Write_Bytes(held.path, twins);
    held.state.Current_Section_Occurrence = 1;
    held.Save("http://second.example/", "", "Second");
    const std::string entry = Anchor("http://second.example/", "Second");
    // The occurrence travels in a "||Netscape#1||" prefix on the record.
    EXPECT_EQ(held.Holding(), "||Netscape#1||" + held.path + "||News||" + entry + "\r\n");

    held.services.processes.running.clear();
    EXPECT_EQ(stores::Netscape_Holding_Tick(held.context, held.state), stores::Holding_Tick::Flushed);
    const std::string after = Read_Bytes(held.path);
    // The entry must follow the second News heading, not sit in the first folder.
    EXPECT_GT(after.find(entry), after.rfind(">News</H3>")) << after;
    EXPECT_FALSE(Exists(held.context.Holding_File));
}

TEST(Netscape_Holding, ABookmarkWhoseFileIsGoneStaysHeldAndIsReported) {
    Held held;
    // This file is never created.
    const std::string missing = held.services.dir.File("moved-away.htm");
    const std::string orphan = Anchor("http://orphan.example/", "Orphan");
    const std::string placed = Anchor("http://placed.example/", "Placed");
    stores::Write_URL_to_Netscape_Holding(held.context, orphan, missing, "News");
    stores::Write_URL_to_Netscape_Holding(held.context, placed, held.path, "News");

    // Here the flush writes even though the fake still lists Netscape.exe as running.
    stores::Flush_Netscape_Holding(held.context, held.state);
    ASSERT_EQ(held.services.dialogs.shown.size(), 1u);
    EXPECT_NE(held.services.dialogs.shown[0].text.find(missing), std::string::npos)
        << held.services.dialogs.shown[0].text;
    EXPECT_EQ(Read_Bytes(held.path), With_News({placed}));
    // Only the record whose file is gone stays held, and the flush does not create that file.
    EXPECT_EQ(held.Holding(), missing + "||News||" + orphan + "\r\n");
    EXPECT_FALSE(Exists(missing));
}

// Held bookmarks may name private folders and files: only the user reads them,
// whatever the umask.
TEST(Netscape_Holding, HoldingFolderIsMadeWhenMissingAndOnlyTheUserReadsIt) {
    Held held;
    // Neither data nor data/Markstow exists yet.
    held.services.holding_file = held.services.dir.File("data/Markstow/Bookhold.mkw");
    // umask 0 means the modes checked below come from the code alone.
    const mode_t umask_before = ::umask(0);
    held.Save("http://one.example/", "", "One");
    held.Save("http://two.example/", "", "Two");
    ::umask(umask_before);
    EXPECT_EQ(held.Holding(), held.path + "||News||" + Anchor("http://one.example/", "One") + "\r\n" + held.path +
                                  "||News||" + Anchor("http://two.example/", "Two") + "\r\n");
    const auto mode_of = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        // The mask keeps the permission and special bits and drops the file type.
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode_of(held.context.Holding_File), 0600u);
    EXPECT_EQ(mode_of(held.services.dir.File("data/Markstow")), 0700u);
    EXPECT_EQ(mode_of(held.services.dir.File("data")), 0700u);
}

// The command line holds bookmarks while the window's timer flushes them: a
// bookmark held between a flush's read and its rewrite is neither lost nor
// written twice.
TEST(Netscape_Holding, BookmarksHeldWhileAnotherCopyFlushesAreNeitherLostNorDoubled) {
    Held holder;
    Store_Services flusher_services;
    stores::Store_Context flusher = flusher_services.Context();
    // The flusher uses the holder's holding file path, so two copies share one file.
    flusher_services.holding_file = holder.services.holding_file;
    stores::Bookmark_State flusher_state = holder.state;
    constexpr int Held_Count = 25;
    std::atomic<bool> holding{true};
    // This thread flushes over and over while the main thread holds 25 bookmarks.
    std::thread flushing([&] {
        while (holding) stores::Flush_Netscape_Holding(flusher, flusher_state);
    });
    for (int i = 0; i < Held_Count; ++i)
        holder.Save("http://held-" + std::to_string(i) + ".example/", "Held " + std::to_string(i), "");
    holding = false;
    flushing.join();
    // A final flush after join places anything held after the loop's last flush.
    stores::Flush_Netscape_Holding(flusher, flusher_state);
    const std::string bytes = Read_Bytes(holder.path);
    for (int i = 0; i < Held_Count; ++i) {
        const std::string href = "HREF=\"http://held-" + std::to_string(i) + ".example/\"";
        // Each URL must appear exactly once: once shows nothing was lost, and no second match
        // shows nothing was doubled.
        const auto first = bytes.find(href);
        EXPECT_NE(first, std::string::npos) << i << " lost";
        EXPECT_EQ(bytes.find(href, first + 1), std::string::npos) << i << " written twice";
    }
    EXPECT_FALSE(Exists(holder.context.Holding_File));
    EXPECT_TRUE(flusher_services.dialogs.shown.empty());
}

}  // namespace
