// Tests app/dailybackup.cpp: when the day's copy of line.db is made, what is reported, and what
// going does to a copy under way. The copy itself (storage/backup.cpp) is replaced by a copier
// of the test's own; tst_backup tests the real one, tst_startup the launcher making it.
#include "app/dailybackup.h"
#include "core/ondrelerror.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;
using Outcome = backups::DailyResult::Outcome;

namespace {

// What a copier did and is to do, shared with its thread, which may outlive the DailyBackup.
struct CopierState
{
    std::mutex mutex;
    QList<QDate> days; // under mutex: the day of every call
    QString failure;   // under mutex: thrown when not empty
    Outcome outcome = Outcome::Made;
    QString problem;                        // under mutex: with outcome NotWritable
    std::atomic<bool> hold{false};          // runs until cancelled (or released)
    std::atomic<bool> ignoresCancel{false}; // runs on until released
    std::atomic<bool> release{false};
    std::atomic<bool> running{false};
    std::atomic<bool> sawCancel{false};

    int calls()
    {
        const std::lock_guard lock(mutex);
        return int(days.size());
    }
};

DailyBackup::Copier copierOf(const std::shared_ptr<CopierState>& state)
{
    return [state](const QDate& today, const std::atomic<bool>& cancel) {
        state->running = true;
        QString failure;
        backups::DailyResult result;
        {
            const std::lock_guard lock(state->mutex);
            state->days.append(today);
            failure = state->failure;
            result.outcome = state->outcome;
            result.problem = state->problem;
        }
        while (state->hold && !state->release) {
            if (cancel && !state->ignoresCancel) {
                state->sawCancel = true;
                result.outcome = Outcome::Cancelled;
                break;
            }
            std::this_thread::yield();
        }
        state->running = false;
        if (!failure.isEmpty())
            throw OndrelError(failure);
        return result;
    };
}

// The date the scheduler asks for, set by the test; counts the asks (one per check).
struct Calendar
{
    QDate date{2024, 5, 10};
    int asked = 0;
    std::function<QDate()> clock()
    {
        return [this] {
            ++asked;
            return date;
        };
    }
};

constexpr DailyBackup::Timing Quick{0, 5, 2000};

// A scheduler with a copier and a calendar of the test's own, watching a window that is not
// shown yet; the copier's state outlives it.
struct Scheduled
{
    explicit Scheduled(bool readOnly = false, DailyBackup::Timing timing = Quick)
        : backup(
              std::make_unique<DailyBackup>(copierOf(state), calendar.clock(), readOnly, timing)),
          ended(backup.get(), &DailyBackup::attemptEnded),
          reported(backup.get(), &DailyBackup::reported)
    {
        backup->startAfterFirstFrame(window);
    }
    QStringList told() const
    {
        QStringList lines;
        for (const QList<QVariant>& signal : reported)
            lines << signal.first().toString();
        return lines;
    }

    std::shared_ptr<CopierState> state = std::make_shared<CopierState>();
    Calendar calendar;
    QWidget window;
    std::unique_ptr<DailyBackup> backup;
    QSignalSpy ended;
    QSignalSpy reported;
};

} // namespace

class TestDailyBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Start-up does none of the work: the first copy waits for the first frame.
    void firstCopyAfterTheFirstFrame()
    {
        Scheduled f;
        QCoreApplication::processEvents();
        QCOMPARE(f.calendar.asked, 0);
        QCOMPARE(f.state->calls(), 0);

        f.window.show();
        QTRY_COMPARE(f.ended.count(), 1);
        QCOMPARE(f.ended.first().first().toString(), QString());
        QCOMPARE(f.state->days, QList<QDate>{f.calendar.date});
    }

    // One attempt a day, however often it checks; a new date (a launcher running past
    // midnight) brings the next.
    void oneAttemptADay()
    {
        Scheduled f;
        f.window.show();
        QTRY_COMPARE(f.ended.count(), 1);
        const int asked = f.calendar.asked;
        QTRY_VERIFY(f.calendar.asked > asked + 5);
        QCOMPARE(f.state->calls(), 1);

        f.calendar.date = f.calendar.date.addDays(1);
        QTRY_COMPARE(f.ended.count(), 2);
        QCOMPARE(f.state->days, (QList<QDate>{{2024, 5, 10}, {2024, 5, 11}}));
    }

    // A failed copy is tried again the next day, not before; a problem is told once, however
    // many days it lasts, and a new one is told too.
    void failuresAreRetriedNextDayAndToldOnce_data()
    {
        QTest::addColumn<QStringList>("failures"); // one a day
        QTest::addColumn<QStringList>("told");
        QTest::newRow("the same failure three days")
            << QStringList{u"disk full"_s, u"disk full"_s, u"disk full"_s}
            << QStringList{u"no backup of line.db today (tried again tomorrow): disk full"_s};
        QTest::newRow("a new failure is told")
            << QStringList{u"disk full"_s, u"disk full"_s, u"I/O error"_s}
            << QStringList{u"no backup of line.db today (tried again tomorrow): disk full"_s,
                           u"no backup of line.db today (tried again tomorrow): I/O error"_s};
        QTest::newRow("a failure, then copies") << QStringList{u"disk full"_s, {}, {}}
                                                << QStringList{u"no backup of line.db today (tried "
                                                               "again tomorrow): disk full"_s};
    }
    void failuresAreRetriedNextDayAndToldOnce()
    {
        QFETCH(QStringList, failures);
        QFETCH(QStringList, told);
        Scheduled f;
        for (int i = 0; i < failures.size(); ++i) {
            {
                const std::lock_guard lock(f.state->mutex);
                f.state->failure = failures[i];
            }
            if (i == 0)
                f.window.show();
            else
                f.calendar.date = f.calendar.date.addDays(1);
            QTRY_COMPARE(f.ended.count(), i + 1);
            QCOMPARE(f.ended.last().first().toString(), failures[i]);
            // Checked again the same day: not tried again.
            const int asked = f.calendar.asked;
            QTRY_VERIFY(f.calendar.asked > asked + 3);
            QCOMPARE(f.state->calls(), i + 1);
        }
        QCOMPARE(f.told(), told);
    }

    void unwritableFolderIsToldOnce()
    {
        Scheduled f;
        f.state->outcome = Outcome::NotWritable;
        f.state->problem = u"/data/backups cannot be written"_s;
        f.window.show();
        for (int day = 1; day <= 3; ++day) {
            QTRY_COMPARE(f.ended.count(), day);
            f.calendar.date = f.calendar.date.addDays(1);
        }
        QCOMPARE(f.told(),
                 QStringList{u"no backups of line.db are made: /data/backups cannot be written"_s});
    }

    // Where the launcher cannot change line.db, nothing is tried and nothing told. A twin that
    // may copy, started by the same frame, shows that the checks have run.
    void readOnlyLineDbIsNeverCopied()
    {
        Scheduled readOnly(true);
        Scheduled twin;
        twin.backup->startAfterFirstFrame(readOnly.window);
        readOnly.window.show();
        QTRY_COMPARE(twin.ended.count(), 1);
        readOnly.calendar.date = twin.calendar.date = twin.calendar.date.addDays(1);
        QTRY_COMPARE(twin.ended.count(), 2);
        QCOMPARE(readOnly.state->calls(), 0);
        QCOMPARE(readOnly.told(), QStringList());
    }

    // Going while a copy runs asks it to stop and waits a little; a copy that does not stop
    // in time is left to end on its own, and going does not wait for it.
    void goingWhileACopyRuns_data()
    {
        QTest::addColumn<bool>("stops");
        QTest::newRow("the copy stops when asked") << true;
        QTest::newRow("the copy does not stop") << false;
    }
    void goingWhileACopyRuns()
    {
        QFETCH(bool, stops);
        std::shared_ptr<CopierState> state;
        {
            Scheduled f(false, {0, 5, stops ? 5000 : 50});
            state = f.state;
            state->hold = true;
            state->ignoresCancel = !stops;
            f.window.show();
            QTRY_VERIFY(state->running);
        }
        if (stops) {
            QVERIFY(state->sawCancel);
            QVERIFY(!state->running);
        } else {
            QVERIFY(state->running);
            state->release = true;
            QTRY_VERIFY(!state->running);
        }
        QCOMPARE(state->calls(), 1);
    }
};

QTEST_MAIN(TestDailyBackup)
#include "tst_dailybackup.moc"
