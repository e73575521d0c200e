#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace platform {

// What became of asking the shell to open a target. Most launches are settled when the shell
// returns; a target handed to the desktop's opener (xdg-open) stays pending until the opener
// has ended, or has run long enough to count as having handed it on, and is then settled from
// the event loop. Copies share one outcome.
class LaunchResult
{
public:
    // `started` false: nothing could be opened, and `reason` says why in the user's language.
    using Settled = std::function<void(bool started, const QString& reason)>;

    static LaunchResult started();
    static LaunchResult failed(const QString& reason);
    // For a shell that settles it later, with settle().
    static LaunchResult pending();

    bool isSettled() const;
    // Settled, and the target was opened.
    bool isStarted() const;
    // Settled and not started: why.
    QString reason() const;

    // The outcome; only the first call counts. Runs what waits on it.
    void settle(bool started, const QString& reason = {});

    // Runs `settled` with the outcome: at once when it is known, else when it is settled,
    // unless `context` is gone by then.
    void whenSettled(const QObject* context, Settled settled) const;

private:
    struct State;
    explicit LaunchResult(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

} // namespace platform
