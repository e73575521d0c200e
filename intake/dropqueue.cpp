#include "dropqueue.h"

#include "core/runguarded.h"
#include "platform/shell.h"
#include "weburl.h"
#include "writetosqlite.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace intake {

namespace {

QThread* g_worker = nullptr;
QObject* g_workerContext = nullptr;

// At the application's end: the worker is given a moment to let go of its last lookup (the
// window gave it its second already), and left to the end of the process if it does not (a
// name lookup that hangs cannot be interrupted).
[[maybe_unused]] void stopWorker()
{
    if (!g_worker)
        return;
    g_worker->quit();
    if (g_worker->wait(QDeadlineTimer(200))) {
        delete g_workerContext;
        delete g_worker;
    }
    g_worker = nullptr;
    g_workerContext = nullptr;
}

// One worker for the program's life, made at the first drop: threads that ended after a title
// lookup have crashed at their exit under Wine (the clean-up of the regular-expression
// engine's thread data), and a start pays nothing for a drop it never sees.
QObject* workerContext()
{
    if (!g_worker) {
        g_worker = new QThread;
        g_worker->setObjectName(QStringLiteral("intake"));
        g_workerContext = new QObject;
        g_workerContext->moveToThread(g_worker);
        g_worker->start();
#ifndef Q_OS_WIN
        qAddPostRoutine(stopWorker);
#endif
        // On Windows the worker is left to the end of the process, which ends its threads:
        // under Wine a launcher whose worker was stopped at the application's end (quit and
        // wait, from aboutToQuit or from a post routine) never ended after its window closed.
    }
    return g_workerContext;
}

// Whether `text`, by its form alone, can become an item: an existing file or folder, a web
// address, or a shortcut (which only its reading tells). Everything else the intake refuses
// as naming nothing, and is told so at once.
bool mayName(const QString& text)
{
    if (text.endsWith(QLatin1String(".lnk"), Qt::CaseSensitive) || isWebAddress(text))
        return true;
    const QFileInfo info(text);
    return info.isFile() || info.isDir();
}

void answer(const DropQueue::Done& done, const DropOutcome& outcome)
{
    if (done)
        runGuarded([&] { done(outcome); });
}

} // namespace

// What the worker and the queue share: the queue while it lives, and whether the worker is in
// one of its lookups.
struct DropQueue::Shared
{
    std::mutex mutex;
    std::condition_variable free;
    int running = 0;
    DropQueue* queue = nullptr; // null once the queue is gone
};

struct DropQueue::Job
{
    quint64 serial = 0;
    Done done;
    std::shared_ptr<std::atomic<bool>> abandon = std::make_shared<std::atomic<bool>>(false);
    std::optional<Finding> finding; // set once the worker has looked the text up
};

DropQueue::DropQueue(MySqlite& db, QObject* parent)
    : QObject(parent), m_db(&db), m_shared(std::make_shared<Shared>())
{
    m_shared->queue = this;
}

DropQueue::~DropQueue()
{
    for (const auto& job : m_jobs)
        job->abandon->store(true);
    const std::lock_guard lock(m_shared->mutex);
    m_shared->queue = nullptr;
}

void DropQueue::setTitleLimits(const TitleFetchLimits& limits)
{
    m_limits = limits;
}

int DropQueue::pending() const
{
    return int(m_jobs.size());
}

void DropQueue::take(const QString& text, int cid, const std::optional<QString>& name, Done done)
{
    if (!mayName(text)) {
        answer(done, DropOutcome::refused(NotStored::NothingNamed));
        return;
    }
    auto job = std::make_unique<Job>();
    job->serial = m_nextSerial++;
    job->done = std::move(done);
    // Asked here: the screen's ratio and the shell's icons belong to the GUI thread.
    const IconCapture icons =
        platform::shell().drawsIconsOnAnyThread() ? IconCapture::Now : IconCapture::Later;
    const int ratio = screenRatio();
    TitleFetchLimits limits = m_limits;
    limits.abandon = job->abandon.get();
    auto lookup = [shared = m_shared, abandon = job->abandon, serial = job->serial, text, cid, name,
                   icons, ratio, limits] {
        {
            const std::lock_guard lock(shared->mutex);
            ++shared->running;
        }
        Finding finding;
        if (!abandon->load())
            finding = find(text, cid, name, icons, ratio, limits);
        if (abandon->load())
            finding.abandoned = true;
        const std::lock_guard lock(shared->mutex);
        --shared->running;
        shared->free.notify_all();
        // Posted while the queue cannot go: once posted, its end removes the call unmade.
        if (DropQueue* queue = shared->queue) {
            QMetaObject::invokeMethod(
                queue, [queue, serial, text, finding] { queue->found(serial, text, finding); },
                Qt::QueuedConnection);
        }
    };
    QMetaObject::invokeMethod(workerContext(), std::move(lookup), Qt::QueuedConnection);
    m_jobs.push_back(std::move(job));
}

void DropQueue::found(quint64 serial, const QString& text, const Finding& finding)
{
    if (finding.abandoned) {
        Q_EMIT lookupAbandoned(text);
        return;
    }
    for (const auto& job : m_jobs) {
        if (job->serial == serial) {
            job->finding = finding;
            break;
        }
    }
    scheduleSettle();
}

void DropQueue::scheduleSettle()
{
    if (m_settleScheduled || m_jobs.empty() || !m_jobs.front()->finding)
        return;
    m_settleScheduled = true;
    QMetaObject::invokeMethod(this, &DropQueue::settleNext, Qt::QueuedConnection);
}

void DropQueue::settleNext()
{
    m_settleScheduled = false;
    if (m_jobs.empty() || !m_jobs.front()->finding)
        return;
    std::unique_ptr<Job> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    // The shells whose icons belong to the GUI thread draw them here, one item per turn of
    // the event loop, so that a drop of many files leaves the window live between them.
    captureIcon(*job->finding);
    const DropOutcome outcome = store(*m_db, *job->finding);
    answer(job->done, outcome);
    if (m_jobs.empty())
        Q_EMIT idle();
    else
        scheduleSettle();
}

bool DropQueue::abandon(std::chrono::milliseconds grace)
{
    for (const auto& job : m_jobs)
        job->abandon->store(true);
    m_jobs.clear();
    m_settleScheduled = false;
    std::unique_lock lock(m_shared->mutex);
    return m_shared->free.wait_for(lock, grace, [this] { return m_shared->running == 0; });
}

} // namespace intake
