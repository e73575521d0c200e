#pragma once

#include "core/dropoutcome.h"
#include "gettitle.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class MySqlite;

namespace intake {

// The intake of drops, with the lookups off the GUI thread: the title fetches, shortcut
// resolution and, where the shell can draw icons on any thread, the picture capture run on one
// worker thread kept for the program's life; the store runs here, on the thread that owns
// line.db, one commit per item. Texts are stored in the order they were taken, however long
// each lookup takes: a later text that is found first waits for the ones before it, so the
// table keeps the drop order.
class DropQueue : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const DropOutcome& outcome)>;

    explicit DropQueue(MySqlite& db, QObject* parent = nullptr);
    // Abandons what is pending, without waiting.
    ~DropQueue() override;

    // Takes one dropped text (already decoded) for container `cid`, under `name` for a slot.
    // `done` hears what became of it, exactly once: inside this call when the text's form
    // already says it names nothing (no existing path, no http(s) address), else later from the
    // event loop, once it and every text taken before it are settled. Never throws.
    void take(const QString& text, int cid, const std::optional<QString>& name, Done done);

    // The texts taken and not yet settled.
    int pending() const;

    // Gives up every text not yet stored: none of them is stored, no `done` is called for them.
    // A fetch that runs is told to stop, and this waits up to `grace` for the worker to let it
    // go. True when the worker was free within that time.
    bool abandon(std::chrono::milliseconds grace);

    // The bounds of the title fetches (tests choose short ones).
    void setTitleLimits(const TitleFetchLimits& limits);

Q_SIGNALS:
    // The worker gave up a lookup of `text` that had been abandoned.
    void lookupAbandoned(const QString& text);
    // Every text taken is settled.
    void idle();

private:
    struct Job;
    struct Shared;

    void found(quint64 serial, const QString& text, const Finding& finding);
    void scheduleSettle();
    void settleNext();

    MySqlite* m_db = nullptr;
    std::shared_ptr<Shared> m_shared;
    std::deque<std::unique_ptr<Job>> m_jobs;
    quint64 m_nextSerial = 1;
    bool m_settleScheduled = false;
    TitleFetchLimits m_limits;
};

} // namespace intake
