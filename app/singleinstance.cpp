#include "singleinstance.h"

#include "platform/activation.h"
#include "platform/instancename.h"
#include "platform/localchannel.h"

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
// activation token when there is one (at most platform::LocalServer::MaxLine bytes in all). A
// launcher of before "show" and "toggle" ignores them.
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
    platform::LocalClient socket;
    if (!socket.connectTo(m_name, ConnectTimeoutMs)) {
        switch (socket.failure()) {
        case platform::LocalClient::Failure::NotFound:
        case platform::LocalClient::Failure::Refused: // the socket of a launcher that was killed
            return false;
        case platform::LocalClient::Failure::Denied: // not this user's: not a launcher to hand
                                                     // over to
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
    const QString stranger = platform::checkServerUser(socket.descriptor());
    if (!stranger.isEmpty()) {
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
    // The request rests with the system once written: a busy launcher reads it when it can.
    if (!socket.send(line, WriteTimeoutMs)) {
        m_role = Role::Refused;
        addProblem(socket.errorString());
        return true;
    }
    m_role = Role::Secondary;
    return true;
}

void SingleInstance::serve()
{
    m_server = new platform::LocalServer(this);
    connect(m_server, &platform::LocalServer::lineReceived, this, &SingleInstance::readRequest);
    bool listening = m_server->listen(m_name);
    if (!listening && m_server->failure() == platform::LocalServer::Failure::AddressInUse) {
        // Nobody answered on it just now, in our turn: a killed launcher's leftover.
        platform::LocalServer::remove(m_name);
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

void SingleInstance::readRequest(const QByteArray& received)
{
    const QByteArray line = received.trimmed();
    const qsizetype blank = line.indexOf(' ');
    const QByteArray command = blank < 0 ? line : line.first(blank);
    const std::optional<Request> request = requestOf(command);
    if (!request)
        return;
    const QByteArray token = blank < 0 ? QByteArray() : line.sliced(blank + 1);
    Q_EMIT requested(*request, isToken(token) ? QString::fromLatin1(token) : QString());
}
