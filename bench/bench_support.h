#pragma once

// What the benchmark programs share: store services over the tests' fakes, a
// temporary folder for the generated files, and the plain reads and
// copies the stores are measured against.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/filing.h"
#include "stores/store_context.h"
#include "tests/support/store_services.h"
#include "tests/support/temp_dir.h"

namespace bench_support {

// The generated files of one run live in a folder removed when the run ends.
struct Bench_Folder : test_support::Temp_Dir {
    Bench_Folder() : Temp_Dir("markstow-bench") {}
};

// The size of the read buffer inside core::Filing; the plain reads take the
// file in pieces of the same size.
constexpr std::size_t Buffer_Size = 128 * 1024;

// A store context over the shared fakes; a store that showed any message
// (dialogs.shown) did not do what was measured.
struct Quiet_Services : test_support::Store_Services {
    stores::Store_Context context = Context();
};

// Replaces the file with `bytes`; a bench that cannot write its input stops.
inline void Write_Whole_File(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) std::abort();
}

inline std::int64_t Size_Of(const std::string& path) {
    return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

// Reads the file from disk in buffer-sized pieces, handing each to `take`.
template <class Take>
void Stream_File(const std::string& path, std::vector<char>& buffer, Take&& take) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) std::abort();
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) std::abort();
        if (got == 0) break;
        take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    ::close(in);
}

// The tightest synced copy: the file streamed straight into the same atomic
// rewrite (write, sync, rename) the stores use.
inline void Streamed_Synced_Copy(const std::string& from, const std::string& to, std::vector<char>& buffer) {
    core::Atomic_Rewrite out(to);
    Stream_File(from, buffer, [&out](std::string_view piece) { out.Output().Write_Bytes(piece); });
    out.Commit();
}

// One pass over the file record by record with core::Filing: the records it saw.
inline std::size_t Count_Records(const std::string& path) {
    core::Filing file;
    file.FileName(path);
    file.OpenForRead();
    std::string record;
    std::size_t records = 0;
    while (!file.EndOfFile()) {
        file.ReadRecord(record);
        benchmark::DoNotOptimize(record.data());
        ++records;
    }
    file.CloseFile();
    return records;
}

}  // namespace bench_support
