/*
 * Tests core::Filing, which reads a file as records and writes records to it, driven in the order
 * FileName, OpenForRead or OpenForWrite, reads or writes, then CloseFile. Reading ends a record at
 * CR LF, a lone CR or a lone LF, also where a line end straddles the internal read buffer. It
 * remembers the first ending it meets and hands out runs of whole lines through Read_Records.
 * Writing appends to any existing file with CR LF unless another ending is set. Failures come back
 * as Run_Error, with a number and the file's path in the detail.
 */
#include "core/filing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "core/atomic_rewrite.h"
#include "core/run_error.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/run_error_of.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Error_Of;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

// The size of the read buffer inside Filing; the boundary cases below put a
// line end exactly across it.
constexpr std::size_t Chunk = 128 * 1024;

std::vector<std::string> Read_All(const std::string& path) {
    core::Filing file;
    file.FileName(path);
    file.OpenForRead();
    std::vector<std::string> records;
    std::string record;
    // A reader that never reaches the end must fail the test, not hang it.
    for (std::size_t guard = 0; !file.EndOfFile() && guard < 10'000'000; ++guard) {
        file.ReadRecord(record);
        // RecordLength must agree with the bytes returned, also for records longer than the
        // buffer.
        EXPECT_EQ(file.RecordLength(), record.size());
        records.push_back(record);
    }
    file.CloseFile();
    return records;
}

// Builds n filler bytes so that lengths just around Chunk can be written exactly.
std::string X(std::size_t n) { return std::string(n, 'x'); }

struct Split_Case {
    std::string bytes;
    std::vector<std::string> records;
};

TEST(Filing, EachLineEndEndsARecord) {
    // An empty file gives no records, and a final line without an ending still counts. "\r\r\n" is
    // a lone CR followed by a CR LF, giving two empty records, and "\n\r" is two separate ends.
    const std::vector<Split_Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"\r\n", {""}},
        {"\r", {""}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"\r\r\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {" lead\ttab \r\n", {" lead\ttab "}},
        {std::string("nul\0byte\r\n", 10), {std::string("nul\0byte", 8)}},
    };
    Temp_Dir dir;
    // The same path is rewritten for each case, so one Temp_Dir serves them all.
    for (const auto& c : cases) {
        const std::string path = dir.File("records.txt");
        Write_Bytes(path, c.bytes);
        EXPECT_EQ(Read_All(path), c.records) << "file bytes: " << testing::PrintToString(c.bytes);
    }
}

TEST(Filing, RemembersTheFirstLineEndingFound) {
    // The ending of the first record decides, even when later records end differently; a file with
    // no line end reports an empty string, and a lone final CR still counts.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\r\nb\nc\r", "\r\n"}, {"a\nb\r\n", "\n"}, {"a\rb\r\n", "\r"}, {"no line end", ""}, {"last\r", "\r"},
    };
    Temp_Dir dir;
    for (const auto& [bytes, ending] : cases) {
        const std::string path = dir.File("endings.txt");
        Write_Bytes(path, bytes);
        core::Filing file;
        file.FileName(path);
        file.OpenForRead();
        EXPECT_EQ(file.Line_Ending_Found(), "") << "nothing read yet";
        std::string record;
        while (!file.EndOfFile()) file.ReadRecord(record);
        EXPECT_EQ(file.Line_Ending_Found(), ending) << testing::PrintToString(bytes);
    }
}

// Chunk - 1 is the buffer's last index, so each CR there is read before the byte that tells
// whether it starts a CR LF. A lone CR must still end its record, and a CR LF right after the cut
// must give exactly one extra empty record.
TEST(Filing, LineEndsAcrossTheReadBufferBoundary) {
    // In each case the first part ends one byte short of a buffer boundary and
    // a CR is the last byte of that chunk.
    const std::vector<Split_Case> cases = {
        {X(Chunk - 1) + "\r" + "\nnext\r\n", {X(Chunk - 1), "next"}},
        {"a\r\n" + X(Chunk - 4) + "\r" + "\nnext", {"a", X(Chunk - 4), "next"}},
        {X(Chunk - 1) + "\r" + "next", {X(Chunk - 1), "next"}},
        {X(Chunk - 1) + "\r", {X(Chunk - 1)}},
        {X(Chunk - 1) + "\r" + "\n", {X(Chunk - 1)}},
        {X(Chunk - 1) + "\r" + "\r\n", {X(Chunk - 1), ""}},
        {X(2 * Chunk - 1) + "\r" + "\nend\r\n", {X(2 * Chunk - 1), "end"}},
    };
    Temp_Dir dir;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string path = dir.File("boundary.txt");
        Write_Bytes(path, cases[i].bytes);
        EXPECT_EQ(Read_All(path), cases[i].records) << "case " << i;
    }
}

TEST(Filing, ManyRecordsOfMixedLengthsAndEndings) {
    // Records of all sizes (some longer than the buffer) with every kind of line
    // end, so line ends fall at many different places relative to the buffer.
    std::vector<std::string> expected;
    std::string bytes;
    // A fixed seed and linear congruential step make the data the same on every run, so a failing
    // record index can be reproduced.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        // Shifting drops the low bits, which repeat with short periods in this kind of generator.
        return (seed >> 8) % bound;
    };
    const char* const endings[] = {"\r\n", "\r", "\n"};
    std::string previous_ending = "\r\n";
    // Records are added until the data spans more than three buffers.
    while (bytes.size() < 3 * Chunk + 1000) {
        // About one record in ten may reach 200,000 bytes, longer than Chunk; the rest stay under
        // 120 bytes.
        const std::size_t length = next(10) == 0 ? next(200'000) : next(120);
        std::string record(length, ' ');
        for (char& c : record) c = static_cast<char>('a' + next(26));
        std::string ending = endings[next(3)];
        // "\r" then an empty record ended by "\n" would be one CR LF.
        if (previous_ending == "\r" && record.empty() && ending == "\n") ending = "\r";
        expected.push_back(record);
        bytes += record + ending;
        previous_ending = ending;
    }
    Temp_Dir dir;
    Write_Bytes(dir.File("mixed.txt"), bytes);
    const auto records = Read_All(dir.File("mixed.txt"));
    // ASSERT stops at the first mismatch, so one shifted record does not flood the output with
    // every later one.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) ASSERT_EQ(records[i], expected[i]) << "record " << i;
}

TEST(Filing, RecordLongerThanTheBuffer) {
    Temp_Dir dir;
    const std::string path = dir.File("long.txt");
    Write_Bytes(path, X(1'000'000) + "\r\ntail");
    core::Filing file;
    file.FileName(path);
    file.OpenForRead();
    // The length counts the ending and the tail too: 1,000,000 + 2 + 4 = 1,000,006.
    EXPECT_EQ(file.LengthOfFile(), 1'000'006);
    std::string record;
    file.ReadRecord(record);
    EXPECT_EQ(record, X(1'000'000));
    EXPECT_EQ(file.RecordLength(), 1'000'000u);
    // ASSERT keeps the second read from running past the end if the first one swallowed
    // everything.
    ASSERT_FALSE(file.EndOfFile());
    file.ReadRecord(record);
    EXPECT_EQ(record, "tail");
    EXPECT_EQ(file.RecordLength(), 4u);
    EXPECT_TRUE(file.EndOfFile());
}

// Runs of whole records, read from the start or after one record: together
// they are the rest of the file, and only the last may end without a line break.
TEST(Filing, RunsOfRecordsAreTheRestOfTheFileCutAtLineBreaks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"no final line break", "a\r\nb\rc\nlast"},
        {"line break at the buffer's end", X(Chunk - 1) + "\n" + X(10) + "\r\n"},
        {"CR LF across the buffer's end", X(Chunk - 1) + "\r\n" + X(10)},
        {"records longer than the buffer", X(3 * Chunk + 5) + "\r\n" + X(Chunk) + "\n" + X(2 * Chunk)},
    };
    Temp_Dir dir;
    for (const auto& [name, bytes] : cases) {
        // Each case is read twice: once from the start, and once after one ReadRecord whose record
        // length plus Record_Ending gives the offset where the runs resume.
        for (const bool skip_one : {false, true}) {
            Write_Bytes(dir.File("runs.txt"), bytes);
            core::Filing file;
            file.FileName(dir.File("runs.txt"));
            file.OpenForRead();
            std::size_t start = 0;
            if (skip_one && !file.EndOfFile()) {
                std::string first;
                file.ReadRecord(first);
                // Record_Ending is the ending that closed that record, so its size counts the
                // bytes it used, for example 2 for CR LF.
                start = first.size() + file.Record_Ending().size();
            }
            std::string rest;
            std::string_view run;
            bool unbroken_run = false;
            // The guard ends the loop should Read_Records never return false.
            for (std::size_t guard = 0; guard < 1000 && file.Read_Records(run); ++guard) {
                EXPECT_FALSE(unbroken_run) << name << ": a run without a line break before the last";
                EXPECT_FALSE(run.empty()) << name;
                // A run that does not end in CR or LF is allowed only as the last one, which the
                // next pass through the loop checks.
                unbroken_run = run.back() != '\r' && run.back() != '\n';
                rest += run;
            }
            EXPECT_TRUE(file.EndOfFile()) << name;
            // The concatenated runs must equal the bytes after the skipped record, endings
            // included, so runs neither lose nor repeat anything.
            EXPECT_EQ(rest, bytes.substr(start)) << name << (skip_one ? ", after one record" : "");
        }
    }
}

TEST(Filing, EmptyFileIsAtItsEndAtOnce) {
    Temp_Dir dir;
    Write_Bytes(dir.File("empty.txt"), "");
    core::Filing file;
    file.FileName(dir.File("empty.txt"));
    file.OpenForRead();
    EXPECT_TRUE(file.EndOfFile());
    // The stale value shows that a read past the end still leaves the output record empty before
    // the error arrives.
    std::string record = "stale";
    const auto error = Error_Of([&] { file.ReadRecord(record); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), core::Err_Input_Past_End);
    EXPECT_EQ(record, "");
}

TEST(Filing, LastLineWithoutLineEndThenEnd) {
    Temp_Dir dir;
    Write_Bytes(dir.File("f.txt"), "first\r\nlast");
    core::Filing file;
    file.FileName(dir.File("f.txt"));
    file.OpenForRead();
    std::string record;
    file.ReadRecord(record);
    EXPECT_EQ(record, "first");
    ASSERT_FALSE(file.EndOfFile());
    file.ReadRecord(record);
    EXPECT_EQ(record, "last");
    EXPECT_TRUE(file.EndOfFile());
    const auto error = Error_Of([&] { file.ReadRecord(record); });
    ASSERT_TRUE(error) << "reading past the end must fail";
    EXPECT_EQ(error->Number(), 62);
    EXPECT_NE(error->Detail().find(dir.File("f.txt")), std::string::npos) << error->Detail();
}

TEST(Filing, SecondOpenForReadKeepsThePosition) {
    Temp_Dir dir;
    Write_Bytes(dir.File("f.txt"), "one\r\ntwo\r\nthree\r\n");
    core::Filing file;
    file.FileName(dir.File("f.txt"));
    file.OpenForRead();
    std::string record;
    file.ReadRecord(record);
    // A second OpenForRead on an open file does nothing, so reading continues at "two" instead of
    // restarting at "one".
    file.OpenForRead();
    file.OpenForWrite();  // also ignored: the mode cannot change while open
    file.ReadRecord(record);
    EXPECT_EQ(record, "two");
}

TEST(Filing, ReopeningStartsAgainAndForgetsTheOldFile) {
    Temp_Dir dir;
    Write_Bytes(dir.File("a.txt"), "a1\na2\n");
    Write_Bytes(dir.File("b.txt"), "b1\r\nb2\r\n");
    core::Filing file;
    file.FileName(dir.File("a.txt"));
    file.OpenForRead();
    std::string record;
    file.ReadRecord(record);
    EXPECT_EQ(file.Line_Ending_Found(), "\n");
    // CloseFile keeps the file name, so only the name has to change before another file is opened.
    file.CloseFile();
    EXPECT_FALSE(file.Is_Open());
    EXPECT_EQ(file.FileName(), dir.File("a.txt"));

    file.FileName(dir.File("b.txt"));
    file.OpenForRead();
    // The ending found in a.txt is forgotten on reopening; b.txt has a different one, found
    // afresh.
    EXPECT_EQ(file.Line_Ending_Found(), "");
    file.ReadRecord(record);
    EXPECT_EQ(record, "b1");
    EXPECT_EQ(file.Line_Ending_Found(), "\r\n");
    file.ReadRecord(record);
    EXPECT_EQ(record, "b2");
    EXPECT_TRUE(file.EndOfFile());
}

TEST(Filing, WritesRecordsEndedByCrLf) {
    Temp_Dir dir;
    const std::string path = dir.File("new.txt");
    core::Filing file;
    file.FileName(path);
    // With no Set_Line_Ending call, every record, the empty one too, ends in CR LF.
    file.OpenForWrite();
    file.WriteRecord("one");
    file.WriteRecord("");
    file.WriteRecord("three");
    file.CloseFile();
    EXPECT_EQ(Read_Bytes(path), "one\r\n\r\nthree\r\n");
}

TEST(Filing, WritesTheLineEndingItIsGiven) {
    Temp_Dir dir;
    const std::string path = dir.File("lf.txt");
    core::Filing file;
    // The given ending replaces CR LF for every record written.
    file.Set_Line_Ending("\n");
    file.FileName(path);
    file.OpenForWrite();
    file.WriteRecord("a");
    file.WriteRecord("b");
    file.CloseFile();
    EXPECT_EQ(Read_Bytes(path), "a\nb\n");
}

TEST(Filing, OpenForWriteAppendsToAnExistingFile) {
    Temp_Dir dir;
    const std::string path = dir.File("old.txt");
    Write_Bytes(path, "old 1\r\nold 2\r\n");
    core::Filing file;
    file.FileName(path);
    // OpenForWrite does not truncate: the records go after the existing bytes.
    file.OpenForWrite();
    file.WriteRecord("new");
    file.CloseFile();
    EXPECT_EQ(Read_Bytes(path), "old 1\r\nold 2\r\nnew\r\n");
}

TEST(Filing, SyncPutsBufferedRecordsInTheFile) {
    Temp_Dir dir;
    const std::string path = dir.File("sync.txt");
    core::Filing file;
    file.FileName(path);
    file.OpenForWrite();
    file.WriteRecord("kept");
    // Sync pushes buffered records into the file while it stays open, so reading it back sees them
    // before CloseFile.
    file.Sync();
    EXPECT_EQ(Read_Bytes(path), "kept\r\n");
    file.CloseFile();
}

TEST(Filing, FailedOpensNameTheFile) {
    Temp_Dir dir;
    Write_Bytes(dir.File("plain"), "not a folder");
    struct Case {
        std::string path;
        int number;
    };
    // A missing file and a missing folder give different numbers, and a path through a plain file
    // counts as a missing folder.
    const std::vector<Case> cases = {
        {dir.File("missing.htm"), core::Err_File_Not_Found},
        {dir.File("no folder/bookmark.htm"), core::Err_Path_Not_Found},
        {dir.File("plain/bookmark.htm"), core::Err_Path_Not_Found},
    };
    for (const auto& c : cases) {
        core::Filing file;
        file.FileName(c.path);
        const auto error = Error_Of([&] { file.OpenForRead(); });
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->Number(), c.number) << c.path << ": " << error->Full_Text();
        EXPECT_NE(error->Detail().find(c.path), std::string::npos) << error->Detail();
        EXPECT_FALSE(file.Is_Open());
    }
    // Creating a file cannot find a folder that is not there either.
    for (const auto& c : {cases[1], cases[2]}) {
        core::Filing file;
        file.FileName(c.path);
        const auto error = Error_Of([&] { file.OpenForWrite(); });
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->Number(), core::Err_Path_Not_Found) << c.path << ": " << error->Full_Text();
        EXPECT_NE(error->Detail().find(c.path), std::string::npos) << error->Detail();
    }
}

TEST(Filing, WriteFailureIsAnError) {
    // Small writes fail when the buffer goes out at CloseFile, large ones while
    // writing; either way the caller must hear of it.
    for (const std::size_t total : {3'000u, 300'000u}) {
        Temp_Dir dir;
        const std::string path = dir.File("full.txt");
        core::Filing file;
        file.FileName(path);
        std::optional<core::Run_Error> error;
        {
            test_support::File_Size_Limit limit(1000);
            error = Error_Of([&] {
                file.OpenForWrite();
                // Each record plus CR LF is 50 bytes, so the totals are 60 and 6,000 records, both
                // well past the 1000-byte limit.
                for (std::size_t written = 0; written < total; written += 50) file.WriteRecord(X(48));
                file.CloseFile();
            });
        }
        ASSERT_TRUE(error) << total << " bytes written past a 1000-byte limit without an error";
        EXPECT_EQ(error->Number(), core::Err_Disk_Full) << error->Full_Text();
        EXPECT_NE(error->Detail().find(path), std::string::npos) << error->Detail();
        // A second CloseFile after the failure must not throw again, and it leaves the file
        // closed.
        file.CloseFile();
        EXPECT_FALSE(file.Is_Open());
    }
}

}  // namespace

namespace {

TEST(Filing, PipesAndDevicesAreRefusedNotWaitedOn) {
    test_support::Temp_Dir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO with no writer would block and /dev/zero never ends, so both reading entry
    // points must throw Run_Error instead of waiting.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        core::Filing file;
        file.FileName(path);
        EXPECT_THROW(file.OpenForRead(), core::Run_Error) << path;
        EXPECT_THROW(core::Read_File_If_Exists(path), core::Run_Error) << path;
    }
}

}  // namespace
