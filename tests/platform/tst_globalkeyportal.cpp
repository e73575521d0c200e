// The global key under Wayland: the desktop portal's global shortcuts, against a portal of the
// test's own on a private session bus (the test runs under dbus-run-session).
#include "fakeportal.h"
#include "platform/globalkey_portal.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using platform::GlobalKey;
using platform::PortalKey;
using Outcome = GlobalKey::Outcome;
using namespace Qt::StringLiterals;

namespace {

const QKeySequence DefaultKey(Qt::CTRL | Qt::ALT | Qt::Key_Space);

// What became of a take that answered Pending.
Outcome settledOutcome(QSignalSpy& spy)
{
    if (spy.isEmpty() && !spy.wait(5000))
        return Outcome::Off;
    return spy.takeFirst().at(0).value<Outcome>();
}

} // namespace

class TestGlobalKeyPortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
    }

    void triggerSyntax_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("the default key") << DefaultKey << u"CTRL+ALT+space"_s;
        QTest::newRow("a letter, lower case as xkb names it")
            << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K) << u"CTRL+SHIFT+k"_s;
        QTest::newRow("the Windows key") << QKeySequence(Qt::META | Qt::Key_F5) << u"LOGO+F5"_s;
        QTest::newRow("a function key alone") << QKeySequence(Qt::Key_F12) << u"F12"_s;
        QTest::newRow("a digit") << QKeySequence(Qt::ALT | Qt::Key_1) << u"ALT+1"_s;
        QTest::newRow("a named key")
            << QKeySequence(Qt::CTRL | Qt::Key_PageUp) << u"CTRL+Page_Up"_s;
        QTest::newRow("a key without an xkb name here: no preferred trigger")
            << QKeySequence(Qt::CTRL | Qt::Key_Launch0) << QString();
        QTest::newRow("the first combination only")
            << QKeySequence(Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_B) << u"CTRL+a"_s;
    }
    void triggerSyntax()
    {
        QFETCH(QKeySequence, key);
        QFETCH(QString, trigger);
        QCOMPARE(PortalKey::triggerOf(key), trigger);
    }

    // A take answers Pending at once; the portal's answers decide what it settles as.
    void whatTheDesktopAnswers_data()
    {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<uint>("version");
        QTest::addColumn<int>("answer");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("supported");
        QTest::newRow("bound") << true << 1u << int(FakePortal::Answer::Bind) << Outcome::Held
                               << true;
        QTest::newRow("a later version of the interface")
            << true << 2u << int(FakePortal::Answer::Bind) << Outcome::Held << true;
        QTest::newRow("declined by the desktop's user")
            << true << 1u << int(FakePortal::Answer::Decline) << Outcome::Refused << true;
        QTest::newRow("answered without the shortcut")
            << true << 1u << int(FakePortal::Answer::BindNothing) << Outcome::Refused << true;
        QTest::newRow("the call fails")
            << true << 1u << int(FakePortal::Answer::FailTheCall) << Outcome::Refused << true;
        QTest::newRow("the bus name without the interface")
            << true << 0u << int(FakePortal::Answer::Bind) << Outcome::NotAvailable << false;
        QTest::newRow("no portal on the bus")
            << false << 1u << int(FakePortal::Answer::Bind) << Outcome::NotAvailable << false;
    }
    void whatTheDesktopAnswers()
    {
        QFETCH(bool, portal);
        QFETCH(uint, version);
        QFETCH(int, answer);
        QFETCH(Outcome, outcome);
        QFETCH(bool, supported);
        std::unique_ptr<FakePortal> fake;
        if (portal) {
            fake = std::make_unique<FakePortal>(version);
            QVERIFY(fake->serving());
            fake->answer = FakePortal::Answer(answer);
        }
        PortalKey key(QDBusConnection::sessionBus());
        QSignalSpy settled(&key, &GlobalKey::settled);
        QCOMPARE(key.take(DefaultKey), Outcome::Pending);
        QCOMPARE(settledOutcome(settled), outcome);
        QCOMPARE(key.supported(), supported);
        if (outcome == Outcome::Held) {
            QCOMPARE(fake->triggersAsked, QStringList{u"CTRL+ALT+space"_s});
            QCOMPARE(key.boundKeyName(), u"Ctrl+Alt+Space"_s);
        }
        if (!supported)
            QCOMPARE(key.take(DefaultKey), Outcome::NotAvailable);
        // The session of a refused bind is not left open.
        if (outcome == Outcome::Refused && answer != int(FakePortal::Answer::FailTheCall))
            QTRY_COMPARE(fake->sessionsClosed, fake->sessionsMade);
        QCOMPARE(settled.count(), 0);
    }

    // Only its own shortcut in its own session is a press of the key.
    void pressedForItsShortcutOnly()
    {
        FakePortal fake;
        PortalKey key(QDBusConnection::sessionBus());
        QSignalSpy settled(&key, &GlobalKey::settled);
        QSignalSpy pressed(&key, &GlobalKey::pressed);
        key.take(DefaultKey);
        QCOMPARE(settledOutcome(settled), Outcome::Held);
        fake.activate(u"another"_s);
        fake.activate(u"toggle"_s, u"/org/freedesktop/portal/desktop/session/x/other"_s);
        fake.activate();
        // The signals arrive in the order sent: the last one is the only press.
        QVERIFY(pressed.wait(5000));
        QCOMPARE(pressed.count(), 1);
    }

    // Another key is a new session, the old one closed; no key closes it and asks nothing.
    void anotherKeyOrNone()
    {
        FakePortal fake;
        PortalKey key(QDBusConnection::sessionBus());
        QSignalSpy settled(&key, &GlobalKey::settled);
        key.take(DefaultKey);
        QCOMPARE(settledOutcome(settled), Outcome::Held);
        QCOMPARE(key.take(QKeySequence(Qt::META | Qt::Key_F5)), Outcome::Pending);
        QCOMPARE(settledOutcome(settled), Outcome::Held);
        QCOMPARE(fake.triggersAsked, (QStringList{u"CTRL+ALT+space"_s, u"LOGO+F5"_s}));
        QCOMPARE(fake.sessionsMade.size(), 2);
        QTRY_COMPARE(fake.sessionsClosed, QStringList{fake.sessionsMade.first()});

        QCOMPARE(key.take({}), Outcome::Off);
        QTRY_COMPARE(fake.sessionsClosed, fake.sessionsMade);
        QSignalSpy pressed(&key, &GlobalKey::pressed);
        fake.activate();
        // A take answered at once settles nothing; a press of a closed session is none.
        QCOMPARE(key.take(DefaultKey), Outcome::Pending);
        QCOMPARE(settledOutcome(settled), Outcome::Held);
        QCOMPARE(pressed.count(), 0);
    }

    // A take made before the last one was answered replaces it: only the latest settles.
    void aTakeReplacesOneUnanswered()
    {
        FakePortal fake;
        PortalKey key(QDBusConnection::sessionBus());
        QSignalSpy settled(&key, &GlobalKey::settled);
        QCOMPARE(key.take(DefaultKey), Outcome::Pending);
        QCOMPARE(key.take(QKeySequence(Qt::CTRL | Qt::Key_F9)), Outcome::Pending);
        QCOMPARE(settledOutcome(settled), Outcome::Held);
        QCOMPARE(fake.triggersAsked, QStringList{u"CTRL+F9"_s});
        QCOMPARE(settled.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGlobalKeyPortal)
#include "tst_globalkeyportal.moc"
