#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

namespace platform::qt {

// One copy of the program per user. The first copy listens on a local socket
// named for the user; a later copy asks it to show its window and ends.
// Plain Unix sockets watched by the event loop: the toolkit's network module
// would cost every start-up its loading for one short exchange.
// Both need a running QCoreApplication.
class Single_Instance {
public:
    // The per-user name.
    Single_Instance();
    // A given name (a bare name lives in the temporary folder, a path where it says).
    explicit Single_Instance(QString name);
    ~Single_Instance();
    Single_Instance(const Single_Instance&) = delete;
    Single_Instance& operator=(const Single_Instance&) = delete;

    const QString& Name() const { return name_; }

    // Asks a running first copy to show itself; true when it answered within
    // the timeout. The caller then ends without writing anything.
    bool Hand_Over(int timeout_ms = 2000);

    // Becomes the first copy: listens and calls on_show for every hand-over.
    // False when a live first copy holds the name or the socket cannot be made.
    bool Listen(std::function<void()> on_show);

private:
    struct Client;
    void Accept();
    void Serve(int fd);
    void Drop(int fd);

    QString name_;
    std::string path_;
    int server_ = -1;
    std::unique_ptr<QSocketNotifier> accepting_;
    std::map<int, std::unique_ptr<Client>> clients_;
    std::function<void()> on_show_;
};

}  // namespace platform::qt
