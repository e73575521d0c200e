#include "singleinstance.h"

#include "platform/activation.h"
#include "platform/instancename.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <optional>

namespace {

// A start waits this long for its turn; a launcher that holds the turn longer is stuck, and
// starting anyway is better than never.
constexpr int TurnWaitMs = 20000;
// A running launcher answers a connection at once (the system accepts it while the launcher is
// busy); this only bounds a pipe whose every instance is taken.
constexpr int ConnectTimeoutMs = 5000;
constexpr int WriteTimeoutMs = 5000;
// A request is one short line: a command ("raise", "show" or "toggle"), then a blank and the
// activation token when there is one. A launcher of before "show" and "toggle" ignores them.
constexpr qint64 MaxRequest = 1024;
constexpr qsizetype MaxToken = 512;

QByteArray commandOf(SingleInstance::Request request)
{
    switch (request) {
    case SingleInstance::Request::Show:
        return QByteArrayLiteral("show");
    case SingleInstance::Request::Toggle:
        return QByteArrayLiteral("toggle");
    case SingleInstance::Request::Raise:
        break;
    }
    return QByteArrayLiteral("raise");
}

std::optional<SingleInstance::Request> requestOf(const QByteArray& command)
{
    for (SingleInstance::Request request :
         {SingleInstance::Request::Raise, SingleInstance::Request::Show,
          SingleInstance::Request::Toggle}) {
        if (command == commandOf(request))
            return request;
    }
    return std::nullopt;
}

// An activation token is opaque printable ASCII; anything else is not passed on.
bool isToken(const QByteArray& token)
{
    if (token.isEmpty() || token.size() > MaxToken)
        return false;
    for (char c : token) {
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, Request request, QObject* parent)
    : QObject(parent)
{
    const platform::InstanceAddress address = platform::instanceAddress(dataFolder);
    m_name = address.server;
    m_problem = address.problem;
    if (m_name.isEmpty()) {
        // No place that only this user's launchers can take: a name anyone may take first is
        // worth less than none.
        m_role = Role::Unguarded;
        return;
    }
    QLockFile turn(address.lockFile);
    // Without the turn (it stayed taken), go on all the same: the checks below still hold but
    // for a start at the very same moment.
    turn.tryLock(TurnWaitMs);
    if (!handOver(request))
        serve();
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::addProblem(const QString& problem)
{
    m_problem = m_problem.isEmpty() ? problem : m_problem + QStringLiteral("; ") + problem;
}

// Hands `request` to a launcher serving the folder. False when none serves it.
bool SingleInstance::handOver(Request request)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(ConnectTimeoutMs)) {
        switch (socket.error()) {
        case QLocalSocket::ServerNotFoundError:
        case QLocalSocket::ConnectionRefusedError: // the socket of a launcher that was killed
            return false;
        case QLocalSocket::SocketAccessError: // not this user's: not a launcher to hand over to
            m_role = Role::Unguarded;
            addProblem(socket.errorString());
            return true;
        default:
            m_role = Role::Refused;
            addProblem(socket.errorString());
            return true;
        }
    }
    // The activation token and the end of this start go to this user's own launcher only.
    const QString stranger = platform::checkServerUser(socket.socketDescriptor());
    if (!stranger.isEmpty()) {
        socket.abort();
        m_role = Role::Unguarded;
        addProblem(stranger);
        return true;
    }
    // This start has the user's right to the foreground; the launcher that shows is another.
    platform::allowActivationByAnother();
    QByteArray line = commandOf(request);
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (isToken(token))
        line += ' ' + token;
    line += '\n';
    socket.write(line);
    // The request rests with the system once written: a busy launcher reads it when it can.
    socket.waitForBytesWritten(WriteTimeoutMs);
    if (socket.bytesToWrite() > 0) {
        m_role = Role::Refused;
        addProblem(socket.errorString());
        return true;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(WriteTimeoutMs);
    m_role = Role::Secondary;
    return true;
}

void SingleInstance::serve()
{
    m_server = new QLocalServer(this);
    // Only this user's starts may reach it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeRequests);
    bool listening = m_server->listen(m_name);
    if (!listening && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered on it just now, in our turn: a killed launcher's leftover.
        QLocalServer::removeServer(m_name);
        listening = m_server->listen(m_name);
    }
    if (listening) {
        m_role = Role::Primary;
        return;
    }
    m_role = Role::Unguarded;
    addProblem(m_server->errorString());
    delete m_server;
    m_server = nullptr;
}

void SingleInstance::takeRequests()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::readyRead, client, [this, client] { readRequest(client); });
        connect(client, &QLocalSocket::disconnected, client, [this, client] {
            readRequest(client);
            client->deleteLater();
        });
        // The request may have come in with the connection.
        readRequest(client);
    }
}

void SingleInstance::readRequest(QLocalSocket* client)
{
    if (!client->canReadLine()) {
        if (client->bytesAvailable() > MaxRequest)
            client->abort();
        return;
    }
    const QByteArray line = client->readLine(MaxRequest).trimmed();
    client->disconnectFromServer();
    const qsizetype blank = line.indexOf(' ');
    const QByteArray command = blank < 0 ? line : line.first(blank);
    const std::optional<Request> request = requestOf(command);
    if (!request)
        return;
    const QByteArray token = blank < 0 ? QByteArray() : line.sliced(blank + 1);
    Q_EMIT requested(*request, isToken(token) ? QString::fromLatin1(token) : QString());
}
