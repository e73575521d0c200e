// Tests app/windowplacement.cpp and the main menu's "窗口置顶" (app/mywindow.cpp): the window's
// place and its staying on top, kept across restarts in their config rows.
#include "app/windowplacement.h"
#include "dbfiles.h"
#include "storage/launchoptionsstore.h"
#include "uihelpers.h"
#include "widgets/popupmenu.h"
#include "windowfixture.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The values of the config rows named `name`, in row order.
QList<QVariant> rowsNamed(MySqlite& db, const QString& name)
{
    QList<QVariant> found;
    for (const ConfigRow& row : db.SelectTableconfig()) {
        if (row.RadioName == name)
            found.append(row.checked);
    }
    return found;
}

WindowPlacement* placementOf(MyWindow* w)
{
    return w->findChild<WindowPlacement*>();
}

// Shown, and past the moment the window system's own placing counts as settled.
bool showSettled(MyWindow* w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    WindowPlacement* placement = placementOf(w);
    return placement && QTest::qWaitFor([&] { return !placement->settling(); });
}

// The window's own drag by the banner: press, moves by `travel` in steps, and (unless told
// not to) the release.
void dragBanner(MyWindow* w, QPoint travel, bool release = true)
{
    const QPoint press = w->label_icon->mapToGlobal(QPoint(10, 10));
    ui::sendMouse(w->label_icon, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        ui::sendMouse(w->label_icon, QEvent::MouseMove, press + travel * step / 4, Qt::NoButton,
                      Qt::LeftButton);
    if (release)
        ui::sendMouse(w->label_icon, QEvent::MouseButtonRelease, press + travel, Qt::LeftButton,
                      Qt::NoButton);
}

const QString PositionRow = u"windowPosition"_s;
const QString OnTopRow = u"alwaysOnTop"_s;

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The cases below are written for the offscreen platform's one 800 x 800 screen.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
        QCOMPARE(QGuiApplication::screens().size(), 1);
    }

    // The stored place, fitted to the screen; the 300 x 500 window is always wholly on it. A
    // place that had to be fitted is not written back, nor is one where nothing was stored.
    void startsWhereItWasPut_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<std::optional<QPoint>>("expected"); // none: where it goes without a row
        using Text = std::optional<QString>;
        using At = std::optional<QPoint>;
        QTest::newRow("fully on the screen") << Text(u"120,40"_s) << At(QPoint(120, 40));
        QTest::newRow("at the far corner") << Text(u"500,300"_s) << At(QPoint(500, 300));
        QTest::newRow("partly off the left") << Text(u"-60,40"_s) << At(QPoint(0, 40));
        QTest::newRow("partly off the right") << Text(u"700,40"_s) << At(QPoint(500, 40));
        QTest::newRow("partly off the top") << Text(u"120,-30"_s) << At(QPoint(120, 0));
        QTest::newRow("partly off the bottom") << Text(u"120,450"_s) << At(QPoint(120, 300));
        QTest::newRow("on a screen that no longer exists")
            << Text(u"2200,1300"_s) << At(QPoint(500, 300));
        QTest::newRow("a text that is not x,y") << Text(u"middle"_s) << At();
        QTest::newRow("an empty text") << Text(QString()) << At();
        QTest::newRow("no row") << Text() << At();
    }
    void startsWhereItWasPut()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(std::optional<QPoint>, expected);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(showSettled(w));
        const QPoint unplaced = w->pos();
        QVERIFY(rowsNamed(f.db(), PositionRow).isEmpty());
        if (stored)
            launchoptionsstore::storeChoice(f.db(), PositionRow, *stored, need::options);
        const QByteArray before = dbfiles::checksum(f.path(u"line.db"_s));

        w = f.restart();
        QVERIFY(showSettled(w));
        QCOMPARE(w->pos(), expected.value_or(unplaced));
        QCOMPARE(w->frameGeometry(), w->geometry()); // frameless: its place is its frame's
        QCOMPARE(dbfiles::checksum(f.path(u"line.db"_s)), before);
    }

    // Written when the move ends, never during it: the release of the window's drag, or the
    // moment moves by the window system (its keys, a manager's drag) stop.
    void theNewPlaceIsStoredWhenTheMoveEnds()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        w->systemMove = [] { return false; };
        QVERIFY(ui::showAt(w, {100, 50}));
        QTRY_VERIFY(!placementOf(w)->settling());
        const QByteArray before = dbfiles::checksum(f.path(u"line.db"_s));

        // A click on the banner moves nothing and stores nothing.
        QTest::mouseClick(w->label_icon, Qt::LeftButton);
        QCOMPARE(dbfiles::checksum(f.path(u"line.db"_s)), before);

        dragBanner(w, {80, 40}, false);
        QCOMPARE(w->pos(), QPoint(180, 90));
        QVERIFY(rowsNamed(f.db(), PositionRow).isEmpty());
        ui::sendMouse(w->label_icon, QEvent::MouseButtonRelease,
                      w->label_icon->mapToGlobal(QPoint(10, 10)), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(rowsNamed(f.db(), PositionRow), QList<QVariant>{u"180,90"_s});
        QCOMPARE(f.db().SelectTableconfig().last().RadioName, PositionRow);

        // Moved by the window system: stored once the moves have stopped, in the same row.
        w->move(250, 60);
        w->move(260, 70);
        QCOMPARE(rowsNamed(f.db(), PositionRow), QList<QVariant>{u"180,90"_s});
        QVERIFY(placementOf(w)->settling());
        QTRY_COMPARE(rowsNamed(f.db(), PositionRow), QList<QVariant>{u"260,70"_s});

        // Moved and closed before the moves counted: still kept.
        w->move(300, 80);
        w->close();
        QCOMPARE(rowsNamed(f.db(), PositionRow), QList<QVariant>{u"300,80"_s});

        w = f.restart();
        QVERIFY(showSettled(w));
        QCOMPARE(w->pos(), QPoint(300, 80));
    }

    void alwaysOnTopIsStoredOnlyOnceChanged()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {120, 40}));
        QAction* entry = w->alwaysOnTopAction();
        QVERIFY(entry->isCheckable());
        QVERIFY(entry->isEnabled());
        QVERIFY(!entry->isChecked());
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QList<ConfigRow> optionRows = f.db().SelectTableconfig();
        const QByteArray before = dbfiles::checksum(f.path(u"line.db"_s));
        w = f.restart();
        QVERIFY(rowsNamed(f.db(), OnTopRow).isEmpty());
        QCOMPARE(dbfiles::checksum(f.path(u"line.db"_s)), before);

        // Turned on: one row after the option rows; the window stays frameless, where it
        // stood, and in view (its native window was made anew).
        QVERIFY(ui::showAt(w, {120, 40}));
        ui::chooseFromMainMenu(w, u"窗口置顶"_s);
        QVERIFY(w->alwaysOnTopAction()->isChecked());
        QCOMPARE(rowsNamed(f.db(), OnTopRow), QList<QVariant>{1});
        const QList<ConfigRow> after = f.db().SelectTableconfig();
        QCOMPARE(after.size(), optionRows.size() + 1);
        for (qsizetype i = 0; i < optionRows.size(); ++i)
            QCOMPARE(after.at(i).RadioName, optionRows.at(i).RadioName);
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->pos(), QPoint(120, 40));
        QCOMPARE(w->size(), QSize(300, 500));

        // The next start is on top from the first show; turned off, the same row says so.
        w = f.restart();
        QVERIFY(w->alwaysOnTopAction()->isChecked());
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(ui::showAt(w, {120, 40}));
        ui::chooseFromMainMenu(w, u"窗口置顶"_s);
        QCOMPARE(rowsNamed(f.db(), OnTopRow), QList<QVariant>{0});
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w->isVisible());
        w = f.restart();
        QVERIFY(!w->alwaysOnTopAction()->isChecked());
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Only 1 keeps it on top, as with the option rows: a hand-edited row holding anything else
    // leaves it among the others.
    void onlyOneMeansOnTop_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("onTop");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("a text") << QVariant(u"yes"_s) << false;
    }
    void onlyOneMeansOnTop()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, onTop);
        WindowFixture f;
        launchoptionsstore::storeChoice(f.db(), OnTopRow, stored, need::options);
        MyWindow* w = f.restart();
        QCOMPARE(w->alwaysOnTopAction()->isChecked(), onTop);
        QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
