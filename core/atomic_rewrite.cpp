#include "core/atomic_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/run_error.h"
#include "core/text.h"

namespace core {
namespace {

std::string Folder_Of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A link to the bookmark file stays a link: the file it names is replaced.
std::string Resolve_Link(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

void Sync_Folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename itself is already atomic
    ::close(fd);
}

}  // namespace

std::string Temporary_Name_For(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.rfind('.');
    std::string temporary = (dot == std::string::npos || dot <= name_at)
                                ? path + ".MKW"
                                : path.substr(0, dot + 1) + "MKW";
    // A file whose own extension is "mkw" would be its own temporary file.
    if (Equal_Ignoring_Case(temporary, path)) temporary = path + ".MKW";
    return temporary;
}

Atomic_Rewrite::Atomic_Rewrite(const std::string& target)
    : target_(Resolve_Link(target)), temporary_(Temporary_Name_For(target_)) {
    if (::unlink(temporary_.c_str()) != 0 && errno != ENOENT)
        throw Error_From_Errno(errno, temporary_);
    out_.FileName(temporary_);
    out_.OpenForWrite();
    open_ = true;
}

Atomic_Rewrite::~Atomic_Rewrite() { Discard(); }

void Atomic_Rewrite::Discard() noexcept {
    if (!open_) return;
    open_ = false;
    try {
        out_.CloseFile();
    } catch (...) {
    }
    ::unlink(temporary_.c_str());
}

void Atomic_Rewrite::Commit() {
    if (!open_) throw Run_Error::Numbered(Err_Path_File_Access, temporary_ + ": already closed");
    try {
        out_.Sync();
        out_.CloseFile();
        struct stat st {};
        if (::stat(target_.c_str(), &st) == 0 && ::chmod(temporary_.c_str(), st.st_mode & 07777) != 0)
            throw Error_From_Errno(errno, temporary_);
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw Error_From_Errno(errno, target_);
    } catch (...) {
        Discard();
        throw;
    }
    open_ = false;
    Sync_Folder(Folder_Of(target_));
}

std::optional<std::string> Read_File_If_Exists(const std::string& path) {
    const int fd = Open_Regular_File(path);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw Error_From_Errno(errno, path);
    }
    struct stat st {};
    std::string bytes;
    // Read straight into a buffer of the file's size; a file that grows meanwhile is read on.
    std::size_t capacity = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(std::max(capacity, bytes.size() * 2));
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got > 0) {
            used += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            throw Error_From_Errno(error, path);
        }
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

void Write_File_Atomically(const std::string& path, std::string_view bytes) {
    Atomic_Rewrite rewrite(path);
    rewrite.Output().Write_Bytes(bytes);
    rewrite.Commit();
}

void Ensure_Directory(const std::string& path) {
    if (path.empty()) return;
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = path.find('/', at + 1);
        const std::string part = path.substr(0, at);
        if (part.empty()) continue;
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) throw Error_From_Errno(errno, part);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw Error_From_Errno(errno, path);
    if (!S_ISDIR(st.st_mode)) throw Error_From_Errno(ENOTDIR, path);
}

}  // namespace core
