#include "platform/qt/single_instance.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace platform::qt {
namespace {

constexpr std::string_view Show_Request = "show\n";
constexpr std::string_view Acknowledgement = "ok\n";
// A request is one short line; anything longer is not from a copy of ours.
constexpr std::size_t Longest_Request = 64;

std::string Socket_Path(const QString& name) {
    const QString path = name.contains(QLatin1Char('/')) ? name : QDir::tempPath() + QLatin1Char('/') + name;
    return QFile::encodeName(path).toStdString();
}

std::optional<sockaddr_un> Address_Of(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// A connected socket to whoever listens on path, or -1.
int Connect_To(const std::string& path) {
    const auto address = Address_Of(path);
    if (!address) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // A Unix socket connects at once or not at all: a file nobody listens on is refused.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Send_All(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

struct Single_Instance::Client {
    std::unique_ptr<QSocketNotifier> readable;
    std::string received;
};

Single_Instance::Single_Instance() : Single_Instance(QStringLiteral("Markstow-%1").arg(::getuid())) {}

Single_Instance::Single_Instance(QString name) : name_(std::move(name)), path_(Socket_Path(name_)) {}

Single_Instance::~Single_Instance() {
    clients_.clear();  // notifiers first, then their sockets
    accepting_.reset();
    if (server_ < 0) return;
    ::close(server_);
    ::unlink(path_.c_str());
}

bool Single_Instance::Hand_Over(int timeout_ms) {
    const int fd = Connect_To(path_);
    if (fd < 0) return false;
    std::string reply;
    if (Send_All(fd, Show_Request)) {
        // An event loop, not a blocking wait, so a first copy in this same
        // thread (the tests) can answer too.
        QEventLoop loop;
        QSocketNotifier readable(fd, QSocketNotifier::Read);
        QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
            char buffer[64];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
            if (got > 0) reply.append(buffer, static_cast<std::size_t>(got));
            if (got <= 0 || reply.find('\n') != std::string::npos) loop.quit();
        });
        QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ::close(fd);
    return reply.compare(0, Acknowledgement.size(), Acknowledgement) == 0;
}

bool Single_Instance::Listen(std::function<void()> on_show) {
    if (server_ >= 0) return false;
    // A socket file is removed only when nobody answers on it: a live first
    // copy keeps its name.
    if (const int live = Connect_To(path_); live >= 0) {
        ::close(live);
        return false;
    }
    const auto address = Address_Of(path_);
    if (!address) return false;
    ::unlink(path_.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // Another user on the same machine must not be able to raise our window:
    // the socket is the user's alone, and every caller's identity is checked.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        ::chmod(path_.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    server_ = fd;
    on_show_ = std::move(on_show);
    accepting_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(accepting_.get(), &QSocketNotifier::activated, accepting_.get(), [this] { Accept(); });
    return true;
}

void Single_Instance::Accept() {
    for (;;) {
        const int fd = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
            ::close(fd);
            continue;
        }
        auto client = std::make_unique<Client>();
        client->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(client->readable.get(), &QSocketNotifier::activated, client->readable.get(),
                         [this, fd] { Serve(fd); });
        clients_[fd] = std::move(client);
    }
}

void Single_Instance::Serve(int fd) {
    const auto found = clients_.find(fd);
    if (found == clients_.end()) return;
    Client& client = *found->second;
    char buffer[256];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) return Drop(fd);
    client.received.append(buffer, static_cast<std::size_t>(got));
    std::size_t shows = 0;
    for (std::size_t end; (end = client.received.find('\n')) != std::string::npos;) {
        if (std::string_view(client.received).substr(0, end + 1) == Show_Request) ++shows;
        client.received.erase(0, end + 1);
    }
    if (client.received.size() > Longest_Request) return Drop(fd);
    for (std::size_t i = 0; i < shows; ++i) {
        Send_All(fd, Acknowledgement);
        if (on_show_) on_show_();
    }
}

void Single_Instance::Drop(int fd) {
    const auto found = clients_.find(fd);
    if (found == clients_.end()) return;
    // Called from the client's own notifier: it is disabled now and deleted once the event is over.
    found->second->readable->setEnabled(false);
    QSocketNotifier* const notifier = found->second->readable.release();
    notifier->deleteLater();
    clients_.erase(found);
    ::close(fd);
}

}  // namespace platform::qt
