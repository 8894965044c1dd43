#include "core/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/run_error.h"
#include "core/text.h"

namespace core {

namespace fs = std::filesystem;

std::string Folder_Of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string File_Name_Of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Is_Directory(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

namespace {

// The path with the part of it that exists spelled as the system resolves it
// (no links, no "." or ".."), and the rest as it is.
std::string Resolve_Existing_Part(const std::string& path) {
    std::string head = path, rest;
    char resolved[PATH_MAX];
    while (!::realpath(head.c_str(), resolved)) {
        const std::string folder = Folder_Of(head);
        if (folder == head) return path;
        rest = "/" + File_Name_Of(head) + rest;
        head = folder;
    }
    const std::string existing = resolved;
    return existing == "/" && !rest.empty() ? rest : existing + rest;
}

}  // namespace

std::string Resolve_Link(const std::string& path) {
    // As many links as the system follows in one path before it gives up.
    constexpr int Most_Links = 40;
    std::string at = path;
    for (int links = 0; links <= Most_Links; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            // The last link may name nothing yet: the file is to be made there.
            return links == 0 ? path : Resolve_Existing_Part(at);
        }
        char text[PATH_MAX];
        const ssize_t size = ::readlink(at.c_str(), text, sizeof text);
        if (size <= 0 || static_cast<std::size_t>(size) >= sizeof text) return path;
        const std::string target(text, static_cast<std::size_t>(size));
        // A relative link is read from the folder the link is in.
        at = target.front() == '/' ? target : Folder_Of(at) + "/" + target;
    }
    return path;
}

std::string Write_Problem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    if (!(st.st_mode & S_IWUSR)) return "cannot be written: the file is read-only";
    const uid_t me = ::geteuid();
    if (me != 0 && st.st_uid != me) return "cannot be written: the file belongs to another user";
    return {};
}

std::optional<std::string> Find_File_Ignoring_Case(const std::string& folder, const std::string& name) {
    std::error_code error;
    if (fs::exists(fs::path(folder) / name, error)) return name;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (Equal_Ignoring_Case(entry, name)) return entry;
    }
    return std::nullopt;
}

std::optional<std::string> Read_File_If_Exists(const std::string& path) {
    return Read_File_Head_If_Exists(path, std::numeric_limits<std::size_t>::max());
}

namespace {

// The one loop that reads a whole file: `block` caps each read (0: as much as
// the buffer holds), `limit` the bytes kept.
std::optional<std::string> Read_Loop(const std::string& path, std::size_t limit, std::size_t block,
                                     const Read_Progress& progress) {
    const int fd = Open_Regular_File(path);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw Error_From_Errno(errno, path);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    std::string bytes;
    // Read straight into a buffer of the file's size (one more, so that the end
    // is seen without growing it), or of the limit when that is smaller; a file
    // that grows meanwhile is read on.
    const std::size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    const std::size_t capacity = std::min(size > 0 ? size + 1 : std::size_t{65536}, limit);
    std::size_t used = 0;
    while (used < limit) {
        if (used == bytes.size()) bytes.resize(std::min(std::max(capacity, bytes.size() * 2), limit));
        std::size_t room = bytes.size() - used;
        if (block > 0) room = std::min(room, block);
        const std::size_t got = Read_Some(fd, bytes.data() + used, room, path);
        if (got == 0) break;
        used += got;
        if (progress) progress(used, size);
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace

Kept_Open::~Kept_Open() {
    if (fd_ >= 0) ::close(fd_);
}

Kept_Open& Kept_Open::operator=(Kept_Open&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

std::string Read_Rest(int fd, const std::string& path) {
    std::string bytes;
    char block[65536];
    while (const std::size_t got = Read_Some(fd, block, sizeof block, path)) bytes.append(block, got);
    return bytes;
}

std::size_t Read_Some(int fd, char* into, std::size_t room, const std::string& path) {
    for (;;) {
        const ssize_t got = ::read(fd, into, room);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw Error_From_Errno(errno, path);
    }
}

std::optional<std::string> Read_File_Head_If_Exists(const std::string& path, std::size_t limit) {
    return Read_Loop(path, limit, 0, {});
}

std::optional<std::string> Read_File_In_Blocks(const std::string& path, std::size_t block,
                                               const Read_Progress& progress) {
    return Read_Loop(path, std::numeric_limits<std::size_t>::max(), block, progress);
}

namespace {

// Creates the folder and its missing parents; `own` makes each one it creates
// 0700 whatever the umask.
void Make_Directory(const std::string& path, bool own) {
    if (path.empty()) return;
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = path.find('/', at + 1);
        const std::string part = path.substr(0, at);
        if (part.empty()) continue;
        if (::mkdir(part.c_str(), own ? 0700 : 0777) == 0) {
            if (own && ::chmod(part.c_str(), 0700) != 0) throw Error_From_Errno(errno, part);
        } else if (errno != EEXIST) {
            throw Error_From_Errno(errno, part);
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw Error_From_Errno(errno, path);
    if (!S_ISDIR(st.st_mode)) throw Error_From_Errno(ENOTDIR, path);
}

}  // namespace

void Ensure_Directory(const std::string& path) { Make_Directory(path, false); }

void Ensure_Folder_Of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) Ensure_Directory(path.substr(0, slash));
}

void Ensure_Own_Folder_Of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    const std::string folder = path.substr(0, slash);
    Make_Directory(folder, true);
    // Best effort: a folder on a read-only disk still lets the settings be read.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077))
        ::chmod(folder.c_str(), st.st_mode & 0700);  // what the user may do stays as it was
}

}  // namespace core
