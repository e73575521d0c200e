// A launch's outcome told once: at once when it is known, later when the shell learns it, never
// to a caller that has gone, never twice, and never as an exception into the event loop.
#include "core/ondrelerror.h"
#include "platform/launchresult.h"

#include <QObject>
#include <QTest>
#include <memory>

using platform::LaunchResult;

class TestLaunchResult : public QObject
{
    Q_OBJECT

    struct Told
    {
        // Counts calls, not just whether one came, so a second telling shows as 2 where a flag
        // would hide it.
        int times = 0;
        bool started = false;
        QString reason;
    };
    // The returned callback keeps a reference to `told`, so the record must outlive any settling
    // that can still reach it.
    static LaunchResult::Settled recordIn(Told& told)
    {
        return [&told](bool started, const QString& reason) {
            ++told.times;
            told.started = started;
            told.reason = reason;
        };
    }

private Q_SLOTS:
    void settledAtOnceIsToldAtOnce()
    {
        QObject context;
        Told opened, failed;
        LaunchResult::started().whenSettled(&context, recordIn(opened));
        LaunchResult::failed(QStringLiteral("找不到目标：/x"))
            .whenSettled(&context, recordIn(failed));
        // Checked with no event loop run in between: an outcome already known is told inside
        // whenSettled() itself.
        QCOMPARE(opened.times, 1);
        QVERIFY(opened.started);
        QCOMPARE(failed.times, 1);
        QVERIFY(!failed.started);
        QCOMPARE(failed.reason, QStringLiteral("找不到目标：/x"));
    }

    void pendingIsToldOnceWhenSettled()
    {
        QObject context;
        Told told;
        LaunchResult result = LaunchResult::pending();
        // Copies share one outcome: the callback is registered through `copy`, the settling done
        // through `result`, and both see it.
        const LaunchResult copy = result;
        copy.whenSettled(&context, recordIn(told));
        QVERIFY(!result.isSettled());
        QCOMPARE(told.times, 0);

        result.settle(false, QStringLiteral("无法启动：/x"));
        // The first settling stands. This one changes neither the outcome nor the reason, and
        // `times` stays at 1.
        result.settle(true);

        QCOMPARE(told.times, 1);
        QVERIFY(!told.started);
        QVERIFY(copy.isSettled() && !copy.isStarted());
        QCOMPARE(copy.reason(), QStringLiteral("无法启动：/x"));
    }

    // A tile deleted, or a window closed, before the opener ended.
    void callerThatWentIsNotTold()
    {
        Told told;
        LaunchResult result = LaunchResult::pending();
        auto context = std::make_unique<QObject>();
        result.whenSettled(context.get(), recordIn(told));
        // The context must go before settle(), since its end is what cancels the callback; `told`
        // itself is still alive to show 0.
        context.reset();
        result.settle(true);
        QCOMPARE(told.times, 0);
    }

    void failingContinuationStopsThere()
    {
        QObject context;
        Told after;
        LaunchResult result = LaunchResult::pending();
        result.whenSettled(&context,
                           [](bool, const QString&) { throw OndrelError(QStringLiteral("boom")); });
        result.whenSettled(&context, recordIn(after));
        // Set up before settle(), which logs the exception's text as a warning while it runs; the
        // test fails if that exact message never comes.
        QTest::ignoreMessage(QtWarningMsg, "boom");
        result.settle(true);
        // The callback registered after the throwing one is still told.
        QCOMPARE(after.times, 1);
    }
};

QTEST_GUILESS_MAIN(TestLaunchResult)
#include "tst_launchresult.moc"
