// Tests dialogs/fabout.cpp, dialogs/fsupport.cpp, their base dialogs/childwindow.cpp, winmove.cpp.
#include "dialogs/winmove.h"
#include "uihelpers.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

void pressOn(QWidget* target, Qt::MouseButton button)
{
    ui::sendMouse(target, QEvent::MouseButtonPress, target->mapToGlobal(QPoint(3, 3)), button,
                  button);
}

// The transient parent a window had when it was shown: a Wayland compositor places a window
// once, when it is mapped, so a parent set later does not centre it.
class TransientAtShow : public QObject
{
public:
    explicit TransientAtShow(QWidget* window) { window->installEventFilter(this); }
    QWindow* parent = nullptr;
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            shown = true;
            const QWindow* window = static_cast<QWidget*>(watched)->windowHandle();
            parent = window ? window->transientParent() : nullptr;
        }
        return false;
    }
};

const QString About = u"关于"_s;
const QString Support = u"赞助开发"_s;

// The window that main menu entry `entry` opens.
ChildWindow* openedBy(MyWindow* w, const QString& entry)
{
    if (entry == About)
        return w->fabout;
    return w->fsupport;
}

// A part of the About or support window, by the name the tables give it.
QWidget* partOf(ChildWindow* child, const QString& part)
{
    if (part == u"window"_s)
        return child;
    if (part == u"background"_s)
        return child->centralWidget();
    if (part == u"text box"_s)
        return static_cast<Fabout*>(child)->textEdit_about->viewport();
    return child->findChild<QWidget*>(part);
}

const struct
{
    const char* name;
    Qt::MouseButton button;
} Buttons[] = {{"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};

} // namespace

// The About and support windows: opened from the main menu, centred over the main window,
// closed by any mouse press on them.
class TestAboutSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerBuiltInImages(); }

    void windowSettings_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("title");
        QTest::newRow("about") << u"关于"_s << QSize(244, 189) << u"关于"_s;
        QTest::newRow("support") << u"赞助开发"_s << QSize(152, 152) << u"赞助开发"_s;
    }
    void windowSettings()
    {
        QFETCH(QString, entry);
        QFETCH(QSize, size);
        QFETCH(QString, title);
        WindowFixture f;
        MyWindow* w = f.start();
        QWidget* child = openedBy(w, entry);
        QVERIFY(child->isHidden());
        QVERIFY(!child->parent());
        QCOMPARE(child->windowTitle(), title);
        QCOMPARE(child->windowType(), Qt::Tool);
        QVERIFY(child->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(child->windowModality(), Qt::ApplicationModal);
        QVERIFY(qAbs(child->windowOpacity() - 0.95) < 0.005);

        QVERIFY(ui::showAt(w, {173, 41}));
        ui::chooseFromMainMenu(w, entry);
        QVERIFY(child->isVisible());
        QCOMPARE(child->size(), size);
        QCOMPARE(child->pos(), ui::centredOver(w, size));
    }

    // Presses on the labels reach the window itself; the text box's viewport has a filter of
    // its own. Any button closes.
    void pressCloses_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        const struct
        {
            const char* name;
            QString entry;
            QStringList targets;
        } windows[] = {
            {"About",
             About,
             {u"label"_s, u"label_2"_s, u"label_about3"_s, u"background"_s, u"text box"_s}},
            {"support", Support, {u"window"_s}}};
        for (const auto& window : windows) {
            for (const QString& target : window.targets) {
                for (const auto& b : Buttons)
                    QTest::addRow("%s, %s press on %s", window.name, b.name, qPrintable(target))
                        << window.entry << target << b.button;
            }
        }
    }
    void pressCloses()
    {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        ui::chooseFromMainMenu(w, entry);
        ChildWindow* child = openedBy(w, entry);
        QVERIFY(child->isVisible());
        QWidget* receiver = partOf(child, target);
        QVERIFY(receiver);
        QVERIFY(receiver->isVisible());
        pressOn(receiver, button);
        QVERIFY(!child->isVisible());
        QVERIFY(w->isVisible());
    }

    // The text box is the program's text, not the user's: a middle press does not paste the
    // X11 selection into it, a right press opens no edit menu (the window closes under it),
    // and typing changes nothing. Presses come through the window, as the window system
    // delivers them; Qt sends the context menu request after the right press.
    void textBoxTakesNoEdits_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("middle press") << Qt::MiddleButton;
        QTest::newRow("right press") << Qt::RightButton;
        QTest::newRow("left press") << Qt::LeftButton;
    }
    void textBoxTakesNoEdits()
    {
        QFETCH(Qt::MouseButton, button);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        ui::chooseFromMainMenu(w, u"关于"_s);
        Fabout* about = w->fabout;
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QTextEdit* box = about->textEdit_about;
        const QString text = box->toHtml();
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection())
            clipboard->setText(u"pasted"_s, QClipboard::Selection);
        clipboard->setText(u"pasted"_s);

        ui::MenuWatcher menus;
        const QPoint at = box->viewport()->mapTo(about, box->viewport()->rect().center());
        QTest::mouseClick(about->windowHandle(), button, {}, at);

        QVERIFY(!about->isVisible());
        QCOMPARE(menus.shown, 0);
        QVERIFY(!QApplication::activePopupWidget());
        // Opened again, it shows the same text, whatever is typed into it.
        ui::chooseFromMainMenu(w, u"关于"_s);
        QVERIFY(about->isVisible());
        QCOMPARE(box->toHtml(), text);
        QTest::keyClicks(box, u"typed"_s);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->toHtml(), text);
    }

    // Escape closes each of the two windows, as a press does; other keys leave them open.
    void escapeCloses_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        for (const QString& entry : {About, Support}) {
            const QByteArray name = entry == About ? "about" : "support";
            QTest::addRow("%s, Escape", name.constData()) << entry << int(Qt::Key_Escape) << true;
            QTest::addRow("%s, Return", name.constData()) << entry << int(Qt::Key_Return) << false;
            QTest::addRow("%s, a letter", name.constData()) << entry << int(Qt::Key_A) << false;
        }
    }
    void escapeCloses()
    {
        QFETCH(QString, entry);
        QFETCH(int, key);
        QFETCH(bool, closes);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        ui::chooseFromMainMenu(w, entry);
        // The About window's keys arrive at its text box, which must pass Escape on.
        QWidget* receiver =
            entry == About ? static_cast<QWidget*>(w->fabout->textEdit_about) : w->fsupport;
        QVERIFY(receiver->isVisible());

        QTest::keyClick(receiver, Qt::Key(key));

        QCOMPARE(receiver->window()->isVisible(), !closes);
        QVERIFY(w->isVisible());
    }

    // Other mouse events leave the windows open.
    void onlyPressesClose_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("movedOver");
        QTest::addColumn<QString>("releasedOn");
        QTest::newRow("about") << About << u"text box"_s << u"label"_s;
        QTest::newRow("support") << Support << u"window"_s << u"window"_s;
    }
    void onlyPressesClose()
    {
        QFETCH(QString, entry);
        QFETCH(QString, movedOver);
        QFETCH(QString, releasedOn);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        ui::chooseFromMainMenu(w, entry);
        ChildWindow* child = openedBy(w, entry);
        QWidget* moved = partOf(child, movedOver);
        const QPoint at = moved->mapToGlobal(QPoint(4, 4));
        ui::sendMouse(moved, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        ui::sendMouse(partOf(child, releasedOn), QEvent::MouseButtonRelease, at, Qt::LeftButton,
                      Qt::NoButton);
        QVERIFY(child->isVisible());
    }

    // The two dialogs share the base of About and support but close only through their
    // buttons: a press on them, of any button, leaves them open.
    void pressLeavesTheDialogsOpen_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<Qt::MouseButton>("button");
        for (const auto& b : Buttons) {
            QTest::addRow("name entry, %s press", b.name) << u"新增栏目"_s << b.button;
            QTest::addRow("settings, %s press", b.name) << u"settings"_s << b.button;
        }
    }
    void pressLeavesTheDialogsOpen()
    {
        QFETCH(QString, opener);
        QFETCH(Qt::MouseButton, button);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        ChildWindow* dialog = nullptr;
        if (opener == u"settings"_s) {
            QTest::mouseClick(w->pushButton2, Qt::LeftButton);
            dialog = w->fset;
        } else {
            ui::chooseFromMainMenu(w, opener);
            dialog = w->child_window;
        }
        QVERIFY(dialog->isVisible());
        pressOn(dialog, button);
        pressOn(dialog->centralWidget(), button);
        QVERIFY(dialog->isVisible());
    }

    // Opened again after the main window moved: centred over its new place, same content.
    void reopenedCentredOverTheMovedWindow_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QPoint>("movedTo");
        QTest::newRow("about, moved right and down") << u"关于"_s << QPoint(401, 233);
        QTest::newRow("about, moved to the corner") << u"关于"_s << QPoint(0, 0);
        QTest::newRow("about, moved partly off screen") << u"关于"_s << QPoint(-57, -31);
        QTest::newRow("support, moved right and down") << u"赞助开发"_s << QPoint(401, 233);
        QTest::newRow("support, moved partly off screen") << u"赞助开发"_s << QPoint(-57, -31);
    }
    void reopenedCentredOverTheMovedWindow()
    {
        QFETCH(QString, entry);
        QFETCH(QPoint, movedTo);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        QWidget* child = openedBy(w, entry);
        ui::chooseFromMainMenu(w, entry);
        const QPoint first = child->pos();
        const QString text = w->fabout->textEdit_about->toHtml();
        pressOn(child, Qt::LeftButton);
        QVERIFY(!child->isVisible());

        w->move(movedTo);
        QCOMPARE(w->pos(), movedTo);
        ui::chooseFromMainMenu(w, entry);
        QVERIFY(child->isVisible());
        const QPoint expected(movedTo.x() + (300 - child->width()) / 2,
                              movedTo.y() + (500 - child->height()) / 2);
        QCOMPARE(child->pos(), expected);
        QCOMPARE(child->pos() - first, movedTo - QPoint(100, 50));
        QCOMPARE(w->fabout->textEdit_about->toHtml(), text);
    }

    // The centring divides toward zero, also when the child is the larger window.
    // Every child window is transient for the main window by the time it is shown, whichever
    // way it is opened: where the compositor places windows, that is what centres it.
    void childWindowsAreTransientForTheMainWindow_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("About from the main menu") << u"关于"_s;
        QTest::newRow("support from the main menu") << u"赞助开发"_s;
        QTest::newRow("name entry from the main menu") << u"新增栏目"_s;
        QTest::newRow("settings from the bottom bar") << u"settings"_s;
    }
    void childWindowsAreTransientForTheMainWindow()
    {
        QFETCH(QString, opener);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {120, 60}));
        const QHash<QString, QWidget*> children{{u"关于"_s, w->fabout},
                                                {u"赞助开发"_s, w->fsupport},
                                                {u"新增栏目"_s, w->child_window},
                                                {u"settings"_s, w->fset}};
        QWidget* child = children.value(opener);
        TransientAtShow seen(child);
        if (opener == u"settings"_s)
            QTest::mouseClick(w->pushButton2, Qt::LeftButton);
        else
            ui::chooseFromMainMenu(w, opener);
        QVERIFY(seen.shown);
        QVERIFY(w->windowHandle());
        QCOMPARE(seen.parent, w->windowHandle());
        // Still a window of its own, not a child widget, and still centred where a client may
        // place its windows.
        QVERIFY(!child->parent());
        QCOMPARE(child->pos(), ui::centredOver(w, child->size()));
    }

    // Before the main window has a window of its own there is nothing to attach to; once it
    // has, attaching works whether the child was shown before or not.
    void attachingWaitsForTheMainWindow()
    {
        QWidget mainWindow;
        QWidget childWindow(nullptr, Qt::Tool);
        attachTo(&childWindow, &mainWindow);
        QVERIFY(!childWindow.windowHandle() || !childWindow.windowHandle()->transientParent());
        QVERIFY(ui::showAt(&mainWindow, {10, 10}));
        attachTo(&childWindow, &mainWindow);
        QVERIFY(childWindow.windowHandle());
        QCOMPARE(childWindow.windowHandle()->transientParent(), mainWindow.windowHandle());
        QVERIFY(childWindow.isHidden());
    }

    void centringRoundsTowardZero_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("child");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("even differences")
            << QRect(100, 50, 300, 500) << QSize(100, 100) << QPoint(200, 250);
        QTest::newRow("odd differences drop the half")
            << QRect(100, 50, 300, 500) << QSize(241, 158) << QPoint(129, 221);
        QTest::newRow("child larger, odd: toward zero, not down")
            << QRect(100, 50, 100, 100) << QSize(201, 103) << QPoint(50, 49);
        QTest::newRow("negative main position")
            << QRect(-75, -20, 300, 500) << QSize(244, 189) << QPoint(-47, 135);
    }
    void centringRoundsTowardZero()
    {
        QFETCH(QRect, main);
        QFETCH(QSize, child);
        QFETCH(QPoint, expected);
        QWidget mainWindow;
        mainWindow.setGeometry(main);
        QWidget childWindow;
        childWindow.resize(child);
        QCOMPARE(mainWindow.geometry(), main);
        centreOver(&childWindow, &mainWindow);
        QCOMPARE(childWindow.pos(), expected);
    }
};

QTEST_MAIN(TestAboutSupport)
#include "tst_aboutsupport.moc"
