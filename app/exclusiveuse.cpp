#include "exclusiveuse.h"

#include "platform/instancename.h"
#include "platform/localchannel.h"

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
    platform::LocalClient socket;
    if (socket.connectTo(address.server, ConnectTimeoutMs)) {
        // Nothing is asked: the launcher drops a connection that sends no request.
        m_problem = platform::checkServerUser(socket.descriptor());
        if (m_problem.isEmpty())
            m_state = State::InUse;
        return;
    }
    switch (socket.failure()) {
    case platform::LocalClient::Failure::NotFound:
    case platform::LocalClient::Failure::Refused: // the socket of a launcher that was killed
        m_state = State::Free;
        m_turn = std::move(turn);
        return;
    case platform::LocalClient::Failure::Busy: // there, but every connection of it taken
        m_state = State::InUse;
        return;
    default:
        m_problem = socket.errorString();
        return;
    }
}

ExclusiveUse::~ExclusiveUse() = default;
