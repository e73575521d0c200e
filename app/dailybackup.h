#pragma once

#include "storage/backup.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// The day's copy of line.db (storage/backup.h), made on a thread of its own: first a little
// after the window's first frame, so that start-up does none of it, then whenever an hourly
// check finds that the date has changed (a launcher left running over midnight). A day whose
// copy failed is tried again the next day. Each problem is reported once, one line on stderr.
// Nothing on the GUI thread waits for the copy, but for a short, bounded wait when it goes.
class DailyBackup : public QObject
{
    Q_OBJECT

public:
    using Copier =
        std::function<backups::DailyResult(const QDate& today, const std::atomic<bool>& cancel)>;
    struct Timing
    {
        int afterFirstFrameMs = 3000;
        int recheckMs = 3600 * 1000;
        // How long going waits for a copy asked to stop; one that is still running is left
        // to end with the process.
        int exitWaitMs = 2000;
    };

    // Copies the line.db of `dataFolder`; never when `readOnly` (the launcher cannot change
    // the file, so there is nothing new to keep).
    DailyBackup(const QString& dataFolder, bool readOnly, QObject* parent = nullptr);
    // What copies, what day it is and when: for tests.
    DailyBackup(Copier copier, std::function<QDate()> today, bool readOnly, Timing timing,
                QObject* parent = nullptr);
    ~DailyBackup() override;
    DailyBackup(const DailyBackup&) = delete;
    DailyBackup& operator=(const DailyBackup&) = delete;

    // Begins once `window` has painted for the first time.
    void startAfterFirstFrame(QObject& window);

Q_SIGNALS:
    // A copy's thread ended: `problem` is empty unless it failed or could not be tried.
    void attemptEnded(const QString& problem);
    // A line given to the user on stderr (there after "ondrel: ").
    void reported(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job;
    void check();
    void ended(const std::optional<backups::DailyResult>& result, const QString& failure);
    void report(const QString& line);

    Copier m_copier;
    std::function<QDate()> m_today;
    bool m_readOnly = false;
    Timing m_timing;
    QTimer m_recheck;
    QObject* m_window = nullptr;
    QDate m_tried; // the day of the last attempt
    QString m_reported;
    std::shared_ptr<Job> m_job; // the copy under way
    std::thread m_thread;
};
