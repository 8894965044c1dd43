/*
 * Implements the folder lock as an flock on a descriptor of the folder, nested per thread. The
 * constructor names the folder by device and inode. It either counts one more holder of this
 * thread's entry for that folder or takes the flock, retrying with growing pauses until
 * Lock_Wait() runs out. The destructor counts down and closes the descriptor at zero, which
 * releases the lock. Lock_And_Read takes the lock before the read and gives it up when the read
 * throws.
 */
#include "core/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <thread>
#include <utility>

#include "core/files.h"
#include "core/run_error.h"

namespace core {
namespace {

// Atomic because any thread may change the wait while others read it; the value is in
// milliseconds.
std::atomic<long long> lock_wait_ms{15000};

// `depth` counts this thread's live File_Lock objects on the folder; `fd` stays open, holding the
// flock, while it is above zero.
struct Held {
    int fd;
    int depth;
};

// The folders this thread holds. Each thread opens its own descriptor, so two
// threads of one process exclude each other as two processes do.
std::map<std::pair<unsigned long long, unsigned long long>, Held>& Held_Folders() {
    // Keyed by device and inode, so two spellings of one folder nest instead of a second flock
    // waiting on the first.
    thread_local std::map<std::pair<unsigned long long, unsigned long long>, Held> held;
    return held;
}

}  // namespace

void Lock_And_Read(std::optional<File_Lock>& lock, const std::string& path, const std::function<void()>& read) {
    Ensure_Own_Folder_Of(path);
    // The lock lives in the caller's optional, so it stays held after `read` returns.
    lock.emplace(path);
    try {
        read();
    } catch (...) {
        lock.reset();
        throw;
    }
}

std::chrono::milliseconds Lock_Wait() { return std::chrono::milliseconds(lock_wait_ms.load()); }

void Set_Lock_Wait(std::chrono::milliseconds wait) { lock_wait_ms.store(wait.count()); }

File_Lock::File_Lock(const std::string& path) {
    const std::string file = Resolve_Link(path);
    const std::string folder = Folder_Of(file);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A missing folder on the way is reported for the file, the one a link names.
    if (fd < 0) throw Error_From_Errno(errno, file);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw Error_From_Errno(error, folder);
    }
    // Kept so the destructor finds the entry without the path.
    device_ = st.st_dev;
    inode_ = st.st_ino;
    auto& held = Held_Folders();
    const auto key = std::make_pair(device_, inode_);
    if (const auto found = held.find(key); found != held.end()) {
        ::close(fd);
        ++found->second.depth;
        return;
    }
    const auto give_up = std::chrono::steady_clock::now() + Lock_Wait();
    auto pause = std::chrono::milliseconds(1);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        // Any error but EWOULDBLOCK is thrown at once. A busy folder is refused only when the
        // deadline has passed.
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= give_up) {
            ::close(fd);
            if (error != EWOULDBLOCK) throw Error_From_Errno(error, folder);
            throw Run_Error::Numbered(Err_File_Busy,
                                      path +
                                          ": another Markstow is still writing in this folder; nothing was "
                                          "written, please try again");
        }
        std::this_thread::sleep_for(pause);
        // Pauses of 1, 2, 4, 8 and 16 ms, then 16 ms each time.
        if (pause < std::chrono::milliseconds(16)) pause *= 2;
    }
    held.emplace(key, Held{fd, 1});
}

File_Lock::~File_Lock() {
    auto& held = Held_Folders();
    const auto found = held.find({device_, inode_});
    // Inner locks only count down, so nested locks may end in any order.
    if (found == held.end() || --found->second.depth > 0) return;
    ::close(found->second.fd);  // closing the last descriptor releases the lock
    held.erase(found);
}

}  // namespace core
