#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace core {

// One writer at a time among every Markstow process and thread, for the files
// of one folder. The lock is taken on the folder, not the file: replacing a
// file by rename gives it a new inode while its folder stays the same, so the
// lock holds across the rename, also for a file that does not exist yet. It is
// a kernel lock (flock), released when its holder ends, so a crashed holder
// never blocks the next. Taking the same folder again in one thread nests.
// A writer waits at most Lock_Wait() and then refuses with a clear error.
class File_Lock {
public:
    // Locks the folder of `path` (of the file a link names, for a link).
    explicit File_Lock(const std::string& path);
    ~File_Lock();
    File_Lock(const File_Lock&) = delete;
    File_Lock& operator=(const File_Lock&) = delete;

private:
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

// Takes the lock of the folder of `path`, one of Markstow's own files (the
// folder is made as Ensure_Own_Folder_Of makes it), into `lock` and then reads
// the file through `read`, so what is read stays what is on disk until the lock
// goes; a read that fails releases the lock again.
void Lock_And_Read(std::optional<File_Lock>& lock, const std::string& path, const std::function<void()>& read);

std::chrono::milliseconds Lock_Wait();
// How long a writer waits for another; tests shorten it.
void Set_Lock_Wait(std::chrono::milliseconds wait);

}  // namespace core
