/*
 * Runs at most one copy attempt per date on a background thread and brings its result back to the
 * GUI thread. The first paint of the watched window starts a single shot and a repeating timer,
 * and both lead to check(). A thread started there runs the copier and queues ended(), which joins
 * it and clears m_job so that a later check can start another. The shared Job carries the cancel
 * flag and, under its mutex, the handover between the thread and the destructor.
 */
#include "dailybackup.h"

#include <QEvent>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>

// What the GUI thread and a copy's thread share; the thread keeps it alive as long as it runs,
// also past the DailyBackup that started it.
struct DailyBackup::Job
{
    // Atomic because the copier polls it without holding the mutex.
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;            // under mutex
    DailyBackup* owner = nullptr; // under mutex; null once the owner is going
};

DailyBackup::DailyBackup(const QString& dataFolder, bool readOnly, QObject* parent)
    : DailyBackup(
          [dataFolder](const QDate& today, const std::atomic<bool>& cancel) {
              return backups::makeDailyCopy(dataFolder, today, cancel);
          },
          &QDate::currentDate, readOnly, Timing(), parent)
{
}

DailyBackup::DailyBackup(Copier copier, std::function<QDate()> today, bool readOnly, Timing timing,
                         QObject* parent)
    : QObject(parent), m_copier(std::move(copier)), m_today(std::move(today)), m_readOnly(readOnly),
      m_timing(timing)
{
    m_recheck.setInterval(m_timing.recheckMs);
    connect(&m_recheck, &QTimer::timeout, this, &DailyBackup::check);
}

DailyBackup::~DailyBackup()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (!m_job)
        return;
    // Set before the wait, so that the copier can notice it and stop within that time.
    m_job->cancel = true;
    std::unique_lock lock(m_job->mutex);
    // The thread reads owner under the same mutex, so from here on it queues nothing more to this
    // object. A call already queued is dropped by Qt with its receiver.
    m_job->owner = nullptr;
    // The predicate also covers a thread that was done before the wait began. The result is false
    // if the time, 2000 ms by default, runs out first.
    const bool done = m_job->doneChanged.wait_for(
        lock, std::chrono::milliseconds(m_timing.exitWaitMs), [this] { return m_job->done; });
    // Lets a thread still copying take the mutex and finish. It must then be joined or detached,
    // since destroying a joinable std::thread terminates the program.
    lock.unlock();
    // Stuck in the system (a disk that does not answer): it ends with the process, and what it
    // leaves has a name no copy has.
    if (done)
        m_thread.join();
    else
        m_thread.detach();
}

void DailyBackup::startAfterFirstFrame(QObject& window)
{
    m_window = &window;
    window.installEventFilter(this);
}

bool DailyBackup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Paint) {
        m_window->removeEventFilter(this);
        m_window = nullptr;
        QTimer::singleShot(m_timing.afterFirstFrameMs, this, &DailyBackup::check);
        // Counts from the paint, not from the first check: by default the checks come after 3
        // seconds, then after one hour, two hours and so on.
        m_recheck.start();
    }
    return QObject::eventFilter(watched, event);
}

void DailyBackup::check()
{
    // m_job stays set until ended() has run, so a copy lasting longer than the interval is not
    // joined by a second one.
    if (m_readOnly || m_job)
        return;
    const QDate today = m_today();
    // m_tried starts as a null date, which equals no valid day, so the first check goes ahead.
    // With checks at 23:40 and 00:40, the second finds a new date and copies again.
    if (today == m_tried)
        return;
    // Noted before the attempt, so a failure, even of starting the thread, is not repeated the
    // same day.
    m_tried = today;
    auto job = std::make_shared<Job>();
    job->owner = this;
    try {
        // The copier and the date are captured by value: the thread may outlive this object and
        // reaches it only through job->owner.
        m_thread = std::thread([job, copier = m_copier, today] {
            std::optional<backups::DailyResult> result;
            QString failure;
            // An exception leaving a thread's function would terminate the program, so each kind
            // becomes a text here.
            try {
                result = copier(today, job->cancel);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            } catch (...) {
                failure = QStringLiteral("unexpected failure");
            }
            // One lock spans setting done, testing owner and queuing the call, so the destructor
            // cannot clear owner in between.
            const std::lock_guard lock(job->mutex);
            job->done = true;
            if (DailyBackup* owner = job->owner)
                QMetaObject::invokeMethod(
                    owner, [owner, result, failure] { owner->ended(result, failure); },
                    Qt::QueuedConnection);
            job->doneChanged.notify_all();
        });
    } catch (const std::exception& e) {
        report(QStringLiteral("no backup of line.db today: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Setting it after the thread has started is early enough: ended() is queued to this thread
    // and cannot run before check() returns.
    m_job = std::move(job);
}

void DailyBackup::ended(const std::optional<backups::DailyResult>& result, const QString& failure)
{
    // The thread has said its last word and is returning.
    m_thread.join();
    m_job.reset();
    QString problem;
    // No result means that the copier threw, and failure then holds the reason.
    if (!result) {
        problem = failure;
        report(
            QStringLiteral("no backup of line.db today (tried again tomorrow): %1").arg(problem));
    } else if (result->outcome == backups::DailyResult::Outcome::NotWritable) {
        problem = result->problem;
        report(QStringLiteral("no backups of line.db are made: %1").arg(problem));
    }
    Q_EMIT attemptEnded(problem);
}

void DailyBackup::report(const QString& line)
{
    // Only the last line is remembered: problems A, A, B, A are printed as A, B, A.
    if (line == m_reported)
        return;
    m_reported = line;
    std::fprintf(stderr, "ondrel: %s\n", line.toLocal8Bit().constData());
    Q_EMIT reported(line);
}
