// Tests platform/session.cpp and platform/session_posix.cpp: whether a start can show its window.
#include "platform/session.h"
#include "tests/support/envoverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A local stream socket bound at `path` (in the abstract namespace when `abstract`): listening,
// as a running display server's, or bound and closed again, the file a crashed one leaves.
class LocalSocket
{
public:
    // The path has to fit in sun_path, with one byte less to spare when a leading null marks an
    // abstract name. A failed call does not throw; it is kept in m_ok, so the caller has to ask
    // ok() before relying on the socket.
    LocalSocket(const QByteArray& path, bool listens, bool abstract = false)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        char* at = address.sun_path;
        if (abstract)
            *at++ = '\0';
        std::memcpy(at, path.constData(), std::size_t(path.size()));
        // The length counts the exact bytes, because in an abstract name every byte within the
        // length belongs to the name, trailing zeros included. For a path, the zeroed rest of the
        // address ends the string.
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) +
                                      std::size_t(path.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        // Nobody accepts connections here: a client's connect succeeds as soon as it fits in the
        // backlog, and that is enough to pass for a running server.
        if (m_ok && listens)
            m_ok = ::listen(m_fd, 4) == 0;
        // Closing does not remove the file that bind made, so a later connect finds it and is
        // refused. m_ok keeps the result of bind. An abstract name vanishes with its socket, so a
        // dead server can only be shown with a path.
        if (!listens && m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    // Only the descriptor is released. The socket file stays until the temporary folder around it
    // is removed.
    ~LocalSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;
    bool ok() const { return m_ok; }

private:
    int m_fd = -1;
    bool m_ok = false;
};

} // namespace

// Whether a start can show its window: the Qt platform it asks for and the display servers that
// answer on their sockets, told apart from what is missing before Qt would abort.
class TestSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before missingDisplay() and then runs that once per row. The values of a
    // row must follow the order and the exact types of the columns, and QFETCH finds them by
    // column name.
    void missingDisplay_data()
    {
        // In `waylandDisplay`, `runtimeDir` and `expected`, %R stands for a runtime folder that
        // holds a live compositor's socket wayland-live and a dead one's wayland-gone, %S for
        // one that holds a live wayland-0, the default name; the X folder holds a live X1, a
        // dead X2, and X3 only in the abstract namespace. An empty `expected` means a window
        // can be shown.
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<QString>("x11Display");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("runtimeDir");
        QTest::addColumn<bool>("socketGiven");
        QTest::addColumn<QStringList>("expected");

        const QStringList canShow;
        QTest::newRow("offscreen needs no display") << u"offscreen"_s << QString() << QString()
                                                    << QString() << QString() << false << canShow;
        QTest::newRow("wayland with a compositor on the named socket")
            << u"wayland"_s << QString() << QString() << u"wayland-live"_s << u"%R"_s << false
            << canShow;
        // The runtime folder is left empty on purpose: an absolute path must be used as it stands,
        // not joined to a folder.
        QTest::newRow("wayland with the socket given as a path")
            << u"wayland"_s << QString() << QString() << u"%R/wayland-live"_s << QString() << false
            << canShow;
        QTest::newRow("wayland with a connection handed over")
            << u"wayland"_s << QString() << QString() << QString() << QString() << true << canShow;
        // X1 is alive, yet the answer is still a message, since only wayland was asked for. The
        // live X server shows up as the advice to use xcb instead.
        QTest::newRow("wayland and no compositor on the default socket")
            << u"wayland"_s << QString() << u":1"_s << QString() << u"%R"_s << false
            << QStringList{u"QT_QPA_PLATFORM=wayland: no Wayland compositor listens on "
                           "%R/wayland-0"_s,
                           u"with QT_QPA_PLATFORM=xcb"_s};
        // The file wayland-gone exists, so looking for the file is not enough; only a connection
        // tells that nobody listens.
        QTest::newRow("wayland and a socket whose compositor has gone")
            << u"wayland"_s << QString() << QString() << u"wayland-gone"_s << u"%R"_s << false
            << QStringList{u"no Wayland compositor listens on %R/wayland-gone"_s};
        // A bare socket name means nothing without the folder, so the reason to report is the
        // unset variable and not the socket.
        QTest::newRow("wayland without a runtime folder")
            << u"wayland"_s << QString() << QString() << u"wayland-live"_s << QString() << false
            << QStringList{u"XDG_RUNTIME_DIR is not set"_s};
        QTest::newRow("wayland-egl counts as wayland")
            << u"wayland-egl"_s << QString() << QString() << u"wayland-gone"_s << u"%R"_s << false
            << QStringList{u"no Wayland compositor listens on %R/wayland-gone"_s};
        QTest::newRow("a list falls back to a live X server")
            << u"wayland;xcb"_s << QString() << u":1"_s << u"wayland-gone"_s << u"%R"_s << false
            << canShow;
        // The first part spans the semicolon between the two reasons, which pins their order to
        // that of the platform list.
        QTest::newRow("a list with neither names both")
            << u"wayland;xcb"_s << QString() << QString() << u"wayland-gone"_s << u"%R"_s << false
            << QStringList{u"wayland-gone; DISPLAY is not set"_s, u"xvfb-run -a ondrel"_s};
        QTest::newRow("nothing at all")
            << QString() << QString() << QString() << QString() << QString() << false
            << QStringList{u"(DISPLAY is not set)"_s, u"xvfb-run -a ondrel"_s};
        QTest::newRow("a live X server")
            << QString() << QString() << u":1"_s << QString() << QString() << false << canShow;
        // "unix:1.0" is host unix, display 1, screen 0, so it must lead to the same X1 socket as
        // ":1".
        QTest::newRow("a live X server named with its screen and the unix host")
            << QString() << QString() << u"unix:1.0"_s << QString() << QString() << false
            << canShow;
        // No file X3 exists in the folder, so a check that only tries the path would wrongly
        // report this server as missing.
        QTest::newRow("an X server on the abstract socket only")
            << u"xcb"_s << QString() << u":3"_s << QString() << QString() << false << canShow;
        QTest::newRow("an X display whose server has gone")
            << QString() << QString() << u":2"_s << QString() << QString() << false
            << QStringList{u"no X server listens on DISPLAY=:2"_s};
        QTest::newRow("an X display nobody ever served")
            << u"xcb"_s << QString() << u":9"_s << QString() << QString() << false
            << QStringList{u"no X server listens on DISPLAY=:9"_s};
        // A host other than unix is reached over the network, so no local socket is looked for and
        // no message is given.
        QTest::newRow("a remote X display is left to Qt")
            << QString() << QString() << u"localhost:10.0"_s << QString() << QString() << false
            << canShow;
        QTest::newRow("a DISPLAY that names no display")
            << QString() << QString() << u"garbage"_s << QString() << QString() << false
            << QStringList{u"DISPLAY=garbage names no display"_s};
        QTest::newRow("a Wayland session takes Wayland first")
            << QString() << u"wayland"_s << QString() << u"wayland-live"_s << u"%R"_s << false
            << canShow;
        QTest::newRow("a Wayland session falls back to X11")
            << QString() << u"wayland"_s << u":1"_s << u"wayland-gone"_s << u"%R"_s << false
            << canShow;
        // The session type says tty, so it is the set WAYLAND_DISPLAY that brings Wayland into
        // play here.
        QTest::newRow("WAYLAND_DISPLAY alone takes Wayland first")
            << QString() << u"tty"_s << QString() << u"wayland-live"_s << u"%R"_s << false
            << canShow;
        QTest::newRow("WAYLAND_DISPLAY alone falls back to X11")
            << QString() << QString() << u":1"_s << u"wayland-gone"_s << u"%R"_s << false
            << canShow;
        QTest::newRow("WAYLAND_DISPLAY alone with neither names both")
            << QString() << QString() << QString() << u"wayland-gone"_s << u"%R"_s << false
            << QStringList{u"(no Wayland compositor listens on %R/wayland-gone; DISPLAY is not "
                           "set)"_s};
        // Neither the session type nor WAYLAND_DISPLAY speaks for Wayland, so X11 alone is tried
        // and fails. The live wayland-0 in %S then only changes the advice, which names the
        // command that would work.
        QTest::newRow("X11 by default with a compositor on the default socket points to it")
            << QString() << u"tty"_s << QString() << QString() << u"%S"_s << false
            << QStringList{u"(DISPLAY is not set)"_s, u"QT_QPA_PLATFORM=wayland ondrel"_s};
    }
    void missingDisplay()
    {
        QFETCH(QString, platform);
        QFETCH(QString, sessionType);
        QFETCH(QString, x11Display);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, runtimeDir);
        QFETCH(bool, socketGiven);
        QFETCH(QStringList, expected);

        // Declared before the sockets, so that these folders are destroyed after them. The default
        // name wayland-0 gets a folder of its own because other rows need it to be missing from
        // %R.
        QTemporaryDir runtime, defaultRuntime, x11;
        QVERIFY(runtime.isValid() && defaultRuntime.isValid() && x11.isValid());
        const QString R = runtime.path();
        const QString S = defaultRuntime.path();
        const QString X = x11.path();
        // LocalSocket can be neither copied nor moved, so the vector holds pointers. It also keeps
        // the listeners alive until the row is done.
        std::vector<std::unique_ptr<LocalSocket>> sockets;
        const auto add = [&](const QString& path, bool listens, bool abstract = false) {
            sockets.push_back(
                std::make_unique<LocalSocket>(QFile::encodeName(path), listens, abstract));
            return sockets.back()->ok();
        };
        QVERIFY(add(R + u"/wayland-live"_s, true));
        QVERIFY(add(R + u"/wayland-gone"_s, false));
        QVERIFY(add(S + u"/wayland-0"_s, true));
        QVERIFY(add(X + u"/X1"_s, true));
        QVERIFY(add(X + u"/X2"_s, false));
        // The abstract name is the text of the full path. As the temporary folder's name is
        // unique, it cannot clash with a real display server's socket.
        QVERIFY(add(X + u"/X3"_s, true, true));

        // Takes its text by value because replace() changes the string in place. It serves the
        // inputs and the expected parts alike, so both name the same temporary folders.
        const auto fill = [&](QString text) {
            return text.replace(u"%R"_s, R).replace(u"%S"_s, S).replace(u"%X"_s, X);
        };
        platform::SessionEnvironment session;
        session.platform = platform;
        session.sessionType = sessionType;
        session.x11Display = x11Display;
        session.waylandDisplay = fill(waylandDisplay);
        session.runtimeDir = fill(runtimeDir);
        session.waylandSocketGiven = socketGiven;
        // Points the search at the test's own folder, so that an X server running on the machine
        // does not count.
        session.x11SocketDir = X;

        const QString line = platform::missingDisplay(session, u"ondrel"_s);
        if (expected.isEmpty()) {
            QVERIFY2(line.isEmpty(), qPrintable(line));
            return;
        }
        // The message has to stay on one line and begin with a fixed phrase; the parts of a row
        // are then looked for anywhere in it.
        QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
        QVERIFY2(line.startsWith(u"no display to show the window on ("_s), qPrintable(line));
        for (const QString& part : std::as_const(expected))
            QVERIFY2(line.contains(fill(part)), qPrintable(line + u" lacks "_s + fill(part)));
    }

    // Qt's own -platform option wins over QT_QPA_PLATFORM, as it does for Qt.
    void platformOptionWinsOverTheEnvironment_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::newRow("no option") << QStringList{u"ondrel"_s} << u"offscreen"_s;
        QTest::newRow("-platform")
            << QStringList{u"ondrel"_s, u"-platform"_s, u"wayland"_s} << u"wayland"_s;
        QTest::newRow("--platform")
            << QStringList{u"ondrel"_s, u"--platform"_s, u"xcb"_s} << u"xcb"_s;
        // With no value after it the option is passed over, and the environment's offscreen
        // stands.
        QTest::newRow("an option without its value")
            << QStringList{u"ondrel"_s, u"-platform"_s} << u"offscreen"_s;
        // The first argument is the program's name, so the search for the option has to begin at
        // the second one.
        QTest::newRow("the program's own name is no option")
            << QStringList{u"-platform"_s, u"xcb"_s} << u"offscreen"_s;
    }
    void platformOptionWinsOverTheEnvironment()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        // Rows that expect offscreen get it from here; the others show that the option replaces
        // it.
        EnvOverride qpa("QT_QPA_PLATFORM", "offscreen");
        QCOMPARE(platform::SessionEnvironment::current(arguments).platform, platform);
    }
};

// Runs without a GUI application, so the test itself needs no display. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
