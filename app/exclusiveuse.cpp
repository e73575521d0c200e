#include "exclusiveuse.h"

#include "platform/instancename.h"

#include <QLocalSocket>
#include <QLockFile>

namespace {

// As long as a start waits for its turn (app/singleinstance.cpp): one that holds it longer is
// stuck.
constexpr int TurnWaitMs = 20000;
// A running launcher's system accepts a connection at once, however busy the launcher is.
constexpr int ConnectTimeoutMs = 5000;

} // namespace

ExclusiveUse::ExclusiveUse(const QString& dataFolder)
{
    const platform::InstanceAddress address = platform::instanceAddress(dataFolder);
    if (address.server.isEmpty()) {
        // Launchers there run unwatched, so one may run unseen.
        m_problem = address.problem;
        return;
    }
    auto turn = std::make_unique<QLockFile>(address.lockFile);
    if (!turn->tryLock(TurnWaitMs)) {
        m_problem = QStringLiteral("another start on the folder does not finish");
        return;
    }
    QLocalSocket socket;
    socket.connectToServer(address.server);
    if (socket.waitForConnected(ConnectTimeoutMs)) {
        m_problem = platform::checkServerUser(socket.socketDescriptor());
        // Nothing is asked: the launcher drops a connection that sends no request.
        socket.abort();
        if (m_problem.isEmpty())
            m_state = State::InUse;
        return;
    }
    switch (socket.error()) {
    case QLocalSocket::ServerNotFoundError:
    case QLocalSocket::ConnectionRefusedError: // the socket of a launcher that was killed
        m_state = State::Free;
        m_turn = std::move(turn);
        return;
    case QLocalSocket::SocketTimeoutError: // there, but every connection of it taken
        m_state = State::InUse;
        return;
    default:
        m_problem = socket.errorString();
        return;
    }
}

ExclusiveUse::~ExclusiveUse() = default;
