// Tests app/mywindow.cpp and app/launchertray.cpp on the desktop: "开机启动" as the autostart file
// says, the tray icon and its menu, and "最小化到托盘". The offscreen platform has no tray;
// LauncherTray's seam says whether there is one.
#include "app/launchertray.h"
#include "dbfiles.h"
#include "envoverride.h"
#include "platform/autostart.h"
#include "storage/launchoptionsstore.h"
#include "uihelpers.h"
#include "windowfixture.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList visibleTexts(const QMenu* menu)
{
    QStringList texts;
    const QList<QAction*> actions = menu->actions();
    for (const QAction* action : actions) {
        if (action->isSeparator())
            texts.append(u"-"_s);
        else if (action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

QAction* entry(const QMenu* menu, const QString& text)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

const QLabel* visibleNotice(const MyWindow* w)
{
    const auto* notice = w->findChild<QLabel*>(u"dropNotice"_s);
    return notice && notice->isVisible() ? notice : nullptr;
}

std::optional<QVariant> storedChoice(MySqlite& db)
{
    return launchoptionsstore::readChoice(db.SelectTableconfig(), u"minimiseToTray");
}

// Counts the close events of the window it watches: the close button's way of ending.
class CloseWatcher : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestTray : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    std::unique_ptr<EnvOverride> configHome;

    QString autostartFile() const { return f->path(u"config/autostart/ondrel.desktop"_s); }

    // A window on a desktop with a tray or without.
    MyWindow* start(bool tray)
    {
        LauncherTray::setAvailableForTests(tray);
        MyWindow* w = f->start();
#ifdef Q_OS_WIN
        // Never the user's own Run key: a key of the test's own.
        w->autostart = platform::Autostart(
            w->autostart.program(), u"HKEY_CURRENT_USER\\Software\\OndrelTests\\Run-%1"_s.arg(
                                        QCoreApplication::applicationPid()));
#endif
        return ui::showAt(w, {120, 80}) ? w : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init()
    {
        f = std::make_unique<WindowFixture>();
        // The window's autostart folder, as the desktop's rules find it.
        configHome =
            std::make_unique<EnvOverride>("XDG_CONFIG_HOME", f->path(u"config"_s).toUtf8());
    }
    void cleanup()
    {
        f.reset();
        configHome.reset();
        LauncherTray::setAvailableForTests(std::nullopt);
    }

    // "开机启动" writes the file that starts this very program at login, and shows, each time
    // the menu opens, what the file says by then. Nothing of it goes into line.db.
    void autostartEntryShowsTheFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("fileStays");
        QTest::newRow("nothing changed") << u""_s << true << true;
        QTest::newRow("turned off from the menu") << u"menu"_s << false << false;
        QTest::newRow("removed in the desktop's startup settings") << u"remove"_s << false << false;
        QTest::newRow("hidden by the desktop") << u"hide"_s << false << true;
        QTest::newRow("rewritten for another program") << u"other"_s << false << true;
    }
    void autostartEntryShowsTheFile()
    {
#ifdef Q_OS_WIN
        QSKIP("the autostart file is the Linux form; tst_autostart tests the Run value");
#endif
        QFETCH(QString, change);
        QFETCH(bool, checked);
        QFETCH(bool, fileStays);
        const QByteArray before = dbfiles::checksum(f->path(u"line.db"_s));
        MyWindow* w = start(false);
        QVERIFY(w);
        QVERIFY(!w->autostartAction()->isChecked());
        ui::chooseFromMainMenu(w, u"开机启动"_s);
        QVERIFY(QFileInfo(autostartFile()).isFile());
        QVERIFY(w->autostartAction()->isChecked());
        QFile written(autostartFile());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(platform::autostartProgram(written.readAll()),
                 std::optional(QCoreApplication::applicationFilePath()));
        written.close();

        if (change == u"menu"_s) {
            ui::chooseFromMainMenu(w, u"开机启动"_s);
        } else if (change == u"remove"_s) {
            QVERIFY(QFile::remove(autostartFile()));
        } else if (change == u"hide"_s) {
            QVERIFY(written.open(QIODevice::Append));
            written.write("Hidden=true\n");
            written.close();
        } else if (change == u"other"_s) {
            QVERIFY(writeFile(autostartFile(), "[Desktop Entry]\nExec=/usr/bin/other\n"));
        }
        // The menu opened again, and dismissed.
        ui::chooseFromMainMenu(w, QString());
        QCOMPARE(w->autostartAction()->isChecked(), checked);
        QCOMPARE(QFileInfo::exists(autostartFile()), fileStays);
        QCOMPARE(dbfiles::checksum(f->path(u"line.db"_s)), before);
        QVERIFY(!visibleNotice(w));
    }

    void autostartThatCannotBeWrittenIsTold()
    {
#ifdef Q_OS_WIN
        QSKIP("the autostart file is the Linux form; tst_autostart tests the Run value");
#endif
        // A file where the autostart folder should be.
        QVERIFY(createFolder(f->path(u"config"_s)));
        QVERIFY(writeFile(f->path(u"config/autostart"_s)));
        MyWindow* w = start(false);
        QVERIFY(w);
        ui::chooseFromMainMenu(w, u"开机启动"_s);
        QVERIFY(!w->autostartAction()->isChecked());
        const QLabel* notice = visibleNotice(w);
        QVERIFY(notice);
        QVERIFY2(notice->text().contains(QDir::toNativeSeparators(f->path(u"config/autostart"_s))),
                 qPrintable(notice->text()));
    }

    // Without a tray nothing of it is offered, and minimise is the window's own.
    void noTrayNoTrayEntries()
    {
        MyWindow* w = start(false);
        QVERIFY(w);
        QVERIFY(!w->tray());
        QVERIFY(!w->minimiseToTrayAction());
        QVERIFY(!entry(w->popMenu, u"最小化到托盘"_s));
        QTest::mouseClick(w->pushButton_min, Qt::LeftButton);
        QVERIFY(w->isMinimized());
    }

    void trayMenu()
    {
#ifdef Q_OS_WIN
        QSKIP("the autostart file is the Linux form; tst_autostart tests the Run value");
#endif
        MyWindow* w = start(true);
        QVERIFY(w);
        LauncherTray* tray = w->tray();
        QVERIFY(tray);
        QVERIFY(tray->icon()->isVisible());
        QCOMPARE(tray->icon()->icon().pixmap(32).toImage(),
                 QIcon(u":/skn/images/logo.png"_s).pixmap(32).toImage());
        QCOMPARE(tray->icon()->contextMenu(), tray->menu());
        // The window's key dialog is connected: its entry shows and opens it.
        QCOMPARE(visibleTexts(tray->menu()),
                 (QStringList{u"显示/隐藏"_s, u"开机启动"_s, u"全局快捷键…"_s, u"-"_s, u"退出"_s}));
        tray->shortcutAction()->trigger();
        QTRY_VERIFY(w->fkey.made() && w->fkey->isVisible());
        w->fkey->close();
        // Without a handler the entry waits for one.
        int opened = 0;
        tray->setShortcutHandler([&opened] { ++opened; });
        tray->shortcutAction()->trigger();
        QCOMPARE(opened, 1);
        tray->setShortcutHandler({});
        QVERIFY(!tray->shortcutAction()->isVisible());
        QCOMPARE(visibleTexts(tray->menu()),
                 (QStringList{u"显示/隐藏"_s, u"开机启动"_s, u"-"_s, u"退出"_s}));

        // Its "开机启动" is the main menu's: the same file, the same truth.
        entry(tray->menu(), u"开机启动"_s)->trigger();
        QVERIFY(QFileInfo(autostartFile()).isFile());
        QVERIFY(w->autostartAction()->isChecked());
        QVERIFY(QFile::remove(autostartFile()));
        Q_EMIT tray->menu()->aboutToShow();
        QVERIFY(!tray->autostartAction()->isChecked());
        QVERIFY(!w->autostartAction()->isChecked());
    }

    // A click on the icon, or "显示/隐藏", hides a window in view and brings back any other:
    // raised, active, the search box focused.
    void trayTogglesTheWindow_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<bool>("shown");
        for (const bool byMenu : {false, true}) {
            const char* how = byMenu ? "menu entry" : "click";
            QTest::addRow("%s on a window in view", how) << u"shown"_s << byMenu << false;
            QTest::addRow("%s on a minimised window", how) << u"minimised"_s << byMenu << true;
            QTest::addRow("%s on a hidden window", how) << u"hidden"_s << byMenu << true;
        }
    }
    void trayTogglesTheWindow()
    {
        QFETCH(QString, state);
        QFETCH(bool, byMenu);
        QFETCH(bool, shown);
        MyWindow* w = start(true);
        QVERIFY(w);
        // Left with the focus elsewhere in the window.
        w->pushButton_pan2->setFocus();
        QCOMPARE(w->focusWidget(), w->pushButton_pan2);
        if (state == u"minimised"_s)
            w->showMinimized();
        else if (state == u"hidden"_s)
            w->hide();
        if (byMenu)
            entry(w->tray()->menu(), u"显示/隐藏"_s)->trigger();
        else
            Q_EMIT w->tray()->icon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(w->isVisible(), shown);
        if (shown) {
            QVERIFY(!w->isMinimized());
            // Activation is the window system's (the end-to-end tests see it under X11).
            QCOMPARE(w->focusWidget(), w->lineEdit1);
        }
    }

    // The other ways the icon is activated leave the window as it is.
    void otherActivationsDoNothing()
    {
        MyWindow* w = start(true);
        QVERIFY(w);
        for (const auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick})
            Q_EMIT w->tray()->icon()->activated(reason);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
    }

    // "最小化到托盘" makes minimise, from the button or after opening an item, hide the window
    // to the tray; off, or with the tray gone by then, the window minimises as always.
    void minimiseToTray_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("trayAtMinimise");
        QTest::addColumn<bool>("afterOpen");
        QTest::addColumn<bool>("hidden");
        for (const bool afterOpen : {false, true}) {
            const char* how = afterOpen ? "opening an item" : "minimise button";
            QTest::addRow("%s, off", how) << false << true << afterOpen << false;
            QTest::addRow("%s, on", how) << true << true << afterOpen << true;
            QTest::addRow("%s, on, tray gone", how) << true << false << afterOpen << false;
        }
    }
    void minimiseToTray()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, trayAtMinimise);
        QFETCH(bool, afterOpen);
        QFETCH(bool, hidden);
        f->db().InsertTableLineNext(u"tile"_s, Cid::FixedPage1, folderIcon(), ItemType::Folder,
                                    f->dir.path());
        MyWindow* w = start(true);
        QVERIFY(w);
        QVERIFY(!w->minimiseToTrayAction()->isChecked());
        if (chosen) {
            ui::chooseFromMainMenu(w, u"最小化到托盘"_s);
            QVERIFY(w->minimiseToTrayAction()->isChecked());
        }
        LauncherTray::setAvailableForTests(trayAtMinimise);
        if (afterOpen) {
            // Opened by a single click, then minimised.
            need::getSet = {true, false, false, true, false};
            QTest::mouseClick(w->pushButton_pan2, Qt::LeftButton);
            QTRY_VERIFY(!need::arr_other.value(0)->tiles().isEmpty());
            myQLabel* tile = need::arr_other.value(0)->tiles().first();
            QTRY_VERIFY(tile->isVisible());
            QTest::mouseClick(tile, Qt::LeftButton);
            QCOMPARE(f->shell.launched.size(), 1);
        } else {
            QTest::mouseClick(w->pushButton_min, Qt::LeftButton);
        }
        QCOMPARE(w->isVisible(), !hidden);
        QCOMPARE(w->isMinimized(), !hidden);
    }

    // A window hidden in the tray is no window closed: a child window closed meanwhile (the
    // about window here, the key dialog from the tray's menu in use) does not end the program.
    void aChildClosedWhileHiddenEndsNothing()
    {
        QApplication::setQuitOnLastWindowClosed(true);
        const auto restore = qScopeGuard([] { QApplication::setQuitOnLastWindowClosed(false); });
        MyWindow* w = start(true);
        QVERIFY(w);
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        ui::chooseFromMainMenu(w, u"关于"_s);
        QTRY_VERIFY(w->fabout->isVisible());
        ui::chooseFromMainMenu(w, u"最小化到托盘"_s);
        QTest::mouseClick(w->pushButton_min, Qt::LeftButton);
        QVERIFY(!w->isVisible());

        w->fabout->close();

        QVERIFY(!w->fabout->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(lastClosed.size(), 0);
    }

    // Hidden to a tray that then goes away, the window comes back minimised: never lost.
    void trayGoneWhileHidden()
    {
        MyWindow* w = start(true);
        QVERIFY(w);
        ui::chooseFromMainMenu(w, u"最小化到托盘"_s);
        QTest::mouseClick(w->pushButton_min, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        LauncherTray::setAvailableForTests(false);
        QTRY_VERIFY(w->isVisible());
        QVERIFY(w->isMinimized());
    }

    // The choice has its config row once chosen, and only then; the next start reads it.
    void minimiseToTrayIsStored()
    {
        const QString database = f->path(u"line.db"_s);
        const QByteArray untouched = dbfiles::checksum(database);
        MyWindow* w = start(true);
        QVERIFY(w);
        ui::chooseFromMainMenu(w, QString());
        QCOMPARE(dbfiles::checksum(database), untouched);
        QCOMPARE(storedChoice(f->db()), std::nullopt);

        ui::chooseFromMainMenu(w, u"最小化到托盘"_s);
        QCOMPARE(storedChoice(f->db()), std::optional(QVariant(1)));
        w = f->restart();
        QVERIFY(w->minimiseToTrayAction()->isChecked());
        QVERIFY(w->startsInTray());

        ui::chooseFromMainMenu(w, u"最小化到托盘"_s);
        QCOMPARE(storedChoice(f->db()), std::optional(QVariant(0)));
        w = f->restart();
        QVERIFY(!w->minimiseToTrayAction()->isChecked());
        QVERIFY(!w->startsInTray());
    }

    // "退出" ends the launcher as the close button does, in view or hidden in the tray.
    void quitFromTray_data()
    {
        QTest::addColumn<bool>("hiddenFirst");
        QTest::newRow("window in view") << false;
        QTest::newRow("window hidden to the tray") << true;
    }
    void quitFromTray()
    {
        QFETCH(bool, hiddenFirst);
        MyWindow* w = start(true);
        QVERIFY(w);
        if (hiddenFirst)
            Q_EMIT w->tray()->icon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(w->isVisible(), !hiddenFirst);
        CloseWatcher closes;
        w->installEventFilter(&closes);
        entry(w->tray()->menu(), u"退出"_s)->trigger();
        QVERIFY(!w->isVisible());
        QCOMPARE(closes.count, 1);
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
