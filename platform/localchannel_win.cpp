#include "localchannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QVariant>

// Windows has Qt Network's named pipes: a pipe's access list and its overlapped reads are what
// QLocalServer already gets right, and the library is in the package either way.

namespace platform {

struct LocalClient::Private
{
    QLocalSocket socket;
    Failure failure = Failure::None;
    QString errorString;
};

LocalClient::LocalClient() : d(std::make_unique<Private>()) {}

LocalClient::~LocalClient()
{
    d->socket.abort();
}

bool LocalClient::connectTo(const QString& name, int timeoutMs)
{
    d->failure = Failure::None;
    d->errorString.clear();
    d->socket.connectToServer(name);
    if (d->socket.waitForConnected(timeoutMs))
        return true;
    switch (d->socket.error()) {
    case QLocalSocket::ServerNotFoundError:
        d->failure = Failure::NotFound;
        break;
    case QLocalSocket::ConnectionRefusedError:
        d->failure = Failure::Refused;
        break;
    case QLocalSocket::SocketAccessError:
        d->failure = Failure::Denied;
        break;
    case QLocalSocket::SocketTimeoutError:
        d->failure = Failure::Busy;
        break;
    default:
        d->failure = Failure::Other;
        break;
    }
    d->errorString = d->socket.errorString();
    return false;
}

LocalClient::Failure LocalClient::failure() const
{
    return d->failure;
}

QString LocalClient::errorString() const
{
    return d->errorString;
}

qintptr LocalClient::descriptor() const
{
    return d->socket.socketDescriptor();
}

bool LocalClient::send(const QByteArray& data, int timeoutMs)
{
    if (d->socket.state() != QLocalSocket::ConnectedState)
        return false;
    d->socket.write(data);
    // The request rests with the system once written: a busy launcher reads it when it can.
    d->socket.waitForBytesWritten(timeoutMs);
    if (d->socket.bytesToWrite() > 0) {
        d->failure = Failure::Other;
        d->errorString = d->socket.errorString();
        return false;
    }
    d->socket.disconnectFromServer();
    if (d->socket.state() != QLocalSocket::UnconnectedState)
        d->socket.waitForDisconnected(timeoutMs);
    return true;
}

struct LocalServer::Private
{
    QLocalServer* server = nullptr;
    Failure failure = Failure::None;
    QString errorString;
};

LocalServer::LocalServer(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

LocalServer::~LocalServer() = default; // the QLocalServer is a child

namespace {

// Hands on the first line of `client` once it is whole, then drops the client; drops a client
// that sends too much. What comes after the first line is never read.
void readLine(LocalServer* server, QLocalSocket* client)
{
    static const char* const Done = "ondrelLineHeard";
    if (client->property(Done).toBool())
        return;
    const QByteArray seen = client->peek(LocalServer::MaxLine + 1);
    const qsizetype end = seen.indexOf('\n');
    if (end < 0) {
        if (client->bytesAvailable() > LocalServer::MaxLine) {
            client->setProperty(Done, true);
            client->abort();
        }
        return;
    }
    client->setProperty(Done, true);
    const QByteArray line = seen.first(end);
    client->disconnectFromServer();
    Q_EMIT server->lineReceived(line);
}

} // namespace

bool LocalServer::listen(const QString& name)
{
    d->failure = Failure::None;
    d->errorString.clear();
    auto* server = new QLocalServer(this);
    // Only this user's starts may reach it.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        const QPointer<LocalServer> self(this);
        while (self) {
            QLocalSocket* client = server->nextPendingConnection();
            if (!client)
                return;
            connect(client, &QLocalSocket::readyRead, client,
                    [this, client] { readLine(this, client); });
            connect(client, &QLocalSocket::disconnected, client, [this, client] {
                readLine(this, client);
                client->deleteLater();
            });
            // The line may have come with the connection.
            readLine(this, client);
        }
    });
    if (server->listen(name)) {
        d->server = server;
        return true;
    }
    d->failure = server->serverError() == QAbstractSocket::AddressInUseError ? Failure::AddressInUse
                                                                             : Failure::Other;
    d->errorString = server->errorString();
    delete server;
    return false;
}

LocalServer::Failure LocalServer::failure() const
{
    return d->failure;
}

QString LocalServer::errorString() const
{
    return d->errorString;
}

void LocalServer::remove(const QString& name)
{
    QLocalServer::removeServer(name);
}

} // namespace platform
