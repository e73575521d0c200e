// Tests widgets/myqlabel.cpp (the item tile).
// The item tile: opening its item as the options say, the after-open action, a failed launch,
// deleting and renaming through its menu, plain-text names and the picture drawn from a
// captured icon whose path holds quotes and style sheet punctuation.
#include "clicks.h"
#include "dialogs/notices.h"
#include "envoverride.h"
#include "panehelpers.h"
#include "platform/shell.h"
#include "uihelpers.h"
#include "widgets/mybutton.h"
#include "widgets/pointer.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QTextDocument>
#include <QToolTip>

using namespace panes;

namespace {

// Puts item tiles, and the quick-launch slots beside them, through clicks, drags, menus, renames
// and tooltips, and checks what reached the shell, the window's state, the message boxes and the
// stored rows. Launches go to the fixture's fake shell, which records their targets, except in
// openingThroughTheDesktopOpener, which swaps in the system's own. A test that needs stored items
// adds them before startShown(); the open options are set after it, by assigning the result of
// flagsFor() to need::getSet. The data functions cross the enums below into rows and work out the
// expected launches beside them.
enum class Mode
{
    Single,
    Double
};
enum class After
{
    None,
    Minimise,
    Close
};
// Click is a press and a release. DoubleClickEvent leaves out the first click of the pair in
// openingFollowsTheOptions but is the whole sequence in clicksFromTheWindowSystem, so in
// single-click mode the first test expects no launch from it and the second expects one.
enum class Kind
{
    Click,
    DoubleClickEvent
};
// A slot's item is stored under Cid::Slots with the button's object name as its name, which is how
// a test gives "bottomButton2" something to launch.
enum class Target
{
    Tile,
    Slot
};
// Where the renamed item's own pane stands when the rename happens.
enum class Home
{
    CategoryOpen,
    CategoryNeverOpened,
    CategoryOpenedAndClosed,
    CategoryTileFarDown, // open, the item's row far below the view: its tile not made yet
    CategoryRowUnmade,   // below the view of many categories: no header row yet
    // The one home without a header, so the rename test compares no title for it.
    FixedPage
};

// Five flags in the order single click, double click, do nothing, minimise, close. One of the
// first two and one of the last three is true: Mode::Single with After::Minimise gives true,
// false, false, true, false.
QList<bool> flagsFor(Mode mode, After after)
{
    return {mode == Mode::Single, mode == Mode::Double, after == After::None,
            after == After::Minimise, after == After::Close};
}

// A point of `widget` in its top-level window's coordinates, for events sent to the window.
QPoint inWindow(QWidget* widget, QPoint at)
{
    // Events sent to a QWindow carry positions in that window, while a widget's rect() starts at
    // its own corner.
    return widget->mapTo(widget->window(), at);
}

} // namespace

// Lets test columns carry the enums. The macro specialises a Qt template, so these lines have to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(After)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Home)

class TestItemTile : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // One open category holding the tiles `names`, their targets "/opt/<name>".
    MyWindow* startWithTiles(const QStringList& names)
    {
        for (const QString& name : names)
            addItem(*f, name, 1, QStringLiteral("/opt/") + name);
        MyWindow* w = f->startShown();
        // A failed start is handed back as null for the caller's QVERIFY, which cannot be used
        // here: it returns without a value.
        if (w)
            clickMarker(0);
        return w;
    }

    // Renames through the tile's menu and the dialog, and returns true only if the dialog opened
    // for this tile and closed again on confirming. It does not look at the label or the database;
    // that is left to the callers. False is also a result a test asks for, as when a slot's item
    // refuses.
    bool rename(MyWindow* w, myQLabel* tile, const QString& name)
    {
        chooseFromContextMenu(tile, QStringLiteral("修改名称"));
        // obj has to point at this very tile; a dialog still bound to another would rename the
        // wrong item. A refusal ends here, before any text is typed.
        if (!w->child_window->isVisible() || w->ctrol != 3 || w->obj.data() != tile)
            return false;
        w->child_window->Edit_modif->setText(name);
        QTest::mouseClick(w->child_window->Button_confirm, Qt::LeftButton);
        return !w->child_window->isVisible();
    }

private Q_SLOTS:
    // The close-after rows close the only window; by default Qt would then ask the application to
    // quit, with more rows still to run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void openingFollowsTheOptions_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<After>("after");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("launches");
        const std::pair<const char*, Mode> modes[] = {{"single", Mode::Single},
                                                      {"double", Mode::Double}};
        const std::pair<const char*, After> afters[] = {
            {"none", After::None}, {"minimise", After::Minimise}, {"close", After::Close}};
        const std::pair<const char*, Qt::MouseButton> buttons[] = {
            {"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
        const std::pair<const char*, Kind> kinds[] = {{"release", Kind::Click},
                                                      {"double click", Kind::DoubleClickEvent}};
        // Two modes, three after-open actions, three buttons and two kinds give 36 rows. Twelve
        // expect a launch: three for a left release in single-click mode, nine for a double click
        // in double-click mode.
        for (const auto& [modeName, mode] : modes) {
            for (const auto& [afterName, after] : afters) {
                for (const auto& [buttonName, button] : buttons) {
                    for (const auto& [kindName, kind] : kinds) {
                        // A release opens with the left button only; a double click with any.
                        const bool launches = kind == Kind::Click
                                                  ? mode == Mode::Single && button == Qt::LeftButton
                                                  : mode == Mode::Double;
                        QTest::addRow("%s, %s, %s, %s", modeName, afterName, buttonName, kindName)
                            << mode << after << button << kind << launches;
                    }
                }
            }
        }
    }
    void openingFollowsTheOptions()
    {
        QFETCH(Mode, mode);
        QFETCH(After, after);
        QFETCH(Qt::MouseButton, button);
        QFETCH(Kind, kind);
        QFETCH(bool, launches);
        MyWindow* w = startWithTiles({QStringLiteral("tool")});
        QVERIFY(w);
        need::getSet = flagsFor(mode, after);
        // value(0) gives null on an empty list, where first() would assert, so the next line can
        // report the missing tile.
        myQLabel* tile = categoryPane(0)->tiles().value(0);
        QVERIFY(tile);

        if (kind == Kind::Click) {
            QTest::mouseClick(tile, button);
        } else {
            // Without the first press and release of a real double click, which would have
            // launched the item in single-click mode. That is why single-click rows expect nothing
            // from it.
            ui::doubleClick(tile, button);
        }

        // The whole list is compared, so a second launch fails as much as a missing one.
        QCOMPARE(f->shell.launched,
                 launches ? QStringList{QStringLiteral("/opt/tool")} : QStringList());
        // The after-open action follows only an event that launched the item.
        QCOMPARE(w->isMinimized(), launches && after == After::Minimise);
        // A minimised window still counts as visible to Qt, so the minimise rows that launch
        // expect both isMinimized() and isVisible().
        QCOMPARE(w->isVisible(), !(launches && after == After::Close));
        QVERIFY(messagebox::shown().isEmpty());
    }

    // Clicks as the window system delivers them: a click is press, release; a double click is
    // press, release, press (delivered as a double click), release. A double click starts the
    // item once, on a tile in either mode and on a quick-launch slot, which ignores the modes.
    void clicksFromTheWindowSystem_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<After>("after");
        QTest::addColumn<int>("launches");
        const std::pair<const char*, Target> targets[] = {{"tile", Target::Tile},
                                                          {"slot", Target::Slot}};
        const std::pair<const char*, Mode> modes[] = {{"single-click mode", Mode::Single},
                                                      {"double-click mode", Mode::Double}};
        const std::pair<const char*, Kind> kinds[] = {{"click", Kind::Click},
                                                      {"double click", Kind::DoubleClickEvent}};
        const std::pair<const char*, After> afters[] = {{"nothing after", After::None},
                                                        {"minimise after", After::Minimise},
                                                        {"close after", After::Close}};
        // This gives 24 rows, of which only the three with one click on a tile in double-click
        // mode expect no launch. A double click in single-click mode expects one, not two: the
        // first release launches, and the rest of the sequence must not.
        for (const auto& [targetName, target] : targets) {
            for (const auto& [modeName, mode] : modes) {
                for (const auto& [kindName, kind] : kinds) {
                    for (const auto& [afterName, after] : afters) {
                        const int launches = target == Target::Slot ||
                                                     kind == Kind::DoubleClickEvent ||
                                                     mode == Mode::Single
                                                 ? 1
                                                 : 0;
                        QTest::addRow("%s, %s, %s, %s", targetName, modeName, kindName, afterName)
                            << target << mode << kind << after << launches;
                    }
                }
            }
        }
    }
    void clicksFromTheWindowSystem()
    {
        QFETCH(Target, target);
        QFETCH(Mode, mode);
        QFETCH(Kind, kind);
        QFETCH(After, after);
        QFETCH(int, launches);
        addItem(*f, QStringLiteral("bottomButton2"), Cid::Slots, QStringLiteral("/opt/slot"));
        MyWindow* w = startWithTiles({QStringLiteral("tool")});
        QVERIFY(w);
        need::getSet = flagsFor(mode, after);
        QWidget* clicked = nullptr;
        QString expected;
        if (target == Target::Tile) {
            clicked = categoryPane(0)->tiles().value(0);
            expected = QStringLiteral("/opt/tool");
        } else {
            clicked = w->findChild<MyButton*>(QStringLiteral("bottomButton2"));
            expected = QStringLiteral("/opt/slot");
        }
        QVERIFY(clicked);
        const QPoint at = inWindow(clicked, clicked->rect().center());
        // The click goes to whatever stands at this point of the window, so wait until the layout
        // has put the wanted widget there.
        QTRY_COMPARE(w->childAt(at), clicked);

        // Sending to the window's QWindow leaves it to Qt to find the widget and to turn the
        // second press into a double click; an event sent straight to the widget would skip both.
        if (kind == Kind::Click)
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {}, at);

        // QStringList(n, text) holds n copies, so 0 gives the empty list.
        QCOMPARE(f->shell.launched, QStringList(launches, expected));
        // The after-open action belongs to tiles, and follows only a launch.
        const bool tileLaunched = target == Target::Tile && launches > 0;
        QCOMPARE(w->isMinimized(), tileLaunched && after == After::Minimise);
        QCOMPARE(w->isVisible(), !(tileLaunched && after == After::Close));
    }

    // A press that has gone the drag distance is a drag, not a click, wherever it is released:
    // on a tile it moved the window (by itself, or handed to the window system), on a slot it
    // moves nothing. Neither opens anything, in either open mode.
    void aPressThatBecameADragOpensNothing_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("doubleClick"); // the drag is the second press of a double click
        QTest::addColumn<QPoint>("travel");    // of the pointer, from the press to the release
        QTest::addColumn<bool>("systemMoves"); // the window system takes the drag on
        QTest::addColumn<int>("launches");

        // The distance is a platform setting, so the rows are built from it. The x part of drag
        // alone is already past it, while the shaking hand of (2, -1) adds up to three pixels and
        // counts as staying below it.
        const int d = QApplication::startDragDistance();
        const QPoint drag(d + 5, 3);
        const std::pair<const char*, Mode> modes[] = {{"single-click mode", Mode::Single},
                                                      {"double-click mode", Mode::Double}};
        for (const auto& [modeName, mode] : modes) {
            const int clickLaunches = mode == Mode::Single ? 1 : 0;
            QTest::addRow("tile, %s, a click", modeName)
                << Target::Tile << mode << false << QPoint() << false << clickLaunches;
            QTest::addRow("tile, %s, a shaking hand is still a click", modeName)
                << Target::Tile << mode << false << QPoint(2, -1) << false << clickLaunches;
            QTest::addRow("tile, %s, the window follows the drag", modeName)
                << Target::Tile << mode << false << drag << false << 0;
            QTest::addRow("tile, %s, the window system moves the window", modeName)
                << Target::Tile << mode << false << drag << true << 0;
            QTest::addRow("tile, %s, released far outside the window", modeName)
                << Target::Tile << mode << false << QPoint(-400, -300) << false << 0;
            // One launch in both modes, but from different moments: the first release in
            // single-click mode, the end of the second press in double-click mode.
            QTest::addRow("tile, %s, a double click", modeName)
                << Target::Tile << mode << true << QPoint() << false << 1;
            // The slots ignore the open modes: a click always launches.
            QTest::addRow("slot, %s, a click", modeName)
                << Target::Slot << mode << false << QPoint() << false << 1;
            QTest::addRow("slot, %s, a shaking hand is still a click", modeName)
                << Target::Slot << mode << false << QPoint(2, -1) << false << 1;
            // Exactly the drag distance already counts as a drag. The release is still over the
            // button, where an ordinary button would take it as a click.
            QTest::addRow("slot, %s, dragged and released over the slot", modeName)
                << Target::Slot << mode << false << QPoint(d, 0) << false << 0;
            QTest::addRow("slot, %s, dragged off the slot", modeName)
                << Target::Slot << mode << false << QPoint(-200, -5) << false << 0;
        }
        // The drag of a second press opens nothing; the first release of single-click mode has
        // opened the item already.
        QTest::newRow("tile, double-click mode, the second press of a double click drags")
            << Target::Tile << Mode::Double << true << drag << false << 0;
        // The launch has to wait for the second release: if the double-click event itself
        // launched, the row above, where that press turns into a drag, would have opened the item.
        QTest::newRow("tile, double-click mode, the second press of a double click shakes")
            << Target::Tile << Mode::Double << true << QPoint(2, -1) << false << 1;
        QTest::newRow("tile, single-click mode, the second press of a double click drags")
            << Target::Tile << Mode::Single << true << drag << false << 1;
    }
    void aPressThatBecameADragOpensNothing()
    {
        QFETCH(Target, target);
        QFETCH(Mode, mode);
        QFETCH(bool, doubleClick);
        QFETCH(QPoint, travel);
        QFETCH(bool, systemMoves);
        QFETCH(int, launches);
        addItem(*f, QStringLiteral("bottomButton2"), Cid::Slots, QStringLiteral("/opt/slot"));
        MyWindow* w = startWithTiles({QStringLiteral("first"), QStringLiteral("second")});
        QVERIFY(w);
        need::getSet = flagsFor(mode, After::None);
        // Counts how often the window asks the window system to move it. The function below takes
        // the place of that request, and its return value says whether the request was taken.
        int asks = 0;
        w->systemMove = [&] {
            ++asks;
            return systemMoves;
        };
        // The two branches have different pointer types, so one is cast to QWidget*, to which the
        // other then converts.
        QWidget* pressed = target == Target::Tile
                               ? static_cast<QWidget*>(categoryPane(0)->tiles().value(0))
                               : w->findChild<MyButton*>(QStringLiteral("bottomButton2"));
        QVERIFY(pressed);
        QTRY_COMPARE(w->childAt(inWindow(pressed, pressed->rect().center())), pressed);
        const QString expected =
            target == Target::Tile ? QStringLiteral("/opt/first") : QStringLiteral("/opt/slot");

        const QPoint start = w->pos();
        const QPoint press = pressed->mapToGlobal(pressed->rect().center());
        // After this branch the button is held down either way, by the second press or by the only
        // one, so the move and release below serve both.
        if (doubleClick) {
            ui::sendMouse(pressed, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
            ui::sendMouse(pressed, QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
            ui::sendMouse(pressed, QEvent::MouseButtonDblClick, press, Qt::LeftButton,
                          Qt::LeftButton);
        } else {
            ui::sendMouse(pressed, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        }
        // A move event names no button as its cause and lists the left one as held; with no button
        // held the tile would see plain hovering.
        if (!travel.isNull())
            ui::sendMouse(pressed, QEvent::MouseMove, press + travel, Qt::NoButton, Qt::LeftButton);
        // The release goes to the widget that had the press, as Qt delivers it; one handed to
        // the window system may still come back late.
        ui::sendMouse(pressed, QEvent::MouseButtonRelease, press + travel, Qt::LeftButton,
                      Qt::NoButton);

        QCOMPARE(f->shell.launched, QStringList(launches, expected));
        // Uses the program's own pointer::isDrag, so that the threshold is not written down twice.
        // A slot asks for no window move, and a tile asks once for a drag.
        const bool windowDrag = target == Target::Tile && pointer::isDrag(press, press + travel);
        QCOMPARE(asks, windowDrag ? 1 : 0);
        // A window that moves itself keeps the press's place under the pointer.
        QCOMPARE(w->pos(), windowDrag ? start + travel : start);
        QVERIFY(messagebox::shown().isEmpty());
    }

    void failedLaunchWarnsAndKeepsTheWindow_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<After>("after");
        for (const auto& [name, after] :
             {std::pair{"none", After::None}, std::pair{"minimise", After::Minimise},
              std::pair{"close", After::Close}}) {
            QTest::addRow("single click, after: %s", name) << Mode::Single << after;
            QTest::addRow("double click, after: %s", name) << Mode::Double << after;
        }
    }
    void failedLaunchWarnsAndKeepsTheWindow()
    {
        QFETCH(Mode, mode);
        QFETCH(After, after);
        // Tags and an ampersand in the target must reach the box's text unchanged;
        // contains(target) fails if they were escaped or dropped.
        const QString target = QStringLiteral("/opt/<b>odd</b> & tool");
        addItem(*f, QStringLiteral("odd"), 1, target);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(0);
        need::getSet = flagsFor(mode, after);
        // Set after the window is up, so it meets only the launch made by the click below.
        f->shell.failLaunch = true;
        myQLabel* tile = categoryPane(0)->tiles().value(0);
        QVERIFY(tile);

        if (mode == Mode::Single)
            QTest::mouseClick(tile, Qt::LeftButton);
        else
            ui::doubleClick(tile);

        // The fake records a target even when it fails, so this shows one try and no repeat.
        QCOMPARE(f->shell.launched, QStringList{target});
        QCOMPARE(messagebox::shown().size(), 1);
        const messagebox::Shown box = messagebox::shown().first();
        QVERIFY2(box.text.contains(target), qPrintable(box.text));
        QVERIFY(box.text.contains(f->shell.launchFailure));
        QCOMPARE(box.parent, w);
        QVERIFY(!box.buttons.isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
    }

    // Through the system's own shell, with a stand-in for xdg-open first on PATH that ends
    // when told to. xdg-open says only by its exit status whether the desktop could open the
    // file (3: no application for its type, as a first-time user meets it). Until it ends
    // nothing is known and nothing happens; a failure then shows the box and takes no
    // after-open action; a success takes it, as does an xdg-open that keeps running a while.
    void openingThroughTheDesktopOpener_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<After>("after");
        QTest::addColumn<bool>("endsFirst"); // told to end before the outcome is looked for
        QTest::addColumn<bool>("opens");
        QTest::newRow("no application for the type, minimise after")
            << 3 << After::Minimise << true << false;
        QTest::newRow("no application for the type, close after")
            << 3 << After::Close << true << false;
        QTest::newRow("opened, minimise after") << 0 << After::Minimise << true << true;
        QTest::newRow("opened, close after") << 0 << After::Close << true << true;
        QTest::newRow("still running, minimise after") << 0 << After::Minimise << false << true;
    }
    void openingThroughTheDesktopOpener()
    {
        QFETCH(int, exitCode);
        QFETCH(After, after);
        QFETCH(bool, endsFirst);
        QFETCH(bool, opens);
#ifdef Q_OS_WIN
        QSKIP("xdg-open belongs to the POSIX shell");
#endif
        const QString opener = f->path(QStringLiteral("bin/xdg-open"));
        QVERIFY(QDir().mkpath(f->path(QStringLiteral("bin"))));
        {
            QFile script(opener);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script polls every 0.05 s until a file named like itself plus ".release" exists,
            // or until it is itself removed. Then it leaves a ".done" file as proof that it got to
            // its end, and exits with the row's code. This gives the test control over when the
            // outcome becomes known.
            script.write(
                "#!/bin/sh\nwhile [ ! -e \"$0.release\" ] && [ -e \"$0\" ]; do sleep 0.05; done\n"
                ": > \"$0.done\"\nexit " +
                QByteArray::number(exitCode) + '\n');
            script.close();
            // A file made by QFile is not executable, and a lookup on PATH would pass it over.
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // The old PATH stays behind the new folder because the script itself needs sleep from it.
        const EnvOverride path("PATH", QFile::encodeName(f->path(QStringLiteral("bin"))) + ':' +
                                           qgetenv("PATH"));
        platform::setShell(nullptr);
        // Puts the fake back on each way out, including the early return of a failed QVERIFY, so
        // the real shell does not outlast this test.
        auto fakeAgain = qScopeGuard([this] { platform::setShell(&f->shell); });
        const auto release = [&opener] {
            // Opening for writing is enough to create the file the script waits for.
            QFile mark(opener + QStringLiteral(".release"));
            return mark.open(QIODevice::WriteOnly);
        };
        // Told to end whatever happens here (it also ends when its folder goes).
        auto ended = qScopeGuard([&release] { release(); });
        const QString target = f->pathOfNewFile(QStringLiteral("notes.txt"));
        addItem(*f, QStringLiteral("notes"), 1, target);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(0);
        need::getSet = flagsFor(Mode::Single, after);
        myQLabel* tile = categoryPane(0)->tiles().value(0);
        QVERIFY(tile);

        QTest::mouseClick(tile, Qt::LeftButton);

        QVERIFY(messagebox::shown().isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
        if (endsFirst)
            QVERIFY(release());
        if (opens) {
            // Twenty seconds is only an upper limit: the wait ends as soon as the condition holds.
            // Starting a process and noticing its end can be slow on a loaded machine.
            if (after == After::Minimise)
                QTRY_VERIFY_WITH_TIMEOUT(w->isMinimized(), 20000);
            else
                QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
            QVERIFY(messagebox::shown().isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(messagebox::shown().size(), 1, 20000);
            const messagebox::Shown box = messagebox::shown().first();
            QCOMPARE(box.title, QStringLiteral("打开失败"));
            QVERIFY2(box.text.contains(target), qPrintable(box.text));
            QVERIFY2(box.text.contains(QStringLiteral("没有可以打开它的程序")),
                     qPrintable(box.text));
            QCOMPARE(box.parent, w);
            QVERIFY(w->isVisible());
            QVERIFY(!w->isMinimized());
        }
        // No ".done" file yet: the window was minimised while the opener was still running, not
        // because it had ended.
        if (!endsFirst)
            QVERIFY(!QFile::exists(opener + QStringLiteral(".done")));
        QVERIFY(release());
        // Waits for the script to finish so that it does not run on into the fixture's teardown.
        // In rows released earlier, the second release() just opens the same file again.
        QTRY_VERIFY(QFile::exists(opener + QStringLiteral(".done")));
    }

    void menuEntriesAndCancel()
    {
        MyWindow* w = startWithTiles({QStringLiteral("one"), QStringLiteral("two")});
        QVERIFY(w);
        myQLabel* tile = categoryPane(0)->tiles().value(1);
        QVERIFY(tile);

        chooseFromContextMenu(tile, QStringLiteral("取消"));

        // The menu can be inspected after it has closed because the tile keeps it: menu() is the
        // very one shown.
        QMenu* menu = popup::lastMenu();
        QVERIFY(menu);
        QCOMPARE(menu, tile->menu());
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 4);
        // The separator has an empty text, hence the QString() at index 2.
        const QStringList labels{QStringLiteral("修改名称"), QStringLiteral("删除"), QString(),
                                 QStringLiteral("取消")};
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->isSeparator(), i == 2);
            QCOMPARE(actions[i]->text(), labels[i]);
            // Only the two entries before the separator have icons.
            QCOMPARE(actions[i]->icon().isNull(), i >= 2);
        }
        QCOMPARE(tileTexts(categoryPane(0)),
                 (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        QVERIFY(tile->isVisible());
        QCOMPARE(storedNames(*f, 1), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        QVERIFY(!w->child_window->isVisible());
        QVERIFY(f->shell.launched.isEmpty());
    }

    void deletingFromAFixedPage()
    {
        for (const char* name : {"x", "y", "z"})
            addItem(*f, QString::fromLatin1(name), -3);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        w->pushButton_pan3->click();
        // Deleting from a fixed page must leave the counts of the category headers alone.
        const QStringList before = titles();
        QPointer<myQLabel> y = tileNamed(fixedPane(1), QStringLiteral("y"));
        QVERIFY(y);

        chooseFromContextMenu(y, QStringLiteral("删除"));

        QCOMPARE(tileTexts(fixedPane(1)), (QStringList{QStringLiteral("x"), QStringLiteral("z")}));
        QCOMPARE(cells(fixedPane(1)), readingOrder(2));
        QCOMPARE(storedNames(*f, -3), (QStringList{QStringLiteral("x"), QStringLiteral("z")}));
        QCOMPARE(titles(), before);
        QTRY_VERIFY(y.isNull());
    }

    void deletingASearchResult_data()
    {
        QTest::addColumn<int>("cid");
        QTest::addColumn<bool>("otherTileGoes");
        QTest::newRow("item of a category: its category tile goes too") << 2 << true;
        QTest::newRow("item of a fixed page: the page keeps its tile") << -2 << false;
    }
    void deletingASearchResult()
    {
        QFETCH(int, cid);
        QFETCH(bool, otherTileGoes);
        addItem(*f, QStringLiteral("keep me"), cid);
        addItem(*f, QStringLiteral("find me"), cid);
        addItem(*f, QStringLiteral("find me too"), 3);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        // Category IDs count from 1 and pane indexes from 0, so 2 becomes 1. Fixed page IDs run
        // downwards from -2, so -2 becomes 0 and -3 would become 1.
        line_next* home = cid > 0 ? categoryPane(cid - 1) : fixedPane(-cid - 2);
        QCOMPARE(home->tileCount(), 2);
        search(w, QStringLiteral("find"));
        QCOMPARE(tileTexts(searchPane()),
                 (QStringList{QStringLiteral("find me"), QStringLiteral("find me too")}));

        chooseFromContextMenu(searchPane()->tiles().first(), QStringLiteral("删除"));

        QCOMPARE(tileTexts(searchPane()), QStringList{QStringLiteral("find me too")});
        QCOMPARE(storedNames(*f, cid), QStringList{QStringLiteral("keep me")});
        // Both cases lose the stored row, but on a fixed page only the search tile goes with it:
        // the page's own tile for "find me" stays in its pane.
        QCOMPARE(tileTexts(home), otherTileGoes ? QStringList{QStringLiteral("keep me")}
                                                : (QStringList{QStringLiteral("keep me"),
                                                               QStringLiteral("find me")}));
        QCOMPARE(cells(home), readingOrder(otherTileGoes ? 1 : 2));
        QCOMPARE(title(1), otherTileGoes ? QStringLiteral("不常用软件 {1}")
                                         : QStringLiteral("不常用软件 {0}"));
        // The other category's item with a matching name is untouched.
        QCOMPARE(tileTexts(categoryPane(2)), QStringList{QStringLiteral("find me too")});
        QCOMPARE(title(2), QStringLiteral("常用网址 {1}"));
    }

    // Deleted from its category, the item keeps its search tile until the next search; deleting
    // that tile afterwards deletes no row and removes nothing else.
    void deletingAStaleSearchResultRemovesNothingElse()
    {
        addItem(*f, QStringLiteral("apple"), 1);
        addItem(*f, QStringLiteral("apricot"), 1);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        // The search comes first, so its pane holds a tile for "apple" when the item is deleted
        // elsewhere.
        search(w, QStringLiteral("ap"));
        w->pushButton_pan1->click();
        clickMarker(0);
        chooseFromContextMenu(tileNamed(categoryPane(0), QStringLiteral("apple")),
                              QStringLiteral("删除"));
        QCOMPARE(title(0), QStringLiteral("常用软件 {1}"));
        QCOMPARE(tileTexts(searchPane()),
                 (QStringList{QStringLiteral("apple"), QStringLiteral("apricot")}));

        chooseFromContextMenu(tileNamed(searchPane(), QStringLiteral("apple")),
                              QStringLiteral("删除"));

        QCOMPARE(tileTexts(searchPane()), QStringList{QStringLiteral("apricot")});
        QCOMPARE(storedNames(*f, 1), QStringList{QStringLiteral("apricot")});
        QCOMPARE(tileTexts(categoryPane(0)), QStringList{QStringLiteral("apricot")});
        // Still 1: the second deletion finds no item left to take off the count. Lowered again, it
        // would read 0 with "apricot" still there.
        QCOMPARE(title(0), QStringLiteral("常用软件 {1}"));
    }

    // A slot finds its row by its name ("bottomButton2"): its item, found by a search, keeps
    // that name, and the slot keeps its item across a restart.
    void aSlotsItemKeepsItsName()
    {
        addItem(*f, QStringLiteral("bottomButton2"), Cid::Slots, QStringLiteral("/opt/slot"));
        MyWindow* w = f->startShown();
        QVERIFY(w);
        search(w, QStringLiteral("bottom"));
        QCOMPARE(searchPane()->tileCount(), 1);
        myQLabel* result = searchPane()->tiles().value(0);
        QVERIFY(result);
        QCOMPARE(result->sub.cid, Cid::Slots);

        // rename() returns false because the dialog does not open for a slot's item; a notice
        // appears instead.
        QVERIFY(!rename(w, result, QStringLiteral("my tool")));

        // made() comes first because the dialog is created on demand and may not exist after a
        // refusal.
        QVERIFY(!w->child_window.made() || !w->child_window->isVisible());
        const auto* notice = w->findChild<QLabel*>(QStringLiteral("dropNotice"));
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->text(), notices::slotItemKeepsItsName());
        QCOMPARE(storedNames(*f, Cid::Slots), QStringList{QStringLiteral("bottomButton2")});
        // A restart gives a new window, so w is taken again and the button looked up in it.
        w = f->restart();
        w->findChild<MyButton*>(QStringLiteral("bottomButton2"))->click();
        QCOMPARE(f->shell.launched, QStringList{QStringLiteral("/opt/slot")});
    }

    // A rename shows on every tile made for the item, whichever of them was used: its
    // category's or fixed page's tile and its search result. Tiles made later, and panes read
    // later, show the new name too.
    void renameReachesEveryTileOfTheItem_data()
    {
        QTest::addColumn<Home>("home");
        QTest::addColumn<bool>("throughSearch");
        QTest::addColumn<bool>("menuUsedBefore");
        QTest::newRow("search tile, category open") << Home::CategoryOpen << true << false;
        QTest::newRow("search tile, category never opened")
            << Home::CategoryNeverOpened << true << false;
        QTest::newRow("search tile, category opened and closed")
            << Home::CategoryOpenedAndClosed << true << false;
        QTest::newRow("search tile, category tile not made yet")
            << Home::CategoryTileFarDown << true << false;
        QTest::newRow("search tile, category row not made yet")
            << Home::CategoryRowUnmade << true << false;
        QTest::newRow("search tile, item of a fixed page") << Home::FixedPage << true << false;
        QTest::newRow("category tile, menu never opened") << Home::CategoryOpen << false << false;
        QTest::newRow("category tile, menu cancelled before")
            << Home::CategoryOpen << false << true;
        QTest::newRow("fixed page tile") << Home::FixedPage << false << false;
    }
    void renameReachesEveryTileOfTheItem()
    {
        QFETCH(Home, home);
        QFETCH(bool, throughSearch);
        QFETCH(bool, menuUsedBefore);
        int cid = 1;
        if (home == Home::FixedPage)
            cid = Cid::fixedPage(0);
        if (home == Home::CategoryRowUnmade) {
            // cid keeps the ID of the last category inserted, "c60", whose row stands at the very
            // bottom of the page.
            for (int i = 5; i <= 60; ++i)
                cid = int(f->db().InsertTableLine(QStringLiteral("c%1").arg(i)));
        }
        QStringList before;
        // 80 fillers at four to a row fill rows 0 to 19, so "apple" has index 80 and stands in row
        // 20, column 0, below what the view shows on opening.
        if (home == Home::CategoryTileFarDown) {
            for (int i = 0; i < 80; ++i) {
                before.append(QStringLiteral("filler%1").arg(i));
                addItem(*f, before.last(), cid);
            }
        }
        addItem(*f, QStringLiteral("apple"), cid);
        addItem(*f, QStringLiteral("apricot"), cid);
        addItem(*f, QStringLiteral("apple pie"), 2); // found by the same search, not renamed
        MyWindow* w = f->startShown();
        QVERIFY(w);
        if (home == Home::CategoryOpen || home == Home::CategoryTileFarDown)
            clickMarker(0);
        if (home == Home::CategoryOpenedAndClosed) {
            clickMarker(0);
            clickMarker(0);
        }
        // Done even when the rename goes through the item's own tile, so that a search tile exists
        // that has to follow.
        search(w, QStringLiteral("ap"));
        myQLabel* used = throughSearch ? tileNamed(searchPane(), QStringLiteral("apple"))
                         : home == Home::FixedPage
                             ? tileNamed(fixedPane(0), QStringLiteral("apple"))
                             : tileNamed(categoryPane(0), QStringLiteral("apple"));
        QVERIFY(used);
        // No pane exists for an unmade row, hence null until makeAllRows() below.
        line_next* homePane = home == Home::FixedPage           ? fixedPane(0)
                              : home == Home::CategoryRowUnmade ? nullptr
                                                                : categoryPane(0);
        if (home == Home::CategoryRowUnmade)
            QVERIFY(!need::arr_line.isEmpty() && need::arr_line.last()->ID != cid);
        // This and the checks around it prove that the case is really set up. They ask
        // madeTiles(), since tiles() would make the very tiles that should be missing.
        if (home == Home::CategoryNeverOpened)
            QVERIFY(homePane->madeTiles().isEmpty());
        if (home == Home::CategoryTileFarDown) {
            QVERIFY(!homePane->madeTiles().isEmpty());
            for (myQLabel* tile : homePane->madeTiles())
                QVERIFY(tile->text() != QStringLiteral("apple"));
        }
        if (menuUsedBefore)
            chooseFromContextMenu(used, QStringLiteral("取消"));

        QVERIFY(rename(w, used, QStringLiteral("pear")));

        QCOMPARE(used->text(), QStringLiteral("pear"));
        // The renamed item keeps its place: still after the fillers and before "apricot".
        const QStringList stored =
            before + QStringList{QStringLiteral("pear"), QStringLiteral("apricot")};
        QCOMPARE(storedNames(*f, cid), stored);
        QCOMPARE(tileTexts(searchPane()),
                 (QStringList{QStringLiteral("pear"), QStringLiteral("apricot"),
                              QStringLiteral("apple pie")}));
        if (home == Home::CategoryRowUnmade) {
            // Makes the row only now, after the rename, so its pane has to come up with the new
            // name by itself. need::arr_next runs parallel to need::arr_line, so its last entry is
            // the pane of "c60".
            w->makeAllRows();
            QCOMPARE(need::arr_line.last()->ID, qint64(cid));
            homePane = need::arr_next.last();
        }
        // The list covers tiles not made before, which must come out with the new name.
        QCOMPARE(tileTexts(homePane), stored);
        QCOMPARE(tileTexts(categoryPane(1)), QStringList{QStringLiteral("apple pie")});
        // A rename must not change the count: 82 for the category with fillers, 2 for the others.
        if (home != Home::FixedPage)
            QCOMPARE(homePane->header->title(),
                     headerTitle(home == Home::CategoryRowUnmade ? QStringLiteral("c60")
                                                                 : QStringLiteral("常用软件"),
                                 int(stored.size())));
    }

    void namesShowAsPlainText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("bold tags") << QStringLiteral("<b>x</b>");
        // Read as rich text, this would show a lone ampersand between the letters.
        QTest::newRow("entity") << QStringLiteral("a &amp; b");
        QTest::newRow("line break tag") << QStringLiteral("a<br>b");
    }
    void namesShowAsPlainText()
    {
        QFETCH(QString, name);
        addItem(*f, name, 1);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(0);
        myQLabel* tile = categoryPane(0)->tiles().value(0);
        QVERIFY(tile);
        QCOMPARE(tile->text(), name);
        // text() gives back the string as set, whatever the format, so only the format shows that
        // tags are not interpreted.
        QCOMPARE(tile->textFormat(), Qt::PlainText);
        // A rename keeps it plain too.
        QVERIFY(rename(w, tile, QStringLiteral("<i>y</i>")));
        QCOMPARE(tile->text(), QStringLiteral("<i>y</i>"));
        QCOMPARE(tile->textFormat(), Qt::PlainText);
    }

    // A name cut short on its tile shows whole as the tile's tooltip, as plain text; a name
    // that fits needs none. A rename to a longer or shorter name follows.
    void shortenedNameShowsWholeAsTooltip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("fits") << QStringLiteral("tool") << false;
        QTest::newRow("long Latin name") << QStringLiteral("A rather long program name") << true;
        QTest::newRow("long Chinese name") << QStringLiteral("非常长的应用程序名称测试") << true;
        QTest::newRow("markup and entities stay text")
            << QStringLiteral("<b>bold</b> &amp; <i>tags</i> in a title") << true;
        // HTML folds runs of blanks and drops leading ones, so a name passed on as rich text has
        // to protect them.
        QTest::newRow("blanks kept") << QStringLiteral("  two  blanks  in a long name") << true;
    }
    void shortenedNameShowsWholeAsTooltip()
    {
        QFETCH(QString, name);
        QFETCH(bool, shortened);
        addItem(*f, name, 1);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(0);
        myQLabel* tile = categoryPane(0)->tiles().value(0);
        QVERIFY(tile);
        QCOMPARE(tile->text() != name, shortened);

        // Sends the help event directly instead of waiting for the pointer to rest, and returns
        // nullopt for no tooltip, which is not the same as an empty one.
        auto shownTooltip = [tile]() -> std::optional<QString> {
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, tile->rect().center(),
                            tile->mapToGlobal(tile->rect().center()));
            QApplication::sendEvent(tile, &help);
            if (!QToolTip::isVisible())
                return std::nullopt;
            // What the tooltip's label draws: its text read as it reads it.
            QTextDocument document;
            // Follows the tooltip's own choice between rich and plain text. A name with bold tags
            // passed on unescaped would lose them here and fail the comparison; an escaped one
            // comes back whole.
            if (Qt::mightBeRichText(QToolTip::text()))
                document.setHtml(QToolTip::text());
            else
                document.setPlainText(QToolTip::text());
            return document.toPlainText();
        };
        QCOMPARE(shownTooltip(), shortened ? std::optional<QString>(name) : std::nullopt);

        // Renamed: a short name drops the tooltip, a long one brings the whole name.
        const QString other =
            shortened ? QStringLiteral("ok") : name + QStringLiteral(" with a much longer name");
        // The same tile is asked again, so the tooltip has to follow the rename and not stay as
        // first set.
        QVERIFY(rename(w, tile, other));
        QCOMPARE(shownTooltip(), shortened ? std::nullopt : std::optional<QString>(other));
        QToolTip::hideText();
    }

    void pictureShowsForUnusualIconPaths_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("ordinary name") << QStringLiteral("tool");
        QTest::newRow("apostrophe") << QStringLiteral("Bob's tool");
        QTest::newRow("quote and parenthesis") << QStringLiteral("close') paren");
        QTest::newRow("semicolon and brace") << QStringLiteral("semi;} brace");
#ifndef Q_OS_WIN
        // Characters no Windows file name has.
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
        QTest::newRow("backslash") << QStringLiteral("back\\slash");
#endif
        // Pasted unescaped into the quoted url of a style sheet, this name would close the string
        // and add rules of its own, turning the background red; the white pixels checked below
        // rule that out.
        QTest::newRow("injected rule")
            << QStringLiteral("x');background-color:rgb(255,0,0);}QLabel{color:rgb(255,0,0);"
                              "background-image:url('none");
    }
    void pictureShowsForUnusualIconPaths()
    {
        QFETCH(QString, fileName);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QVERIFY(dropTextAcceptedOnDrop(header(0), f->pathOfNewFile(fileName)));
        const QList<Item> stored = f->db().SelectTableLineNext(1);
        QCOMPARE(stored.size(), 1);
        // The icon must have been saved as a real file; otherwise a missing picture would say
        // nothing about how the tile handles the path.
        QVERIFY2(QFileInfo::exists(stored.first().icon), qPrintable(stored.first().icon));
        clickMarker(0);
        myQLabel* tile = categoryPane(0)->tiles().value(0);
        QVERIFY(tile);
        // The pixel positions below rest on this size: a 48-pixel picture centred in 72 leaves 12
        // on each side, so it covers x from 12 to 59.
        QCOMPARE(tile->size(), QSize(72, 72));

        const QImage shot = tile->grab().toImage();

        // The 48 x 48 picture stands at the top centre; the captured icon fills its middle.
        QCOMPARE(QColor(shot.pixel(36, 24)), QColor(f->shell.iconColour));
        // Pixel (36, 24) is the picture's centre; (22, 10) lies 10 pixels in from its left and top
        // edges, so an icon drawn much smaller or shifted would miss it.
        QCOMPARE(QColor(shot.pixel(22, 10)), QColor(f->shell.iconColour));
        // Beside the picture the tile keeps its white background: no rule got in.
        QCOMPARE(QColor(shot.pixel(5, 30)), QColor(Qt::white));
        // x = 66 lies right of the picture, which ends at 59, as x = 5 lies left of its start at
        // 12.
        QCOMPARE(QColor(shot.pixel(66, 30)), QColor(Qt::white));
    }
};

QTEST_MAIN(TestItemTile)
#include "tst_itemtile.moc"
