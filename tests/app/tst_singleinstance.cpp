// Tests app/singleinstance.cpp and platform/instancename.cpp, which names each folder's server.
// One launcher per data folder, without a window: a later start on the same folder raises the
// first and ends with 0, a start on another folder is independent, and a launcher that was
// killed leaves nothing that keeps the next start from serving. Starts in other processes are
// the helper program (singleinstancehelper.cpp), which claims a folder as the launcher does.
#include "app/exclusiveuse.h"
#include "app/singleinstance.h"
#include "envoverride.h"
#include "platform/instancename.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#include <vector>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int ProcessTimeoutMs = 30000;

QString testProgram(const QString& name)
{
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name + suffix);
}

QString helperProgram()
{
    return testProgram(QStringLiteral("ondrel_singleinstance_helper"));
}

// A start of the helper on `folder`, with no activation token of its own unless given.
std::unique_ptr<QProcess> startHelper(const QString& folder, const QString& token = {},
                                      const QStringList& options = {})
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    if (!token.isEmpty())
        env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), token);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(helperProgram(), QStringList{folder} + options);
    return process;
}

// The next line the helper prints; empty when it ends or stays silent.
QString nextLine(QProcess& process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(ProcessTimeoutMs))
            return {};
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Ends a helper that serves `folder`, and removes the socket file its kill leaves behind.
void stop(QProcess& process, const QString& folder)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(ProcessTimeoutMs);
    }
    QLocalServer::removeServer(platform::instanceAddress(folder).server);
}

// A launcher's claim on a folder, served from a thread of its own as a running launcher serves
// it from its own process, so that a later start made here meets a peer that reads. (A Windows
// pipe under Wine holds nothing until it is read: a claim served by the thread that waits on
// the later start would never answer it.)
class ServedElsewhere
{
public:
    explicit ServedElsewhere(const QString& folder)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context, [this, folder] { m_instance = new SingleInstance(folder); },
            Qt::BlockingQueuedConnection);
        // Delivered here, in the test's thread.
        QObject::connect(m_instance, &SingleInstance::requested, &m_receiver,
                         [this](SingleInstance::Request request, const QString& token) {
                             m_requests.append(request);
                             m_tokens.append(token);
                         });
    }
    ~ServedElsewhere()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_instance; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    ServedElsewhere(const ServedElsewhere&) = delete;
    ServedElsewhere& operator=(const ServedElsewhere&) = delete;

    SingleInstance::Role role() const { return m_instance->role(); }
    QString name() const { return m_instance->name(); }
    // The requests received so far, and their tokens.
    const QList<SingleInstance::Request>& requests() const { return m_requests; }
    const QStringList& tokens() const { return m_tokens; }

private:
    QThread m_thread;
    QObject m_context;
    QObject m_receiver;
    SingleInstance* m_instance = nullptr;
    QList<SingleInstance::Request> m_requests;
    QStringList m_tokens;
};

#ifdef Q_OS_UNIX
// Another user (nobody's id) with a folder of its own and the squatter program
// (socketsquatter.cpp) where that user can run it. Only root can be another user.
class Stranger
{
public:
    static constexpr int Id = 65534;

    Stranger()
    {
        m_setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (::geteuid() != 0 || m_setpriv.isEmpty() || !m_dir.isValid())
            return;
        const QString squatter = m_dir.filePath(QStringLiteral("squatter"));
        const QByteArray own = QFile::encodeName(folder());
        m_ready = QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther) &&
                  QFile::copy(testProgram(QStringLiteral("ondrel_socket_squatter")), squatter) &&
                  QFile::setPermissions(squatter, QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther) &&
                  QDir().mkdir(folder()) && ::chown(own.constData(), Id, Id) == 0;
    }
    bool ready() const { return m_ready; }
    // A folder that only the other user may write.
    QString folder() const { return m_dir.filePath(QStringLiteral("own")); }

    // The squatter, run as the other user: "listen PATH" or "connect PATH".
    std::unique_ptr<QProcess> run(const QString& mode, const QString& path) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(m_setpriv,
                       {QStringLiteral("--reuid=%1").arg(Id), QStringLiteral("--regid=%1").arg(Id),
                        QStringLiteral("--clear-groups"),
                        m_dir.filePath(QStringLiteral("squatter")), mode, path});
        return process;
    }

private:
    QTemporaryDir m_dir;
    QString m_setpriv;
    bool m_ready = false;
};
#endif

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_token = std::make_unique<EnvOverride>("XDG_ACTIVATION_TOKEN", QByteArray()); }
    void cleanup() { m_token.reset(); }

    // The later start reaches the first however it names the folder, and passes on the
    // activation token it was started with (a Wayland compositor asks for it).
    void laterStartRaisesTheFirst_data()
    {
        QTest::addColumn<QString>("spelling"); // how the later start names the folder
        QTest::addColumn<QByteArray>("token"); // its XDG_ACTIVATION_TOKEN
        QTest::addColumn<QString>("received"); // the token the first one receives
        QTest::newRow("same path, no token") << QStringLiteral("same") << QByteArray() << QString();
        QTest::newRow("same path, a token")
            << QStringLiteral("same") << QByteArray("kwin-123_abc.4")
            << QStringLiteral("kwin-123_abc.4");
        QTest::newRow("a token with a blank is not passed on")
            << QStringLiteral("same") << QByteArray("a b") << QString();
        QTest::newRow("a token with a line end is not passed on")
            << QStringLiteral("same") << QByteArray("a\nraise b") << QString();
        QTest::newRow("path with a trailing slash and a dot-dot")
            << QStringLiteral("dotted") << QByteArray() << QString();
        QTest::newRow("path through a link") << QStringLiteral("link") << QByteArray() << QString();
        QTest::newRow("a folder deep enough for any name limit")
            << QStringLiteral("deep") << QByteArray() << QString();
    }
    void laterStartRaisesTheFirst()
    {
        QFETCH(QString, spelling);
        QFETCH(QByteArray, token);
        QFETCH(QString, received);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("data"));
        if (spelling == QLatin1String("deep")) {
            for (int i = 0; i < 12; ++i)
                folder += QStringLiteral("/a-rather-long-folder-name-%1").arg(i);
        }
        QVERIFY(QDir().mkpath(folder));
        QString later = folder;
        if (spelling == QLatin1String("dotted")) {
            later = folder + QStringLiteral("/../data/");
        } else if (spelling == QLatin1String("link")) {
#ifdef Q_OS_WIN
            QSKIP("QFile::link makes a shortcut file on Windows, not a link to a folder");
#endif
            later = dir.filePath(QStringLiteral("link"));
            if (!QFile::link(folder, later))
                QSKIP("this system makes no links here");
        }

        ServedElsewhere first(folder);
        QCOMPARE(first.role(), SingleInstance::Role::Primary);
        const EnvOverride tokenOfTheLaterStart("XDG_ACTIVATION_TOKEN", token);

        SingleInstance second(later);

        QCOMPARE(second.role(), SingleInstance::Role::Secondary);
        QCOMPARE(second.name(), first.name());
        QTRY_COMPARE_WITH_TIMEOUT(first.tokens().size(), 1, ProcessTimeoutMs);
        QCOMPARE(first.tokens().first(), received);
        QCOMPARE(first.requests().first(), SingleInstance::Request::Raise);
    }

    // --show and --toggle reach the running launcher as what they are, with the token; a
    // command it does not know (a newer launcher's) is ignored, and the next one still heard.
    void laterStartHandsOverItsRequest_data()
    {
        QTest::addColumn<SingleInstance::Request>("request");
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("show") << SingleInstance::Request::Show << QByteArray();
        QTest::newRow("toggle") << SingleInstance::Request::Toggle << QByteArray();
        QTest::newRow("toggle with a token")
            << SingleInstance::Request::Toggle << QByteArray("sway-7");
        QTest::newRow("show with a token") << SingleInstance::Request::Show << QByteArray("t");
    }
    void laterStartHandsOverItsRequest()
    {
        QFETCH(SingleInstance::Request, request);
        QFETCH(QByteArray, token);
        QTemporaryDir dir;
        ServedElsewhere first(dir.path());
        QCOMPARE(first.role(), SingleInstance::Role::Primary);
        {
            QLocalSocket stranger;
            stranger.connectToServer(first.name());
            QVERIFY(stranger.waitForConnected(ProcessTimeoutMs));
            stranger.write("hide\n");
            QVERIFY(stranger.waitForBytesWritten(ProcessTimeoutMs));
            stranger.disconnectFromServer();
        }
        const EnvOverride tokenOfTheLaterStart("XDG_ACTIVATION_TOKEN", token);

        SingleInstance later(dir.path(), request);

        QCOMPARE(later.role(), SingleInstance::Role::Secondary);
        QTRY_COMPARE_WITH_TIMEOUT(first.requests().size(), 1, ProcessTimeoutMs);
        QCOMPARE(first.requests().first(), request);
        QCOMPARE(first.tokens().first(), QString::fromLatin1(token));
    }

    // Another folder is served by its own launcher; a start on the first folder raises only
    // the first one.
    void otherFolderIsIndependent()
    {
        QTemporaryDir one, two;
        ServedElsewhere first(one.path());
        ServedElsewhere other(two.path());
        QCOMPARE(first.role(), SingleInstance::Role::Primary);
        QCOMPARE(other.role(), SingleInstance::Role::Primary);
        QVERIFY(first.name() != other.name());

        SingleInstance later(one.path());

        QCOMPARE(later.role(), SingleInstance::Role::Secondary);
        QTRY_COMPARE_WITH_TIMEOUT(first.tokens().size(), 1, ProcessTimeoutMs);
        QCOMPARE(other.tokens().size(), 0);
    }

    // A launcher that ended frees its folder for the next start.
    void endedLauncherFreesTheFolder()
    {
        QTemporaryDir dir;
        auto first = std::make_unique<SingleInstance>(dir.path());
        QCOMPARE(first->role(), SingleInstance::Role::Primary);
        first.reset();
        SingleInstance next(dir.path());
        QCOMPARE(next.role(), SingleInstance::Role::Primary);
    }

    // As the launcher does it, in processes: the later start ends with 0 and the first is
    // asked once.
    void laterProcessEndsWithZero()
    {
        QTemporaryDir dir;
        auto first = startHelper(dir.path());
        QCOMPARE(nextLine(*first), QStringLiteral("primary"));

        auto later = startHelper(dir.path(), QStringLiteral("token-1"));
        QVERIFY(later->waitForFinished(ProcessTimeoutMs));
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(nextLine(*later), QStringLiteral("secondary"));
        QCOMPARE(nextLine(*first), QStringLiteral("raised token-1"));

        auto toggle = startHelper(dir.path(), {}, {QStringLiteral("--toggle")});
        QVERIFY(toggle->waitForFinished(ProcessTimeoutMs));
        QCOMPARE(toggle->exitCode(), 0);
        QCOMPARE(nextLine(*first), QStringLiteral("toggled -"));
        stop(*first, dir.path());
    }

    // Killed outright (no clean-up at all), the first launcher leaves its socket behind on
    // systems where a local socket is a file; the next start serves all the same, and starts
    // after it reach it.
    void killedLauncherLeavesNoLock()
    {
        QTemporaryDir dir;
        auto first = startHelper(dir.path());
        QCOMPARE(nextLine(*first), QStringLiteral("primary"));
        first->kill();
        QVERIFY(first->waitForFinished(ProcessTimeoutMs));
#ifdef Q_OS_UNIX
        // The case this is about: a socket file that no launcher answers on.
        QVERIFY(QFileInfo::exists(platform::instanceAddress(dir.path()).server));
#endif

        auto next = startHelper(dir.path());
        QCOMPARE(nextLine(*next), QStringLiteral("primary"));
        auto later = startHelper(dir.path());
        QVERIFY(later->waitForFinished(ProcessTimeoutMs));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(nextLine(*next), QStringLiteral("raised -"));
        stop(*next, dir.path());
    }

    // Starts at the same moment (each waits, started, until all are told to go on): exactly
    // one serves, every other one raises it and ends with 0.
    void simultaneousStartsServeOnce()
    {
        QTemporaryDir dir;
        constexpr int Starts = 4;
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < Starts; ++i) {
            starts.push_back(startHelper(dir.path(), {}, {QStringLiteral("--on-go")}));
            QCOMPARE(nextLine(*starts.back()), QStringLiteral("ready"));
        }
        for (auto& start : starts)
            start->write("go\n");
        for (auto& start : starts)
            QVERIFY(start->waitForBytesWritten(ProcessTimeoutMs));
        int primaries = 0;
        QProcess* primary = nullptr;
        for (auto& start : starts) {
            const QString role = nextLine(*start);
            if (role == QLatin1String("primary")) {
                ++primaries;
                primary = start.get();
            } else {
                QCOMPARE(role, QStringLiteral("secondary"));
                QVERIFY(start->waitForFinished(ProcessTimeoutMs));
                QCOMPARE(start->exitCode(), 0);
            }
        }
        QCOMPARE(primaries, 1);
        for (int i = 1; i < Starts; ++i)
            QCOMPARE(nextLine(*primary), QStringLiteral("raised -"));
        for (auto& start : starts)
            stop(*start, dir.path());
    }

#ifdef Q_OS_UNIX
    // Another user's program cannot end a start: the socket name it can compute lies in a
    // folder it cannot enter, a socket of its own is not handed the request, and nothing it
    // does reaches the launcher. Before, the start sent its request to whoever listened on
    // the name in the temporary folder and ended with 0, showing nothing.
    void anotherUserCannotStopAStart_data()
    {
        QTest::addColumn<QString>("squat");
        QTest::newRow("it listens first on the name in the temporary folder")
            << QStringLiteral("old name");
        QTest::newRow("it tries to listen on the launcher's own name")
            << QStringLiteral("new name");
        QTest::newRow("its socket stands under the launcher's name")
            << QStringLiteral("its socket here");
        QTest::newRow("it connects to the running launcher") << QStringLiteral("knocks");
    }
    void anotherUserCannotStopAStart()
    {
        QFETCH(QString, squat);
        const Stranger stranger;
        if (!stranger.ready())
            QSKIP("another user needs root and setpriv");
        QTemporaryDir dir;
        const QString server = platform::instanceAddress(dir.path()).server;
        QVERIFY(!server.isEmpty());
        auto cleanUp = qScopeGuard([&] { QFile::remove(server); });

        std::unique_ptr<QProcess> squatter;
        if (squat == QLatin1String("old name")) {
            squatter =
                stranger.run(QStringLiteral("listen"),
                             QDir(QDir::tempPath()).filePath(platform::instanceName(dir.path())));
            QCOMPARE(nextLine(*squatter), QStringLiteral("listening"));
        } else if (squat == QLatin1String("new name")) {
            squatter = stranger.run(QStringLiteral("listen"), server);
            QCOMPARE(nextLine(*squatter), QStringLiteral("failed Permission denied"));
        } else if (squat == QLatin1String("its socket here")) {
            // Only root could put it there (or a runtime folder set up wrong): moved in.
            const QString its = QDir(stranger.folder()).filePath(QStringLiteral("s"));
            squatter = stranger.run(QStringLiteral("listen"), its);
            QCOMPARE(nextLine(*squatter), QStringLiteral("listening"));
            QVERIFY(QFile::rename(its, server));
            auto start = startHelper(dir.path());
            const QString role = nextLine(*start);
            QVERIFY2(role.startsWith(QStringLiteral("unguarded ")), qPrintable(role));
            QVERIFY2(role.contains(QStringLiteral("served by user %1").arg(Stranger::Id)),
                     qPrintable(role));
            QVERIFY(start->waitForFinished(ProcessTimeoutMs));
            squatter->closeWriteChannel();
            // Connected to, to ask who it is, and told nothing.
            QCOMPARE(nextLine(*squatter), QStringLiteral("connections 1 bytes 0"));
            QVERIFY(squatter->waitForFinished(ProcessTimeoutMs));
            return;
        }

        auto first = startHelper(dir.path());
        QCOMPARE(nextLine(*first), QStringLiteral("primary"));
        QCOMPARE(platform::instanceAddress(dir.path()).server, server);
        if (squat == QLatin1String("knocks")) {
            squatter = stranger.run(QStringLiteral("connect"), server);
            QCOMPARE(nextLine(*squatter), QStringLiteral("refused Permission denied"));
        }
        // The launcher is reached by this user's starts, and by nothing before them.
        auto later = startHelper(dir.path(), QStringLiteral("ours"));
        QVERIFY(later->waitForFinished(ProcessTimeoutMs));
        QCOMPARE(nextLine(*later), QStringLiteral("secondary"));
        QCOMPARE(nextLine(*first), QStringLiteral("raised ours"));
        if (squat == QLatin1String("old name")) {
            squatter->closeWriteChannel();
            QCOMPARE(nextLine(*squatter), QStringLiteral("connections 0 bytes 0"));
        }
        QVERIFY(squatter->waitForFinished(ProcessTimeoutMs));
        stop(*first, dir.path());
    }
#endif

    // A restore looks for a launcher as a later start does, but asks it nothing: the next
    // request the launcher gets is the next start's.
    void exclusiveUseSeesALauncherWithoutRaisingIt()
    {
        QTemporaryDir dir;
        auto first = startHelper(dir.path());
        QCOMPARE(nextLine(*first), QStringLiteral("primary"));
        {
            const ExclusiveUse use(dir.path());
            QCOMPARE(use.state(), ExclusiveUse::State::InUse);
        }
        auto later = startHelper(dir.path(), QStringLiteral("after"));
        QVERIFY(later->waitForFinished(ProcessTimeoutMs));
        QCOMPARE(nextLine(*first), QStringLiteral("raised after"));
        stop(*first, dir.path());
    }

    void exclusiveUseOfAFolderNobodyServes_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("no launcher ever") << QStringLiteral("none");
        QTest::newRow("a launcher that ended") << QStringLiteral("ended");
        QTest::newRow("a launcher that was killed") << QStringLiteral("killed");
    }
    void exclusiveUseOfAFolderNobodyServes()
    {
        QFETCH(QString, before);
        QTemporaryDir dir;
        if (before != QLatin1String("none")) {
            auto first = startHelper(dir.path());
            QCOMPARE(nextLine(*first), QStringLiteral("primary"));
            if (before == QLatin1String("killed")) {
                first->kill();
                QVERIFY(first->waitForFinished(ProcessTimeoutMs));
            } else {
                stop(*first, dir.path());
            }
        }
        const ExclusiveUse use(dir.path());
        QCOMPARE(use.state(), ExclusiveUse::State::Free);
        QCOMPARE(use.problem(), QString());
    }

    // While the folder is in exclusive use, it holds the turn that starts take to decide, so a
    // start waits until the work is done; a start that decides then finds what the work left.
    void exclusiveUseHoldsTheStartsTurn()
    {
        QTemporaryDir dir;
        QLockFile turn(platform::instanceAddress(dir.path()).lockFile);
        {
            const ExclusiveUse use(dir.path());
            QCOMPARE(use.state(), ExclusiveUse::State::Free);
            QVERIFY(!turn.tryLock(0));
        }
        QVERIFY(turn.tryLock(0));
    }

#ifdef Q_OS_UNIX
    // Where no folder is safe for the socket, launchers run unwatched: whether one runs cannot
    // be told.
    void exclusiveUseCannotTellWithoutASafeFolder()
    {
        QTemporaryDir temporary;
        const EnvOverride noRuntime("XDG_RUNTIME_DIR", QByteArray());
        const EnvOverride tmp("TMPDIR", QFile::encodeName(temporary.path()));
        const QString own = temporary.filePath(QStringLiteral("ondrel-%1").arg(::geteuid()));
        QVERIFY(QDir().mkdir(own));
        QVERIFY(QFile::setPermissions(own, QFile::permissions(own) | QFile::ReadOther |
                                               QFile::ExeOther));
        QTemporaryDir dir;
        const ExclusiveUse use(dir.path());
        QCOMPARE(use.state(), ExclusiveUse::State::Unknown);
        QVERIFY2(use.problem().contains(QStringLiteral("open to other users")),
                 qPrintable(use.problem()));
    }
#endif

private:
    std::unique_ptr<EnvOverride> m_token;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
