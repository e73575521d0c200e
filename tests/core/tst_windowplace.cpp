// Tests core/windowplace.cpp: the stored text of the window's place, and where a window goes so
// that it is fully visible on the screens there are now.
#include "core/windowplace.h"

#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

using Screens = QList<QRect>;
// Must stand at global scope, outside any class. It makes the optional a meta-type, the form in
// which QTest keeps a column's values until QFETCH reads them.
Q_DECLARE_METATYPE(std::optional<QPoint>)

class TestWindowPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // P() marks text that must be refused: an empty optional, which differs from a valid place at
    // 0,0.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QPoint>>("place");
        using P = std::optional<QPoint>;
        QTest::newRow("as written") << u"120,-40"_s << P(QPoint(120, -40));
        QTest::newRow("spaces around the numbers") << u" 7 , 9 "_s << P(QPoint(7, 9));
        QTest::newRow("empty") << QString() << P();
        QTest::newRow("one number") << u"120"_s << P();
        QTest::newRow("three numbers") << u"1,2,3"_s << P();
        QTest::newRow("a missing number") << u"1,"_s << P();
        QTest::newRow("not numbers") << u"left,top"_s << P();
        QTest::newRow("a fraction") << u"1.5,2"_s << P();
        // Past 2147483647, the largest 32-bit int, so the text must be refused, not wrapped or cut
        // to the limit.
        QTest::newRow("beyond int") << u"99999999999,0"_s << P();
        QTest::newRow("another separator") << u"1;2"_s << P();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QPoint>, place);
        QCOMPARE(windowplace::parse(text), place);
    }

    void formatReadsBack()
    {
        for (const QPoint place : {QPoint(0, 0), QPoint(-1920, 35), QPoint(2560, 1440)})
            QCOMPARE(windowplace::parse(windowplace::format(place)), std::optional(place));
        // Pins the exact text. The round trip above would still hold if format and parse both took
        // up another separator, and places stored earlier would then be unreadable.
        QCOMPARE(windowplace::format({-3, 12}), u"-3,12"_s);
    }

    // A 300 x 500 window; the screens' available areas (a task bar taken off where one is).
    void fit_data()
    {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<QPoint>("expected");
        // With a 300 x 500 window the corner may lie at x 0 to 980 (1280 - 300) and y 0 to 300
        // (800 - 500).
        const QRect one(0, 0, 1280, 800);
        const QRect belowBar(0, 30, 1280, 770); // a panel along the top
        const QRect left(-1920, 0, 1920, 1080);
        // Here the corner may lie at x 1280 to 2004 and y 200 to 468.
        const QRect right(1280, 200, 1024, 768);
        QTest::newRow("fully on the screen") << QPoint(100, 50) << Screens{one} << QPoint(100, 50);
        QTest::newRow("touching every edge")
            << QPoint(980, 300) << Screens{one} << QPoint(980, 300);
        QTest::newRow("partly off the left") << QPoint(-40, 50) << Screens{one} << QPoint(0, 50);
        QTest::newRow("partly off the right")
            << QPoint(1100, 50) << Screens{one} << QPoint(980, 50);
        QTest::newRow("partly off the top") << QPoint(100, -10) << Screens{one} << QPoint(100, 0);
        QTest::newRow("partly off the bottom")
            << QPoint(100, 600) << Screens{one} << QPoint(100, 300);
        QTest::newRow("under a panel") << QPoint(100, 10) << Screens{belowBar} << QPoint(100, 30);
        QTest::newRow("off a corner") << QPoint(1200, 700) << Screens{one} << QPoint(980, 300);
        // The screen it stood on was unplugged, or the resolution made smaller.
        QTest::newRow("on a screen that is gone, to the right")
            << QPoint(2000, 400) << Screens{one} << QPoint(980, 300);
        QTest::newRow("on a screen that is gone, far off")
            << QPoint(-90000, -90000) << Screens{one} << QPoint(0, 0);
        // Of several screens, the one it overlaps most, else the nearest.
        QTest::newRow("wholly on the left screen")
            << QPoint(-1000, 100) << Screens{one, left} << QPoint(-1000, 100);
        // The window covers x -200 to 99: 200 columns on the left screen, 100 on the other. The
        // left wins, and its right edge at 0 puts the corner at -300.
        QTest::newRow("across two screens, mostly the left")
            << QPoint(-200, 100) << Screens{one, left} << QPoint(-300, 100);
        QTest::newRow("across two screens, mostly the right")
            << QPoint(-100, 100) << Screens{one, left} << QPoint(0, 100);
        // The right screen ends at x 2304, 96 short of the window; the first ends at 1280, 1120
        // short.
        QTest::newRow("off both, nearer the right screen")
            << QPoint(2400, 300) << Screens{one, right} << QPoint(2004, 300);
        QTest::newRow("off both, nearer the first screen")
            << QPoint(100, -900) << Screens{one, right} << QPoint(100, 0);
        // At x 1400 the window misses the first screen but overlaps the right one from y 200 down,
        // so only y changes.
        QTest::newRow("above the lower screen's gap")
            << QPoint(1400, 0) << Screens{one, right} << QPoint(1400, 200);
        // The width fits, so x stays 50. The height does not (480 - 500 = -20), and the top edge
        // takes precedence: y is 0, not -20.
        QTest::newRow("a screen smaller than the window")
            << QPoint(50, 50) << Screens{QRect(0, 0, 640, 480)} << QPoint(50, 0);
        QTest::newRow("no screens at all") << QPoint(50, 50) << Screens{} << QPoint(50, 50);
    }
    void fit()
    {
        QFETCH(QPoint, stored);
        QFETCH(Screens, screens);
        QFETCH(QPoint, expected);
        const QPoint placed = windowplace::fit(QRect(stored, QSize(300, 500)), screens);
        QCOMPARE(placed, expected);
        // Wherever it goes, it is then wholly on a screen (where one can hold it).
        const QRect frame(placed, QSize(300, 500));
        // The empty check must come first, since first() needs an element. Looking at the first
        // screen alone is enough for these rows: the one screen too small stands by itself.
        if (!screens.isEmpty() && screens.first().width() >= 300 &&
            screens.first().height() >= 500) {
            // One screen must hold the whole frame; straddling two fails. QRect::contains accepts
            // shared edges, so a corner at 980,300 passes.
            QVERIFY(std::any_of(screens.begin(), screens.end(),
                                [&](const QRect& s) { return s.contains(frame); }));
        }
    }
};

// No application object is created, so the tests can't ask for real screens; fit takes them as a
// list.
QTEST_APPLESS_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
