#include "stores/firefox_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

#include "core/files.h"
#include "core/run_error.h"

namespace stores {
namespace {

namespace fs = std::filesystem;

// The write-ahead log's layout: a header, then frames of a header and a page.
constexpr std::size_t Log_Header_Size = 32;
constexpr std::size_t Frame_Header_Size = 24;
constexpr std::uint32_t Log_Magic = 0x377f0682;  // the low bit set: checksums of big-endian words
constexpr std::uint32_t Log_Version = 3007000;

std::uint32_t Word(std::string_view bytes, std::size_t at, bool big_endian) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return big_endian ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                      : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

std::uint32_t Big_Endian(std::string_view bytes, std::size_t at) { return Word(bytes, at, true); }

// The log's running checksum, carried from its header through every frame.
struct Checksum {
    std::uint32_t first = 0, second = 0;

    void Add(std::string_view bytes, bool big_endian) {
        for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            first += Word(bytes, at, big_endian) + second;
            second += Word(bytes, at + 4, big_endian) + first;
        }
    }
    bool Matches(std::string_view bytes, std::size_t at) const {
        return first == Big_Endian(bytes, at) && second == Big_Endian(bytes, at + 4);
    }
};

// The page size the database's header gives; 0 for a file too short to say.
std::size_t File_Page_Size(std::string_view file) {
    if (file.size() < 100) return 0;
    const std::size_t size = static_cast<unsigned char>(file[16]) << 8 | static_cast<unsigned char>(file[17]);
    return size == 1 ? 65536 : size;
}

// Size, modification time of the database and of its log: unchanged across a
// read, the read saw one moment of both.
std::vector<std::int64_t> Stamps(const std::string& path) {
    std::vector<std::int64_t> stamps;
    for (const std::string& file : {path, path + "-wal"}) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) {
            stamps.insert(stamps.end(), {-1, -1, -1});
            continue;
        }
        stamps.insert(stamps.end(),
                      {static_cast<std::int64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec});
    }
    return stamps;
}

constexpr std::string_view Copy_Prefix = "markstow-places-";
constexpr std::size_t Copy_Name_Size = Copy_Prefix.size() + 6;  // what mkdtemp made of "XXXXXX"
constexpr std::time_t Settled_Seconds = 60;

// When the folder or anything in it last changed, in seconds since 1970.
std::time_t Last_Change(const std::string& folder, const struct stat& info) {
    std::time_t newest = info.st_mtim.tv_sec;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat inside {};
        if (::lstat(it->path().c_str(), &inside) == 0) newest = std::max(newest, inside.st_mtim.tv_sec);
    }
    return newest;
}

}  // namespace

std::string Places_With_Log(std::string file, std::string_view log) {
    if (log.size() < Log_Header_Size) return file;
    const std::uint32_t magic = Big_Endian(log, 0);
    if ((magic & ~1U) != Log_Magic || Big_Endian(log, 4) != Log_Version) return file;
    const bool big_endian = (magic & 1U) != 0;
    const std::size_t page_size = Big_Endian(log, 8);
    if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0) return file;
    if (const std::size_t file_page_size = File_Page_Size(file); file_page_size != 0 && file_page_size != page_size)
        return file;
    Checksum checksum;
    checksum.Add(log.substr(0, Log_Header_Size - 8), big_endian);
    if (!checksum.Matches(log, Log_Header_Size - 8)) return file;
    const std::uint32_t salt_1 = Big_Endian(log, 16), salt_2 = Big_Endian(log, 20);

    // Where the newest committed copy of each page stands in the log.
    std::map<std::uint32_t, std::size_t> committed;
    std::vector<std::pair<std::uint32_t, std::size_t>> uncommitted;
    std::uint64_t pages = 0;  // the database's size in pages after the last commit
    for (std::size_t at = Log_Header_Size; at + Frame_Header_Size + page_size <= log.size();
         at += Frame_Header_Size + page_size) {
        const std::uint32_t page = Big_Endian(log, at);
        if (page == 0 || Big_Endian(log, at + 8) != salt_1 || Big_Endian(log, at + 12) != salt_2) break;
        checksum.Add(log.substr(at, 8), big_endian);
        checksum.Add(log.substr(at + Frame_Header_Size, page_size), big_endian);
        if (!checksum.Matches(log, at + 16)) break;
        uncommitted.emplace_back(page, at + Frame_Header_Size);
        if (const std::uint32_t size_after_commit = Big_Endian(log, at + 4); size_after_commit != 0) {
            for (const auto& [number, offset] : uncommitted) committed[number] = offset;
            uncommitted.clear();
            pages = size_after_commit;
        }
    }
    if (pages == 0) return file;
    file.resize(static_cast<std::size_t>(pages) * page_size);
    for (const auto& [page, offset] : committed)
        if (page <= pages) file.replace((page - 1) * page_size, page_size, log.substr(offset, page_size));
    return file;
}

std::optional<std::string> Read_Places_Image(const std::string& path) {
    // SQLite keeps the log beside the file a link names.
    const std::string file = core::Resolve_Link(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto before = Stamps(file);
        auto bytes = core::Read_File_If_Exists(file);
        if (!bytes) throw core::Error_From_Errno(ENOENT, path);
        const auto log = core::Read_File_If_Exists(file + "-wal");
        if (Stamps(file) == before) return Places_With_Log(std::move(*bytes), log.value_or(std::string()));
    }
    return std::nullopt;
}

void Remove_Stale_Places_Copies(const std::string& temp_folder, const platform::Processes& processes) {
    std::error_code error;
    const fs::path folder = fs::canonical(temp_folder, error);
    if (error) return;
    std::vector<std::string> settled;
    const std::time_t now = std::time(nullptr);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != Copy_Name_Size || name.compare(0, Copy_Prefix.size(), Copy_Prefix) != 0) continue;
        const std::string copy = it->path().string();
        struct stat info {};
        if (::lstat(copy.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
        // A copy being taken changes; a reader between two steps holds no file open for a moment.
        if (now - Last_Change(copy, info) >= Settled_Seconds) settled.push_back(copy);
    }
    if (settled.empty()) return;
    const auto open = processes.Open_Files_Under((folder / std::string(Copy_Prefix)).string());
    for (const auto& copy : settled) {
        const std::string inside = copy + "/";
        if (std::none_of(open.begin(), open.end(), [&](const std::string& file) { return file.rfind(inside, 0) == 0; }))
            fs::remove_all(copy, error);
    }
}

}  // namespace stores
