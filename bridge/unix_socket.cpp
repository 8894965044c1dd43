/*
 * Wraps the POSIX calls the bridge needs for local stream sockets: a private folder, a listening
 * socket, a client connection, the peer's user id, and writes and waits that retry on EINTR. Setup
 * functions throw Socket_Error carrying errno's text. Connect_To and the I/O helpers report
 * failure through an empty optional or false instead. Descriptors are held in File_Descriptor, so
 * a throw after the socket is made still closes it.
 */
#include "bridge/unix_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bridge {
namespace {

// Reads errno at the call, so it must run before anything else can change errno.
std::string Errno_Text(const std::string& what) { return what + ": " + std::strerror(errno); }

sockaddr_un Address_Of(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the closing NUL, so the path must be shorter than the array. An
    // empty path is refused as well.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        throw Socket_Error("socket path too long for a Unix socket: " + path);
    // The copy includes the NUL, and the rest of the address is already zeroed by address{}.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

}  // namespace

void File_Descriptor::Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void Make_Private_Folder(const std::string& folder) {
    // EEXIST is accepted, but then lstat checks what is there, so a symbolic link or a plain file
    // is refused rather than followed.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw Socket_Error(Errno_Text("cannot make " + folder));
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) throw Socket_Error(Errno_Text("cannot read " + folder));
    if (!S_ISDIR(status.st_mode)) throw Socket_Error(folder + " is not a folder");
    if (status.st_uid != ::geteuid()) throw Socket_Error(folder + " belongs to another user");
    // A folder made under another umask, or opened up by hand, is closed again.
    if ((status.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        throw Socket_Error(Errno_Text("cannot make " + folder + " private"));
}

File_Descriptor Listen_At(const std::string& path) {
    const sockaddr_un address = Address_Of(path);
    struct stat status {};
    // lstat does not follow a symbolic link. Only a socket is removed, so bind does not fail with
    // EADDRINUSE on a leftover socket.
    if (::lstat(path.c_str(), &status) == 0) {
        if (!S_ISSOCK(status.st_mode)) throw Socket_Error(path + " is there and is not a socket");
        ::unlink(path.c_str());
    }
    File_Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) throw Socket_Error(Errno_Text("cannot make a socket"));
    // The socket is made with no access for others, not opened up and closed after.
    const mode_t old_mask = ::umask(0177);
    const int bound = ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // errno is saved across the umask call, so the thrown text describes the bind.
    const int bind_errno = errno;
    ::umask(old_mask);
    errno = bind_errno;
    if (bound != 0) throw Socket_Error(Errno_Text("cannot bind " + path));
    // The listen backlog is 16. On failure the socket file is removed, so no path is left that
    // nobody listens on.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(socket.Get(), 16) != 0) {
        const std::string problem = Errno_Text("cannot listen at " + path);
        ::unlink(path.c_str());
        throw Socket_Error(problem);
    }
    return socket;
}

std::optional<File_Descriptor> Connect_To(const std::string& path) {
    sockaddr_un address{};
    try {
        address = Address_Of(path);
    } catch (const Socket_Error&) {
        return std::nullopt;
    }
    // This socket is blocking, unlike the listening one. A missing socket file or no listener
    // makes connect fail and gives none.
    File_Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return std::nullopt;
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return std::nullopt;
    return socket;
}

std::optional<uid_t> Peer_User(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED is Linux-specific, and a reply of any other length is refused.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool Same_User(int fd) {
    const std::optional<uid_t> user = Peer_User(fd);
    // A peer whose credentials cannot be read counts as another user.
    return user && *user == ::geteuid();
}

bool Write_All(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // MSG_NOSIGNAL makes a closed peer give EPIPE instead of SIGPIPE. A descriptor that is not
        // a socket gives ENOTSOCK and falls back to write.
        if (written < 0 && errno == ENOTSOCK) written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A full non-blocking descriptor waits for room with no timeout, then retries.
                pollfd wait{fd, POLLOUT, 0};
                ::poll(&wait, 1, -1);
                continue;
            }
            return false;
        }
        // A partial write drops the bytes already sent and loops for the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool Wait_Readable(int fd, std::chrono::milliseconds timeout) {
    // The deadline is fixed once, so a poll interrupted by a signal resumes with only the time
    // left. A negative remainder is clamped to 0, which makes poll return at once.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0) return true;
        if (ready == 0) return false;
        // Any poll error other than EINTR counts as not readable.
        if (errno != EINTR) return false;
    }
}

}  // namespace bridge
