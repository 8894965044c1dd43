#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Paths and whole files. A path here uses "/" between its parts.
namespace core {

// The folder a path names its file in: "." for a bare name, "/" for a file at
// the root.
std::string Folder_Of(const std::string& path);
// The last part of a path: all of it when it holds no "/".
std::string File_Name_Of(const std::string& path);

// True for a folder, also one a link names; false for anything else or nothing.
bool Is_Directory(const std::string& path);

// The file a link names, for a path that is a link (the one a writer must
// replace, so the link stays a link), following a chain of links to its end:
// the file where it is, or where it is to be made when the last link names
// nothing yet (its folder may be missing too). Any other path, and a chain that
// loops, as it is.
std::string Resolve_Link(const std::string& path);

// Whose a file is. A Foreign file (a bookmark file, another program's INI
// file) keeps the mode, owner and group it has, or takes the umask's mode when
// new. Markstow's Own files (settings, registry, holding file) hold what the
// user browses and keeps: they are 0600 in folders of mode 0700, whatever the
// umask.
enum class File_Kind { Foreign, Own };

// Why Markstow must not replace the existing foreign file at `path` (the file a
// link names), in the words that follow its path; "" when it may, or when
// there is no such file. The mode bits decide, not access(2): a file made
// read-only stays so for root as well. A file of another user is refused
// unless this is root, which can give the replacement back to its owner; a
// save by anyone else would take the file over.
std::string Write_Problem(const std::string& path);

// The name of the entry of `folder` called `name`: that exact name when it
// exists, else the first entry whose name matches ignoring case (Windows names
// files without regard to case); nothing when no entry matches.
std::optional<std::string> Find_File_Ignoring_Case(const std::string& folder, const std::string& name);

// The whole file, or nothing when it does not exist; other failures throw.
std::optional<std::string> Read_File_If_Exists(const std::string& path);
// At most the first `limit` bytes of the file (all of a shorter one), or nothing
// when it does not exist; other failures throw. The buffer is never larger than
// the file, so a look at the start of a large file costs only what it reads.
std::optional<std::string> Read_File_Head_If_Exists(const std::string& path, std::size_t limit);

// Told, after each block, how many bytes are read of how many the file held
// when it was opened (0 when unknown).
using Read_Progress = std::function<void(std::size_t done, std::size_t expected)>;
// The whole file read in blocks of `block` bytes, telling `progress` after
// each; nothing when it does not exist; other failures throw.
std::optional<std::string> Read_File_In_Blocks(const std::string& path, std::size_t block,
                                               const Read_Progress& progress);

// A file descriptor closed when it goes: while a file is kept open, its inode
// number is not given to any other file.
class Kept_Open {
public:
    Kept_Open() = default;
    explicit Kept_Open(int fd) : fd_(fd) {}
    ~Kept_Open();
    Kept_Open(Kept_Open&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Kept_Open& operator=(Kept_Open&& other) noexcept;
    Kept_Open(const Kept_Open&) = delete;
    Kept_Open& operator=(const Kept_Open&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

// The rest of an open file from where it stands; failures throw naming `path`.
std::string Read_Rest(int fd, const std::string& path);

// One read(2) into `into`: the bytes read, 0 at the end. An interrupted read
// is tried again; a failure throws naming `path`.
std::size_t Read_Some(int fd, char* into, std::size_t room, const std::string& path);

// Creates the folder and its missing parents.
void Ensure_Directory(const std::string& path);
// Creates the folder the file at `path` goes in, with its missing parents; a
// bare name or a file at the root needs none.
void Ensure_Folder_Of(const std::string& path);
// The same for one of Markstow's own files: missing folders are made 0700, and
// the file's own folder, when it is this user's and not a link, is closed to
// everyone else too (an older Markstow left it open).
void Ensure_Own_Folder_Of(const std::string& path);

}  // namespace core
