#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace bridge {

class Socket_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A descriptor closed when it goes out of scope.
class File_Descriptor {
public:
    File_Descriptor() = default;
    explicit File_Descriptor(int fd) : fd_(fd) {}
    ~File_Descriptor() { Reset(); }
    File_Descriptor(File_Descriptor&& other) noexcept : fd_(other.Release()) {}
    File_Descriptor& operator=(File_Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = other.Release();
        }
        return *this;
    }
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset();

private:
    int fd_ = -1;
};

// The folder of the bridges' sockets under `base`, made when missing. It must
// be this user's own folder, readable by nobody else (0700): the sockets let
// whoever reaches them write into the user's browser. Throws Socket_Error.
void Make_Private_Folder(const std::string& folder);

// A listening socket at `path`, mode 0600, that accepts without blocking. A
// socket left at the path (by a bridge that was killed, or one being replaced)
// is taken over; any other file there is refused. Throws Socket_Error.
File_Descriptor Listen_At(const std::string& path);

// A connection to the socket at `path`; none when nobody listens there.
std::optional<File_Descriptor> Connect_To(const std::string& path);

// The user id of the process at the other end of a connected socket.
std::optional<uid_t> Peer_User(int fd);
// Whether the process at the other end runs as this process's user.
bool Same_User(int fd);

// Writes all of `bytes`, retrying interrupted and partial writes (never raising SIGPIPE).
bool Write_All(int fd, std::string_view bytes);

// Waits until `fd` is readable; false when `timeout` passed first.
bool Wait_Readable(int fd, std::chrono::milliseconds timeout);

}  // namespace bridge
