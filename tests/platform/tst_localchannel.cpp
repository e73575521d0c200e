// Tests platform/localchannel_*.cpp, the channel between starts on one data folder: what the
// serving end hears of what a client sends (Qt's QLocalSocket as the client, so both ends are
// shown to speak what Qt speaks), what a client is told when nobody serves, and what a server
// leaves behind.
#include "platform/localchannel.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

constexpr int TimeoutMs = 10000;

// A name for a server of this test alone.
QString serverName(const QTemporaryDir& dir)
{
#ifdef Q_OS_WIN
    return QStringLiteral("ondrel-test-") + QFileInfo(dir.path()).fileName();
#else
    return dir.filePath(QStringLiteral("s"));
#endif
}

// Sends `parts` one after another over Qt's own client, each handed to the system before the
// next, then closes unless `keepOpen`.
std::unique_ptr<QLocalSocket> sendParts(const QString& name, const QList<QByteArray>& parts,
                                        bool keepOpen = false)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(name);
    if (!socket->waitForConnected(TimeoutMs))
        return nullptr;
    for (const QByteArray& part : parts) {
        socket->write(part);
        socket->waitForBytesWritten(TimeoutMs);
        // Each part is read apart from the next where the server reads as soon as it can.
        QCoreApplication::processEvents();
    }
    if (!keepOpen) {
        socket->disconnectFromServer();
        if (socket->state() != QLocalSocket::UnconnectedState)
            socket->waitForDisconnected(TimeoutMs);
    }
    return socket;
}

// A server run by a thread of its own, as a running launcher serves from its own process: a
// Windows pipe under Wine takes nothing written to it until its server reads, so a server on
// the thread that writes would never hear.
class Served
{
public:
    explicit Served(const QString& name)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this, name] {
                m_server = new platform::LocalServer;
                m_listening = m_server->listen(name);
                m_errorString = m_server->errorString();
            },
            Qt::BlockingQueuedConnection);
        // Delivered here, in the test's thread.
        QObject::connect(m_server, &platform::LocalServer::lineReceived, &m_receiver,
                         [this](const QByteArray& line) { m_lines.append(line); });
    }
    ~Served()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;

    bool listening() const { return m_listening; }
    const QString& errorString() const { return m_errorString; }
    // The lines heard so far.
    const QList<QByteArray>& lines() const { return m_lines; }

private:
    QThread m_thread;
    QObject m_context;
    QObject m_receiver;
    platform::LocalServer* m_server = nullptr;
    bool m_listening = false;
    QString m_errorString;
    QList<QByteArray> m_lines;
};

} // namespace

class TestLocalChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first whole line of each connection is heard; whatever else is dropped unheard.
    void serverHearsOneLinePerConnection_data()
    {
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::addColumn<QList<QByteArray>>("heard");
        const QByteArray atTheLimit(platform::LocalServer::MaxLine, 'a');
        QTest::newRow("one line") << QList<QByteArray>{"raise\n"} << QList<QByteArray>{"raise"};
        QTest::newRow("a line with a token")
            << QList<QByteArray>{"show kwin-1\n"} << QList<QByteArray>{"show kwin-1"};
        QTest::newRow("a line in pieces")
            << QList<QByteArray>{"ra", "ise t", "oken\n"} << QList<QByteArray>{"raise token"};
        QTest::newRow("only the first line")
            << QList<QByteArray>{"raise\nshow\n"} << QList<QByteArray>{"raise"};
        QTest::newRow("an empty line") << QList<QByteArray>{"\n"} << QList<QByteArray>{""};
        QTest::newRow("a line at the limit")
            << QList<QByteArray>{atTheLimit + '\n'} << QList<QByteArray>{atTheLimit};
        QTest::newRow("a line past the limit")
            << QList<QByteArray>{atTheLimit + "a\n"} << QList<QByteArray>{};
        QTest::newRow("a long line in pieces")
            << QList<QByteArray>{atTheLimit, QByteArray(600, 'b'), "\n"} << QList<QByteArray>{};
        QTest::newRow("closed before the line ends")
            << QList<QByteArray>{"raise"} << QList<QByteArray>{};
        QTest::newRow("closed without a word") << QList<QByteArray>{} << QList<QByteArray>{};
    }
    void serverHearsOneLinePerConnection()
    {
        QFETCH(QList<QByteArray>, parts);
        QFETCH(QList<QByteArray>, heard);
        QTemporaryDir dir;
        Served server(serverName(dir));
        QVERIFY2(server.listening(), qPrintable(server.errorString()));

        QVERIFY(sendParts(serverName(dir), parts));
        // A connection after it is heard once whatever came before it was read.
        QVERIFY(sendParts(serverName(dir), {"end\n"}));

        QTRY_VERIFY_WITH_TIMEOUT(!server.lines().isEmpty() && server.lines().last() == "end",
                                 TimeoutMs);
        QCOMPARE(server.lines(), heard + QList<QByteArray>{"end"});
    }

    // A client that sends too much is cut off, not left waiting.
    void serverDropsAConnectionThatSendsTooMuch()
    {
        QTemporaryDir dir;
        Served server(serverName(dir));
        QVERIFY(server.listening());
        std::unique_ptr<QLocalSocket> client =
            sendParts(serverName(dir), {QByteArray(platform::LocalServer::MaxLine + 1, 'a')}, true);
        QVERIFY(client);
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), QLocalSocket::UnconnectedState, TimeoutMs);
    }

    // Our own client reaches Qt's server and ours alike, and what it sends arrives whole.
    void clientSendsALine()
    {
        QTemporaryDir dir;
        Served server(serverName(dir));
        QVERIFY(server.listening());
        platform::LocalClient client;
        QVERIFY2(client.connectTo(serverName(dir), TimeoutMs), qPrintable(client.errorString()));
        QCOMPARE(client.failure(), platform::LocalClient::Failure::None);
        QVERIFY(client.send("toggle abc\n", TimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(server.lines(), QList<QByteArray>{"toggle abc"}, TimeoutMs);
    }

    // What a start is told when nobody serves the name: nothing there, or a leftover that
    // refuses (a killed launcher's socket, or a file that is no socket at all).
    void clientToldWhyNobodyServes_data()
    {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<platform::LocalClient::Failure>("failure");
        QTest::newRow("nothing there")
            << QStringLiteral("none") << platform::LocalClient::Failure::NotFound;
#ifdef Q_OS_UNIX
        QTest::newRow("a killed launcher's socket")
            << QStringLiteral("socket") << platform::LocalClient::Failure::Refused;
        QTest::newRow("a plain file")
            << QStringLiteral("file") << platform::LocalClient::Failure::Refused;
#endif
    }
    void clientToldWhyNobodyServes()
    {
        QFETCH(QString, leftover);
        QFETCH(platform::LocalClient::Failure, failure);
        QTemporaryDir dir;
        const QString name = serverName(dir);
#ifdef Q_OS_UNIX
        if (leftover == QLatin1String("socket")) {
            // Bound and never served, as the file of a launcher that was killed answers.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(name).constData(),
                     sizeof address.sun_path);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        } else if (leftover == QLatin1String("file")) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
#endif
        platform::LocalClient client;
        QVERIFY(!client.connectTo(name, TimeoutMs));
        QCOMPARE(client.failure(), failure);
        QVERIFY(!client.errorString().isEmpty());
        QVERIFY(!client.send("raise\n", TimeoutMs));
    }

#ifdef Q_OS_UNIX
    // A second server on a name in use is told so; the first keeps it, and once a leftover is
    // removed the name can be served again. (A named pipe has many instances: on Windows a
    // second server is not told.)
    void nameInUse()
    {
        QTemporaryDir dir;
        auto first = std::make_unique<platform::LocalServer>();
        QVERIFY(first->listen(serverName(dir)));
        platform::LocalServer second;
        QVERIFY(!second.listen(serverName(dir)));
        QCOMPARE(second.failure(), platform::LocalServer::Failure::AddressInUse);
        QVERIFY(!second.errorString().isEmpty());

        first.reset();
        platform::LocalServer third;
        QVERIFY2(third.listen(serverName(dir)), qPrintable(third.errorString()));
    }

    // The socket file is this user's alone, and a server that ends removes its own file but
    // never one that took its place.
    void socketFileIsOwnAndRemovedByItsOwner()
    {
        QTemporaryDir dir;
        const QString name = serverName(dir);
        const QByteArray path = QFile::encodeName(name);
        auto first = std::make_unique<platform::LocalServer>();
        QVERIFY(first->listen(name));
        struct stat made;
        QCOMPARE(::stat(path.constData(), &made), 0);
        QVERIFY(S_ISSOCK(made.st_mode));
        QCOMPARE(made.st_mode & 0777, mode_t(0600));

        // Taken for a leftover by a later launcher, which serves the name itself.
        platform::LocalServer::remove(name);
        platform::LocalServer replacement;
        QVERIFY(replacement.listen(name));
        first.reset();
        QVERIFY(QFile::exists(name));
        QSignalSpy lines(&replacement, &platform::LocalServer::lineReceived);
        QVERIFY(sendParts(name, {"raise\n"}));
        QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 1, TimeoutMs);

        auto last = std::make_unique<platform::LocalServer>();
        platform::LocalServer::remove(name);
        QVERIFY(last->listen(name));
        last.reset();
        QVERIFY(!QFile::exists(name));
    }
#endif
};

QTEST_GUILESS_MAIN(TestLocalChannel)
#include "tst_localchannel.moc"
