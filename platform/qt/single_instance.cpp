#include "platform/qt/single_instance.h"

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace platform::qt {
namespace {

const QByteArray Show_Request = "show\n";
const QByteArray Acknowledgement = "ok\n";

// True when something accepts connections on the name: a copy that is alive,
// as opposed to a socket file left behind by one that was killed.
bool Someone_Listens(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool connected = probe.waitForConnected(500);
    probe.abort();
    return connected;
}

}  // namespace

Single_Instance::Single_Instance() : Single_Instance(QStringLiteral("Markstow-%1").arg(::getuid())) {}

Single_Instance::Single_Instance(QString name) : name_(std::move(name)) {}

Single_Instance::~Single_Instance() = default;

bool Single_Instance::Hand_Over(int timeout_ms) {
    QLocalSocket socket;
    QEventLoop loop;
    QByteArray reply;
    // An event loop, not the blocking waits, so a first copy in this same
    // thread (the tests) can answer too.
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&socket] { socket.write(Show_Request); });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        reply += socket.readAll();
        if (reply.contains('\n')) loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    socket.connectToServer(name_);
    // A refused connection fails at once, before the loop could see it.
    if (socket.state() == QLocalSocket::UnconnectedState) return false;
    loop.exec();
    reply += socket.readAll();
    socket.abort();
    return reply.startsWith(Acknowledgement);
}

bool Single_Instance::Listen(std::function<void()> on_show) {
    if (server_ && server_->isListening()) return false;
    // A socket file is removed only when nobody answers on it: a live first
    // copy keeps its name.
    if (Someone_Listens(name_)) return false;
    QLocalServer::removeServer(name_);
    auto server = std::make_unique<QLocalServer>();
    // Another user on the same machine must not be able to raise our window.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) return false;
    on_show_ = std::move(on_show);
    QLocalServer* const raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, raw, [this, raw] {
        while (QLocalSocket* client = raw->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
                // A request is one short line; anything longer is not from a copy of ours.
                if (!client->canReadLine() && client->bytesAvailable() > 64) client->abort();
                while (client->canReadLine()) {
                    if (client->readLine() != Show_Request) continue;
                    client->write(Acknowledgement);
                    client->flush();
                    if (on_show_) on_show_();
                }
            });
        }
    });
    server_ = std::move(server);
    return true;
}

}  // namespace platform::qt
