#include "core/atomic_rewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/run_error.h"

namespace core {
namespace {

constexpr std::size_t Unique_Length = 6;  // mkostemps' "XXXXXX"
constexpr std::string_view Temporary_Extension = ".MKW";

bool Is_Unique_Part(std::string_view part) {
    if (part.size() != Unique_Length) return false;
    for (const char c : part)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The mode a new file gets: 0666 less the process's umask, read without
// changing it (changing it would race with other threads creating files).
mode_t New_File_Mode() {
    static const mode_t mode = [] {
        mode_t mask = 022;
        if (FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof line, status))
                if (std::strncmp(line, "Umask:", 6) == 0)
                    mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
            std::fclose(status);
        }
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// Made exclusively and private, then given the file's owner, group and mode
// before a byte is written, so a private file is never copied world-readable
// and a save run as another user (root) keeps the file the user's. An own
// file stays private whatever mode it had.
int Create_Temporary(const std::string& target, File_Kind kind, std::string& name) {
    std::string pattern =
        Temporary_Prefix_For(target) + std::string(Unique_Length, 'X') + std::string(Temporary_Extension);
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(Temporary_Extension.size()), O_CLOEXEC);
    if (fd < 0) throw Error_From_Errno(errno, pattern);
    name = pattern;
    mode_t mode = New_File_Mode();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
        // As much of the ownership as this process may give; a user's own file needs none.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        }
    }
    if (kind == File_Kind::Own) mode = 0600;
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        throw Error_From_Errno(error, name);
    }
    return fd;
}

// The file a rewrite replaces; an own file's folder is made first, since the
// lock is taken on it.
std::string Target_Of(const std::string& path, File_Kind kind) {
    if (kind == File_Kind::Own) Ensure_Own_Folder_Of(path);
    return Resolve_Link(path);
}

void Sync_Folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename itself is already atomic
    ::close(fd);
}

}  // namespace

std::string Temporary_Prefix_For(const std::string& path) {
    const std::string name = File_Name_Of(path);
    // The unique part and the extension must still fit in a file name.
    constexpr std::size_t Longest_Name = NAME_MAX - Unique_Length - 5;
    return path.substr(0, path.size() - name.size()) + name.substr(0, Longest_Name) + ".";
}

namespace {

// Removes the temporary files in `folder` whose file's name passes `owned`.
template <class Owned>
void Remove_Temporary_Files(const std::string& folder, Owned&& owned) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() <= Unique_Length + Temporary_Extension.size() ||
            name.substr(name.size() - Temporary_Extension.size()) != Temporary_Extension)
            continue;
        const std::string_view prefix = name.substr(0, name.size() - Unique_Length - Temporary_Extension.size());
        if (!Is_Unique_Part(name.substr(prefix.size(), Unique_Length)) || !owned(prefix)) continue;
        const std::string left_over = folder + "/" + std::string(name);
        struct stat st {};
        if (::lstat(left_over.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(left_over.c_str());
    }
    ::closedir(dir);
}

}  // namespace

// Under the lock no other save of the file is running, so every temporary file
// of its name is left over.
void Remove_Left_Overs(const std::string& target) {
    const std::string name_prefix = File_Name_Of(Temporary_Prefix_For(target));
    Remove_Temporary_Files(Folder_Of(target), [&](std::string_view prefix) { return prefix == name_prefix; });
}

void Remove_Left_Overs_Ending(const std::string& folder, std::string_view name_end) {
    const std::string end = std::string(name_end) + ".";
    Remove_Temporary_Files(folder, [&](std::string_view prefix) {
        return prefix.size() >= end.size() && prefix.substr(prefix.size() - end.size()) == end;
    });
}

bool File_Stamp::operator==(const File_Stamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified_ns == other.modified_ns && changed_ns == other.changed_ns;
}

namespace {

File_Stamp Stamp_From(const struct stat& st) {
    File_Stamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified_ns = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.changed_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace

File_Stamp Stamp_Of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? Stamp_From(st) : File_Stamp{};
}

File_Stamp Stamp_Of_Open(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? Stamp_From(st) : File_Stamp{};
}

Atomic_Rewrite::Atomic_Rewrite(const std::string& target, File_Kind kind)
    : target_(Target_Of(target, kind)), lock_(target_), stamp_(Stamp_Of(target_)) {
    // Renaming over what is still a link (a loop of links) would put a file in its place.
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) throw Error_From_Errno(ELOOP, target_);
    if (kind == File_Kind::Foreign) {
        if (const std::string problem = Write_Problem(target_); !problem.empty())
            throw Run_Error::Numbered(Err_Permission_Denied, target_ + ": " + problem);
    }
    Remove_Left_Overs(target_);
    const int fd = Create_Temporary(target_, kind, temporary_);
    out_.FileName(temporary_);
    out_.Open_Descriptor_For_Write(fd);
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
    if (!Commit_If_Unchanged())
        throw Run_Error::Numbered(Err_File_Busy, target_ +
                                                     ": another program changed the file while Markstow was "
                                                     "saving it; nothing was written, please try again");
}

bool Atomic_Rewrite::Commit_If_Unchanged() {
    if (!open_) throw Run_Error::Numbered(Err_Path_File_Access, temporary_ + ": already closed");
    try {
        out_.Sync();
        out_.CloseFile();
        if (Stamp_Of(target_) != stamp_) {
            Discard();
            return false;
        }
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw Error_From_Errno(errno, target_);
    } catch (...) {
        Discard();
        throw;
    }
    open_ = false;
    Sync_Folder(Folder_Of(target_));
    return true;
}

void Write_File_Atomically(const std::string& path, std::string_view bytes, File_Kind kind) {
    Atomic_Rewrite rewrite(path, kind);
    rewrite.Output().Write_Bytes(bytes);
    rewrite.Commit();
}

void Rewrite_File(const std::string& path, const File_Edit& edit, File_Kind kind) {
    constexpr int Tries = 3;
    for (int attempt = 1;; ++attempt) {
        Atomic_Rewrite rewrite(path, kind);
        const auto next = edit(Read_File_If_Exists(rewrite.Target()));
        if (!next) return;
        rewrite.Output().Write_Bytes(*next);
        if (rewrite.Commit_If_Unchanged()) return;
        if (attempt == Tries)
            throw Run_Error::Numbered(Err_File_Busy,
                                      path + ": another program keeps changing the file; nothing was written");
    }
}

}  // namespace core
