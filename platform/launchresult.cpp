/*
 * Carries the outcome of a launch from whoever settles it to whoever waits for it. All copies
 * point to one shared state, which goes from pending to settled once and never back. Handlers
 * registered before that are queued and run on settling; later ones run at once.
 */
#include "launchresult.h"

#include "core/runguarded.h"

#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

namespace platform {

struct LaunchResult::State
{
    bool settled = false;
    bool started = false;
    QString reason;
    struct Waiting
    {
        // Becomes null when the context is destroyed, which is how its handler gets skipped.
        QPointer<const QObject> context;
        Settled settled;
    };
    std::vector<Waiting> waiting;
};

LaunchResult::LaunchResult(std::shared_ptr<State> state) : m_state(std::move(state)) {}

LaunchResult LaunchResult::started()
{
    LaunchResult result = pending();
    result.settle(true);
    return result;
}

LaunchResult LaunchResult::failed(const QString& reason)
{
    LaunchResult result = pending();
    result.settle(false, reason);
    return result;
}

LaunchResult LaunchResult::pending()
{
    return LaunchResult(std::make_shared<State>());
}

bool LaunchResult::isSettled() const
{
    return m_state->settled;
}

bool LaunchResult::isStarted() const
{
    // False while pending too, so false alone does not mean failure.
    return m_state->settled && m_state->started;
}

QString LaunchResult::reason() const
{
    return m_state->reason;
}

void LaunchResult::settle(bool started, const QString& reason)
{
    // Its own hold on the state: what runs below may end the holder of this copy.
    const std::shared_ptr<State> state = m_state;
    if (state->settled)
        return;
    // The outcome is stored before any handler runs, so a handler that calls whenSettled gets its
    // answer at once.
    state->settled = true;
    state->started = started;
    state->reason = started ? QString() : reason;
    // Settled from the event loop (a process that ended, a timer): what waits is a handler.
    const std::vector<State::Waiting> waiting = std::exchange(state->waiting, {});
    for (const State::Waiting& w : waiting) {
        if (w.context)
            runGuarded([&w, &state] { w.settled(state->started, state->reason); });
    }
}

void LaunchResult::whenSettled(const QObject* context, Settled settled) const
{
    if (m_state->settled)
        settled(m_state->started, m_state->reason);
    else
        m_state->waiting.push_back({context, std::move(settled)});
}

} // namespace platform
