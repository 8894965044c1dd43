// Many markstow-cli processes at once, as scripts and the window run them:
// nothing a process reports saved may be lost, nothing it reports failed may
// be written, and the files are never seen half-written.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/folder_names.h"

namespace {

using test_support::Program_Result;
using test_support::Read_Bytes;
using test_support::Write_Bytes;

// Counts occurrences that do not overlap, because each search resumes just past the end of the
// previous match. For example, Count("aaaa", "aa") gives 2, not 3.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The size check comes first so that text.size() - end.size() cannot wrap around when text is
// shorter than end.
bool Ends_With(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Describes one format under test. It holds the name given to --format and the file made in the
// home folder. It also holds three callbacks: one builds the extra arguments for bookmark i, one
// gives the text that finds bookmark i in the file, and one judges whether a snapshot of the file
// is a complete version.
struct Format_Case {
    const char* format;
    const char* file;
    std::function<std::vector<std::string>(int)> extra_args;  // what to add as bookmark i
    std::function<std::string(int)> key;                      // what shows bookmark i in the file
    std::function<bool(const std::string&)> whole;            // the file is one whole version
};

// Each reading that the watcher rejects is appended to torn, which lives on the fixture. It
// therefore builds up across calls to Run_At_Once until a test clears it.
class Cli_Concurrency : public test_support::Cli_Test {
protected:
    // Runs every command in a process of its own, all at once, while the
    // files are read over and over; a reading that `whole` rejects is recorded.
    std::vector<Program_Result> Run_At_Once(
        const std::vector<std::vector<std::string>>& commands,
        const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>>& watched = {}) {
        // Results are sized up front so that each thread writes only its own slot by index, and
        // the vector is never resized while the threads run.
        std::vector<Program_Result> results(commands.size());
        // Atomic because the test thread clears it while the watcher thread reads it on every
        // round.
        std::atomic<bool> running{true};
        std::thread watcher([&] {
            while (running) {
                // With nothing watched, the loop only yields until running is cleared.
                for (const auto& [path, whole] : watched) {
                    const std::string bytes = Read_Bytes(path);
                    if (!whole(bytes)) {
                        // The lock serialises pushes to torn. The test body reads torn only after
                        // watcher.join(), so it needs no lock there.
                        const std::lock_guard<std::mutex> hold(torn_mutex);
                        torn.push_back(path + ":\n" + bytes);
                    }
                }
                std::this_thread::yield();
            }
        });
        std::vector<std::thread> threads;
        // Each thread captures i by value so it keeps its own index. Everything else is captured
        // by reference, which holds because every thread is joined before this function returns.
        for (std::size_t i = 0; i < commands.size(); ++i)
            threads.emplace_back([&, i] { results[i] = Run(commands[i]); });
        // The command threads are joined before running is cleared, so the watcher keeps reading
        // for as long as any process may be writing. The watcher is joined before returning, so
        // nothing reaches torn once the caller inspects it.
        for (auto& thread : threads) thread.join();
        running = false;
        watcher.join();
        return results;
    }

    std::mutex torn_mutex;
    // Each entry is the path, a colon, a newline and the bytes that were read.
    std::vector<std::string> torn;
};

const std::vector<Format_Case> Formats = {
    {"Netscape", "bookmarks.htm",
     [](int i) {
         return std::vector<std::string>{"--url", "http://site-" + std::to_string(i) + ".example/"};
     },
     [](int i) { return "HREF=\"http://site-" + std::to_string(i) + ".example/\""; },
     [](const std::string& b) {
         // A complete Netscape file starts with the doctype and holds it exactly once, holds
         // exactly one </body>, and ends with it followed by one or two CRLFs. A file cut short
         // lacks that ending, and two versions run together carry two doctypes.
         return Count(b, "<!DOCTYPE NETSCAPE-Bookmark-file-1>") == 1 && b.rfind("<!DOCTYPE", 0) == 0 &&
                Count(b, "</body>") == 1 && (Ends_With(b, "</body>\r\n") || Ends_With(b, "</body>\r\n\r\n"));
     }},
    {"Opera", "hotlist.adr",
     [](int i) {
         return std::vector<std::string>{"--url", "http://site-" + std::to_string(i) + ".example/"};
     },
     [](int i) { return "\r\nhttp://site-" + std::to_string(i) + ".example/\r\n"; },
     [](const std::string& b) {
         // The header must open the file and appear only once, and the file must end on a CRLF, so
         // a write stopped mid-line fails the check.
         return b.rfind("Opera Hot List Version 1.0\r\n", 0) == 0 && Count(b, "Opera Hot List") == 1 &&
                Ends_With(b, "\r\n");
     }},
    {"CSV", "list.csv",
     [](int i) {
         return std::vector<std::string>{"--url", "http://site-" + std::to_string(i) + ".example/"};
     },
     [](int i) { return "\"http://site-" + std::to_string(i) + ".example/\""; },
     [](const std::string& b) {
         // The header row must come first and only once, and the file must end with a complete
         // CRLF-terminated row.
         return b.rfind("\"URL\",\"Name\",\"Description\"\r\n", 0) == 0 && Count(b, "\"URL\"") == 1 &&
                Ends_With(b, "\r\n");
     }},
    {"WS_FTP", "WS_FTP.ini",
     [](int i) {
         const std::string n = std::to_string(i);
         return std::vector<std::string>{"--url",     "ftp://host-" + n + ".example/pub/",
                                         "--profile", "site-" + n,
                                         "--host",    "host-" + n + ".example"};
     },
     [](int i) { return "[site-" + std::to_string(i) + "]\r\nHOST=host-" + std::to_string(i) + ".example\r\n"; },
     [](const std::string& b) {
         // The last check pairs each [site- header with a PASVMODE=0 line. A section cut off after
         // its header would leave the two counts unequal.
         return b.rfind("[_config_]\r\n", 0) == 0 && Count(b, "[_config_]") == 1 && Ends_With(b, "\r\n") &&
                Count(b, "[site-") == Count(b, "PASVMODE=0\r\n");  // no site written by halves
     }},
};

TEST_F(Cli_Concurrency, EveryBookmarkReportedSavedIsInTheFileExactlyOnce) {
    // Twenty add processes per format, all started together against the same file.
    constexpr int Adds = 20;
    for (const auto& c : Formats) {
        SCOPED_TRACE(c.format);
        const std::string path = home.File(c.file);
        // The WS_FTP file is written by hand with the [_config_] section that its whole check
        // demands. The other formats are made by the new command.
        if (std::string(c.format) == "WS_FTP")
            Write_Bytes(path, "[_config_]\r\nSESSION=old\r\n");
        else
            Ok({"new", path, "--format", c.format});
        std::vector<std::vector<std::string>> commands;
        for (int i = 0; i < Adds; ++i) {
            std::vector<std::string> command{
                "add", path, "--format", c.format, "--description", "Site " + std::to_string(i)};
            const auto extra = c.extra_args(i);
            command.insert(command.end(), extra.begin(), extra.end());
            commands.push_back(command);
        }
        // Only the target file is watched, using that format's whole check.
        const auto results = Run_At_Once(commands, {{path, c.whole}});
        const std::string bytes = Read_Bytes(path);
        int saved = 0;
        // A process that reports success must have its key in the file exactly once. One that
        // fails must say why on stderr and leave no trace in the file.
        for (int i = 0; i < Adds; ++i) {
            if (results[i].status == 0) {
                ++saved;
                EXPECT_EQ(Count(bytes, c.key(i)), 1u) << "bookmark " << i << " reported saved\n" << bytes;
            } else {
                EXPECT_FALSE(results[i].err.empty()) << "bookmark " << i << " failed without a word";
                EXPECT_EQ(Count(bytes, c.key(i)), 0u) << "bookmark " << i << " reported failed but written";
            }
        }
        // The loop above would accept failures that are reported honestly. This line also demands
        // that every one of the twenty adds succeeds.
        EXPECT_EQ(saved, Adds) << "with the lock every save waits its turn";
        EXPECT_TRUE(c.whole(bytes)) << bytes;
        EXPECT_TRUE(torn.empty()) << torn.size() << " torn readings, the first:\n" << (torn.empty() ? "" : torn[0]);
        // No temporary file may be left behind in the home folder once every process has ended.
        EXPECT_EQ(test_support::Temporary_Files(home.Path()), std::vector<std::string>{});
        // Cleared so that the next format starts without the torn readings of this one.
        torn.clear();
    }
}

// a.htm and a.csv share the stem "a", and adds to both are interleaved so that their writes
// overlap in time.
TEST_F(Cli_Concurrency, FilesSharingAStemKeepTheirOwnContent) {
    const std::string htm = home.File("a.htm");
    const std::string csv = home.File("a.csv");
    Ok({"new", htm, "--format", "Netscape"});
    Ok({"new", csv, "--format", "CSV"});
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        commands.push_back({"add", htm, "--format", "Netscape", "--url", "http://html-" + n + ".example/"});
        commands.push_back({"add", csv, "--format", "CSV", "--url", "http://csv-" + n + ".example/"});
    }
    // Every one of the twenty interleaved adds must succeed.
    for (const auto& result : Run_At_Once(commands)) EXPECT_EQ(result.status, 0) << result.err;
    const std::string html_bytes = Read_Bytes(htm);
    const std::string csv_bytes = Read_Bytes(csv);
    // Each file must hold its own ten URLs and none of the other's.
    EXPECT_EQ(Count(html_bytes, "HREF=\"http://html-"), 10u) << html_bytes;
    EXPECT_EQ(Count(html_bytes, "csv-"), 0u) << html_bytes;
    // The leading newline makes only rows that begin with a csv- URL count, one per successful
    // add.
    EXPECT_EQ(Count(csv_bytes, "\n\"http://csv-"), 10u) << csv_bytes;
    EXPECT_EQ(Count(csv_bytes, "html"), 0u) << csv_bytes;
}

TEST_F(Cli_Concurrency, RegistrationsAtOnceAreAllKept) {
    // Two files registered before, one of them taken off while thirty are
    // registered and bookmarks added.
    const std::string kept = home.File("kept.csv");
    const std::string dropped = home.File("dropped.csv");
    Ok({"register", kept, "--format", "CSV"});
    Ok({"register", dropped, "--format", "CSV"});
    // Thirty registrations, one unregister and five adds, so thirty-six processes run at once.
    constexpr int Registrations = 30;
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < Registrations; ++i)
        commands.push_back({"register", home.File("list-" + std::to_string(i) + ".csv"), "--format", "CSV"});
    commands.push_back({"unregister", dropped});
    for (int i = 0; i < 5; ++i)
        commands.push_back(
            {"add", kept, "--format", "CSV", "--url", "http://added-" + std::to_string(i) + ".example/"});
    // Throughout the run, the settings file must always show exactly one [Bookmark List] section.
    for (const auto& result : Run_At_Once(
             commands, {{Settings_File(), [](const std::string& b) { return Count(b, "[Bookmark List]") == 1; }}}))
        EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(torn.empty()) << (torn.empty() ? "" : torn[0]);

    const auto files = Run({"files"});
    ASSERT_EQ(files.status, 0) << files.err;
    // One line per registered file: the thirty new ones plus kept, with dropped gone, gives 31
    // newlines.
    EXPECT_EQ(Count(files.out, "\n"), static_cast<std::size_t>(Registrations + 1)) << files.out;
    // The trailing newline matches kept only as a whole entry at the end of its line.
    EXPECT_EQ(Count(files.out, kept + "\n"), 1u) << files.out;
    EXPECT_EQ(Count(files.out, dropped), 0u) << files.out;
    for (int i = 0; i < Registrations; ++i)
        EXPECT_EQ(Count(files.out, home.File("list-" + std::to_string(i) + ".csv") + "\n"), 1u) << i << "\n"
                                                                                                << files.out;
    const std::string settings = Read_Bytes(Settings_File());
    EXPECT_EQ(Count(settings, "[Bookmark List]"), 1u) << settings;
    EXPECT_EQ(Count(settings, "[General]"), 1u) << settings;
    // All five concurrent adds to kept must have landed as rows of their own.
    EXPECT_EQ(Count(Read_Bytes(kept), "\n\"http://added-"), 5u);
}

}  // namespace
