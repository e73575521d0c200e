// Tests app/globalkeychoice.cpp, dialogs/fkey.cpp and the main window's showing and hiding
// from outside (app/mywindow.cpp): the global key chosen, stored and held through a key of the
// test's own (fakeglobalkey.h), its dialog, and what --show, --toggle and the key do to the
// window.
#include "app/globalkeychoice.h"
#include "app/mywindow.h"
#include "app/need.h"
#include "dbfiles.h"
#include "dialogs/fkey.h"
#include "fakeglobalkey.h"
#include "storage/launchoptionsstore.h"
#include "storage/mysqlite.h"
#include "uihelpers.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using Outcome = platform::GlobalKey::Outcome;

namespace {

const QKeySequence DefaultKey(Qt::CTRL | Qt::ALT | Qt::Key_Space);

// The rows named "globalShortcut", as stored.
QStringList keyRows(MySqlite& db)
{
    QStringList found;
    for (const ConfigRow& row : db.SelectTableconfig()) {
        if (row.RadioName == u"globalShortcut"_s)
            found.append(row.checked.toString());
    }
    return found;
}

// A window with a global key of the test's own, started as the launcher starts it.
struct KeyedWindow
{
    explicit KeyedWindow(WindowFixture& f, bool supported = true,
                         const QList<QKeySequence>& takenElsewhere = {})
    {
        auto owned = std::make_unique<FakeGlobalKey>(supported);
        key = owned.get();
        key->takenElsewhere = takenElsewhere;
        choice = std::make_unique<GlobalKeyChoice>(std::move(owned), f.db(), need::options);
        startLine = choice->start();
        window = f.startShown();
        if (window)
            window->setGlobalKey(choice.get());
    }

    FakeGlobalKey* key = nullptr;
    std::unique_ptr<GlobalKeyChoice> choice;
    QString startLine;
    MyWindow* window = nullptr;
};

} // namespace

class TestGlobalKey : public QObject
{
    Q_OBJECT

    // Another program's window, which has the focus while the launcher is called up.
    std::unique_ptr<QWidget> m_other;
    bool focusElsewhere()
    {
        if (!m_other) {
            m_other = std::make_unique<QWidget>();
            m_other->setGeometry(600, 400, 100, 100);
        }
        m_other->show();
        m_other->activateWindow();
        return QTest::qWaitForWindowActive(m_other.get());
    }

private Q_SLOTS:
    void cleanup() { m_other.reset(); }
    // The key a start takes: the default without a row, none for an empty row (turned off),
    // the stored one otherwise; only a key that is lost is told on standard error. Nothing is
    // written at start.
    void startTakesTheStoredKey_data()
    {
        QTest::addColumn<QString>("row"); // the stored text; "-": no row
        QTest::addColumn<bool>("takenElsewhere");
        QTest::addColumn<QKeySequence>("asked"); // also the key chosen, unless "chosen" says
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("told");   // a part of the start's line; empty: none
        QTest::addColumn<QString>("chosen"); // the key chosen when not the one asked
        QTest::newRow("no row: the default")
            << u"-"_s << false << DefaultKey << int(Outcome::Held) << QString() << QString();
        QTest::newRow("no row, and another program holds the default")
            << u"-"_s << true << DefaultKey << int(Outcome::TakenByAnother)
            << u"Ctrl+Alt+Space is already taken by another program"_s << QString();
        QTest::newRow("an empty row: turned off")
            << QString() << true << QKeySequence() << int(Outcome::Off) << QString() << QString();
        QTest::newRow("a key of the user's")
            << u"Meta+F12"_s << false << QKeySequence(Qt::META | Qt::Key_F12) << int(Outcome::Held)
            << QString() << QString();
        QTest::newRow("a key of the user's that another program holds")
            << u"Shift+Alt+K"_s << true << QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_K)
            << int(Outcome::TakenByAnother) << u"Alt+Shift+K is already taken"_s << QString();
        QTest::newRow("a plain letter written by hand is never grabbed")
            << u"A"_s << false << QKeySequence() << int(Outcome::NotAKey) << u"cannot be used"_s
            << u"A"_s;
    }
    void startTakesTheStoredKey()
    {
        QFETCH(QString, row);
        QFETCH(bool, takenElsewhere);
        QFETCH(QKeySequence, asked);
        QFETCH(int, outcome);
        QFETCH(QString, told);
        QFETCH(QString, chosen);
        WindowFixture f;
        if (row != u"-"_s)
            launchoptionsstore::storeChoice(f.db(), u"globalShortcut"_s, row, need::options);
        const QByteArray before = dbfiles::checksum(f.path(u"line.db"_s));

        KeyedWindow k(f, true, takenElsewhere ? QList<QKeySequence>{asked} : QList<QKeySequence>{});

        QCOMPARE(k.key->asked, QList<QKeySequence>{asked});
        QCOMPARE(int(k.choice->outcome()), outcome);
        QCOMPARE(k.choice->key(), chosen.isEmpty() ? asked : QKeySequence(chosen));
        if (told.isEmpty())
            QCOMPARE(k.startLine, QString());
        else
            QVERIFY2(k.startLine.contains(told), qPrintable(k.startLine));
        QCOMPARE(dbfiles::checksum(f.path(u"line.db"_s)), before);
    }

    // A desktop that lets no program take a key (offscreen here) says nothing at start: only a
    // Wayland session, where users look for the key, is told what to do instead.
    void noKeyAnywhereIsNotToldOffscreen()
    {
        WindowFixture f;
        KeyedWindow k(f, false);
        QCOMPARE(k.choice->outcome(), Outcome::NotAvailable);
        QCOMPARE(k.startLine, QString());
    }

    // The dialog's confirm: a key that can be taken is held and stored (and taken by the next
    // start); one that another program holds is not stored, the key before is held again and
    // the dialog stays open saying why; turned off, nothing is held and the row says so.
    void confirmTriesAndStoresTheKey_data()
    {
        QTest::addColumn<QKeySequence>("typed"); // empty: the switch turned off
        QTest::addColumn<bool>("takenElsewhere");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QKeySequence>("held");
        QTest::addColumn<int>("refused"); // the outcome the dialog stays open with; -1: closed
        QTest::newRow("another key")
            << QKeySequence(Qt::CTRL | Qt::Key_F9) << false << QStringList{u"Ctrl+F9"_s}
            << QKeySequence(Qt::CTRL | Qt::Key_F9) << -1;
        QTest::newRow("a function key alone")
            << QKeySequence(Qt::Key_F10) << false << QStringList{u"F10"_s}
            << QKeySequence(Qt::Key_F10) << -1;
        QTest::newRow("a key another program holds")
            << QKeySequence(Qt::CTRL | Qt::Key_F9) << true << QStringList() << DefaultKey
            << int(Outcome::TakenByAnother);
        QTest::newRow("a plain letter, which would stop the typing of it everywhere")
            << QKeySequence(Qt::Key_Q) << false << QStringList() << DefaultKey
            << int(Outcome::NotAKey);
        QTest::newRow("shift and a letter") << QKeySequence(Qt::SHIFT | Qt::Key_Q) << false
                                            << QStringList() << DefaultKey << int(Outcome::NotAKey);
        QTest::newRow("turned off")
            << QKeySequence() << false << QStringList{QString()} << QKeySequence() << -1;
    }
    void confirmTriesAndStoresTheKey()
    {
        QFETCH(QKeySequence, typed);
        QFETCH(bool, takenElsewhere);
        QFETCH(QStringList, rows);
        QFETCH(QKeySequence, held);
        QFETCH(int, refused);
        WindowFixture f;
        KeyedWindow k(f, true, takenElsewhere ? QList<QKeySequence>{typed} : QList<QKeySequence>{});
        QVERIFY(k.window);

        ui::chooseFromMainMenu(k.window, u"全局快捷键…"_s);
        Fkey* dialog = k.window->fkey;
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->keyEdit->keySequence(), DefaultKey);
        QVERIFY(dialog->keyOn->isChecked());
        QCOMPARE(dialog->keyStatus->text(), Fkey::outcomeText(Outcome::Held, false));
        if (typed.isEmpty()) {
            dialog->keyOn->click();
            QVERIFY(!dialog->keyEdit->isEnabled());
        } else {
            dialog->keyEdit->clear();
            const QKeyCombination combination = typed[0];
            QTest::keyClick(dialog->keyEdit, combination.key(), combination.keyboardModifiers());
            QTRY_COMPARE(dialog->keyEdit->keySequence(), typed);
        }
        QTest::mouseClick(dialog->Button_confirm, Qt::LeftButton);

        QCOMPARE(k.key->held, held);
        QCOMPARE(keyRows(f.db()), rows);
        QCOMPARE(dialog->isVisible(), refused >= 0);
        if (refused >= 0) {
            QCOMPARE(dialog->keyStatus->text(), Fkey::outcomeText(Outcome(refused), false));
            return;
        }
        // The next start takes what was stored.
        k.window = nullptr;
        f.window.reset();
        need::teardown();
        need::setup(f.dir.path());
        KeyedWindow next(f);
        QCOMPARE(next.key->asked, QList<QKeySequence>{held});
    }

    // Confirmed unchanged, or cancelled, nothing is written; a key that was lost at start is
    // tried again on a confirm of the same key (the other program may have let it go).
    void unchangedOrCancelledWritesNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("confirmed unchanged") << false;
        QTest::newRow("cancelled after typing another key") << true;
    }
    void unchangedOrCancelledWritesNothing()
    {
        QFETCH(bool, cancel);
        WindowFixture f;
        KeyedWindow k(f, true, {DefaultKey});
        QVERIFY(k.window);
        QCOMPARE(k.choice->outcome(), Outcome::TakenByAnother);
        const QByteArray before = dbfiles::checksum(f.path(u"line.db"_s));
        ui::chooseFromMainMenu(k.window, u"全局快捷键…"_s);
        Fkey* dialog = k.window->fkey;
        QCOMPARE(dialog->keyStatus->text(), Fkey::outcomeText(Outcome::TakenByAnother, false));
        k.key->takenElsewhere.clear();
        if (cancel) {
            dialog->keyEdit->clear();
            QTest::keyClick(dialog->keyEdit, Qt::Key_F8, Qt::AltModifier);
            QTest::mouseClick(dialog->Button_cancel, Qt::LeftButton);
            QCOMPARE(k.key->asked.size(), 1);
        } else {
            QTest::mouseClick(dialog->Button_confirm, Qt::LeftButton);
            QCOMPARE(k.key->held, DefaultKey);
        }
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dbfiles::checksum(f.path(u"line.db"_s)), before);
    }

    // A desktop that answers later (the portal under Wayland): the key is the user's choice
    // while it is asked for, stored at once; the dialog says it waits, then shows the
    // desktop's answer, with the name of the key the desktop bound.
    void desktopAnswersLater_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("boundName");
        QTest::newRow("bound as asked") << int(Outcome::Held) << QString();
        QTest::newRow("bound to a key the desktop chose") << int(Outcome::Held) << u"Super+D"_s;
        QTest::newRow("declined") << int(Outcome::Refused) << QString();
    }
    void desktopAnswersLater()
    {
        QFETCH(int, answer);
        QFETCH(QString, boundName);
        WindowFixture f;
        auto owned = std::make_unique<FakeGlobalKey>();
        FakeGlobalKey* key = owned.get();
        key->answersLater = true;
        key->boundName = boundName;
        GlobalKeyChoice choice(std::move(owned), f.db(), need::options);
        QCOMPARE(choice.start(), QString());
        QCOMPARE(choice.outcome(), Outcome::Pending);
        MyWindow* window = f.startShown();
        QVERIFY(window);
        window->setGlobalKey(&choice);

        ui::chooseFromMainMenu(window, u"全局快捷键…"_s);
        Fkey* dialog = window->fkey;
        const QString waiting = Fkey::outcomeText(Outcome::Pending, false);
        QCOMPARE(dialog->keyStatus->text(), waiting);
        key->settle(Outcome(answer));
        QCOMPARE(choice.outcome(), Outcome(answer));
        const QString told = Fkey::outcomeText(Outcome(answer), false, boundName);
        QCOMPARE(dialog->keyStatus->text(), told);
        if (!boundName.isEmpty())
            QVERIFY(told.contains(boundName));

        const QKeySequence typed(Qt::CTRL | Qt::Key_F9);
        dialog->keyEdit->clear();
        QTest::keyClick(dialog->keyEdit, Qt::Key_F9, Qt::ControlModifier);
        QTest::mouseClick(dialog->Button_confirm, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->keyStatus->text(), waiting);
        QCOMPARE(keyRows(f.db()), QStringList{u"Ctrl+F9"_s});
        key->settle(Outcome::Refused);
        QCOMPARE(dialog->keyStatus->text(), Fkey::outcomeText(Outcome::Refused, false));
        // Refused, it stays the user's choice: the next start asks for it again.
        QCOMPARE(keyRows(f.db()), QStringList{u"Ctrl+F9"_s});
        QCOMPARE(choice.key(), typed);
    }

    // Where no program may take a key, the dialog says so (under Wayland it names the command
    // for the desktop's own shortcut settings) and has no key to change; the key can still be
    // turned off, which is stored, and the next start asks for none.
    void dialogWhereNoKeyCanBeTaken()
    {
        WindowFixture f;
        KeyedWindow k(f, false);
        QVERIFY(k.window);
        ui::chooseFromMainMenu(k.window, u"全局快捷键…"_s);
        Fkey* dialog = k.window->fkey;
        QVERIFY(!dialog->keyEdit->isEnabled());
        QCOMPARE(dialog->keyStatus->text(), u"此系统不支持全局快捷键。"_s);
        QVERIFY(Fkey::outcomeText(Outcome::NotAvailable, true).contains(u"ondrel --toggle"_s));
        QTest::mouseClick(dialog->Button_confirm, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(keyRows(f.db()).isEmpty());

        ui::chooseFromMainMenu(k.window, u"全局快捷键…"_s);
        QVERIFY(dialog->keyOn->isEnabled());
        dialog->keyOn->click();
        QVERIFY(!dialog->keyEdit->isEnabled());
        QTest::mouseClick(dialog->Button_confirm, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(keyRows(f.db()), QStringList{QString()});
        QCOMPARE(k.choice->key(), QKeySequence());
    }

    // --toggle and the global key hide the window in use and show it otherwise: in front,
    // active, with the focus in the search box; a minimised window comes back. Over a child
    // window open on it, they leave both in view.
    void toggleHidesTheActiveWindowAndShowsOtherwise_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("--toggle") << u"command"_s;
        QTest::newRow("the global key") << u"key"_s;
    }
    void toggleHidesTheActiveWindowAndShowsOtherwise()
    {
        QFETCH(QString, how);
        WindowFixture f;
        KeyedWindow k(f);
        MyWindow* w = k.window;
        QVERIFY(w);
        const auto toggle = [&] {
            if (how == u"key"_s)
                k.key->press();
            else
                w->toggleLauncher();
        };
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));

        toggle();
        QVERIFY(!w->isVisible());
        QVERIFY(focusElsewhere());
        toggle();
        QVERIFY(w->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_COMPARE(QApplication::focusWidget(), w->lineEdit1);

        // In view but another window in use: shown, not hidden.
        QVERIFY(focusElsewhere());
        QVERIFY(w->isVisible());
        toggle();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(w->isVisible());

        w->showMinimized();
        QTRY_VERIFY(w->isMinimized());
        toggle();
        QTRY_VERIFY(!w->isMinimized());
        QVERIFY(w->isVisible());

        ui::chooseFromMainMenu(w, u"关于"_s);
        QVERIFY(w->fabout->isVisible());
        toggle();
        QVERIFY(w->isVisible());
        QVERIFY(w->fabout->isVisible());
    }

    // --show never hides: shown from hidden, and shown again when already in use.
    void showNeverHides()
    {
        WindowFixture f;
        MyWindow* w = f.startShown();
        QVERIFY(w);
        w->hide();
        QVERIFY(focusElsewhere());
        w->showLauncher();
        QVERIFY(w->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_COMPARE(QApplication::focusWidget(), w->lineEdit1);
        w->showLauncher();
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(TestGlobalKey)
#include "tst_globalkey.moc"
