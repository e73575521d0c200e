// Tests app/startup.cpp on the built program, and app/mywindow.cpp, app/categorypage.cpp at start.
#include "dbfiles.h"
#include "platform/instancename.h"
#include "storage/backup.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>
#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_WIN
// The same name is used to find the built program, to name each test's copy, and to check that a
// program folder holds nothing but that copy.
const QString ExecutableName = QStringLiteral("ondrel.exe");
#else
const QString ExecutableName = QStringLiteral("ondrel");
#endif

// The environment variable names the build folder and has to be set by whatever runs the tests.
// Unset, it gives QDir an empty path, which means the working directory, and installCopy() then
// fails unless the program happens to lie there.
QString builtExecutable()
{
    return QDir(qEnvironmentVariable("ONDREL_TEST_BINARY_DIR")).filePath(ExecutableName);
}

// Each value is pasted into the statement as SQL text, not bound, so a test can store NULL or a
// quoted string as well as a number. Position i goes to the row with ID i + 1: values[1] = "0"
// runs "UPDATE config SET checked = 0 WHERE ID = 2". A failing QVERIFY leaves only this helper;
// the calling test goes on, marked as failed.
void setChecked(const QString& file, const QList<QByteArray>& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray sql =
            "UPDATE config SET checked = " + values[i] + " WHERE ID = " + QByteArray::number(i + 1);
        QVERIFY(dbfiles::exec(file, sql.constData()));
    }
}

// The complete lines of `err` that the launcher wrote itself (Qt may add its own, about a
// missing runtime folder for one).
QByteArrayList ownLines(const QByteArray& err)
{
    // Dropping the last piece lets callers poll while output still arrives: "ondrel: a\nondrel: b"
    // yields only "ondrel: a" until the second newline is there. split() returns at least one
    // piece even for empty input, so removeLast() has something to remove.
    QByteArrayList own;
    QByteArrayList lines = err.split('\n');
    lines.removeLast(); // not ended yet, or empty
    for (const QByteArray& line : std::as_const(lines)) {
        if (line.startsWith("ondrel: "))
            own.append(line);
    }
    return own;
}

// The environment of a start with nothing to show a window on.
QProcessEnvironment withoutDisplay()
{
    // Starts from the full environment so that the child keeps what it needs to run, such as
    // library paths. QT_QPA_PLATFORM goes too, because a test run under "offscreen" would
    // otherwise hand the child a platform that needs no display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"WAYLAND_SOCKET"_s,
                                u"XDG_SESSION_TYPE"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    return env;
}

// The tag and the index go into both name and path, so tag "a" with count 2 gives "a 0" at /x/a/0
// and "a 1" at /x/a/1. Batches with different tags can therefore be told apart in the rows read
// back.
QList<Item> itemsNamed(const QString& tag, int count)
{
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items.append(
            {0, u"%1 %2"_s.arg(tag).arg(i), 1, folderIcon(), 2, u"/x/%1/%2"_s.arg(tag).arg(i)});
    return items;
}

// Sorting by ID makes the lists of two database files comparable with QCOMPARE, whatever order the
// rows are stored in.
QStringList itemRows(const QString& file)
{
    return dbfiles::query(file, "SELECT ID, name, filepath FROM line_next ORDER BY ID");
}

} // namespace

// The tests work at two levels. Most run a copy of the built program as a child process and judge
// it by exit code, output, socket and files; the last three build the window inside the test
// process through WindowFixture and look at its objects and the globals in need.
class TestStartup : public QObject
{
    Q_OBJECT

    // Whether a launcher answers for `folder` now: a connection only, which asks it nothing.
    static bool serves(const QString& folder)
    {
        // One call waits up to a second. Tests poll it with QTRY_VERIFY_WITH_TIMEOUT, since a
        // process that has started does not listen at once. The connection ends with the probe
        // when the function returns.
        QLocalSocket probe;
        probe.connectToServer(platform::instanceAddress(folder).server);
        return probe.waitForConnected(1000);
    }

    // A copy of the real executable in a fresh program directory.
    QString installCopy(const QTemporaryDir& programDir)
    {
        // The program keeps line.db and backups/ beside its executable, so a folder per test keeps
        // runs from seeing each other's data. An empty result means the copy failed.
        const QString exe = programDir.filePath(ExecutableName);
        if (!QFile::copy(builtExecutable(), exe))
            return {};
        // The owner's execute bit is added whatever permissions the copy took over, since the
        // tests start this file directly.
        QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        return exe;
    }

private Q_SLOTS:
    // The working directory is deliberately another folder than the program's; with both the same,
    // a database created relative to the working directory would pass unnoticed.
    void databaseLandsBesideTheExecutable()
    {
        QTemporaryDir programDir, elsewhere;
        const QString exe = installCopy(programDir);
        QVERIFY(!exe.isEmpty());
        QProcess p;
        p.setWorkingDirectory(elsewhere.path());
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        const QString db = programDir.filePath(QStringLiteral("line.db"));
        // Only the config count is polled, because the database appears some time after the
        // process has started. The Line count is read once right after, so the test relies on the
        // four categories being stored by the time config has its five rows.
        QTRY_COMPARE_WITH_TIMEOUT(dbfiles::query(db, "SELECT COUNT(*) FROM config"),
                                  QStringList{u"5"_s}, 20000);
        QCOMPARE(dbfiles::query(db, "SELECT COUNT(*) FROM Line"), QStringList{u"4"_s});
        QVERIFY(p.state() == QProcess::Running); // it is showing its window, not failing
        p.kill();
        p.waitForFinished();
        QLocalServer::removeServer(platform::instanceAddress(programDir.path()).server);
        // QFile::exists is true for files and folders alike, so either kind of entry under these
        // names in the working directory fails the test.
        QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("line.db"))));
        QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("skn"))));
    }

    // One launcher per program folder: a second start on it ends at once with 0 and leaves
    // the first running; a copy in another folder runs beside it. Killed outright, the first
    // leaves nothing that stops the next start from serving the folder.
    void oneLauncherPerFolder()
    {
        QTemporaryDir programDir, otherDir;
        const QString exe = installCopy(programDir);
        const QString otherExe = installCopy(otherDir);
        QVERIFY(!exe.isEmpty() && !otherExe.isEmpty());
        // QProcess can be neither copied nor moved, and start() hands out plain pointers. Holding
        // each one by unique_ptr keeps those pointers valid when the vector grows.
        std::vector<std::unique_ptr<QProcess>> running;
        auto start = [&running](const QString& program) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(program, {});
            return running.back().get();
        };
        // Declared after the vector, so it runs before the processes are destroyed, and also when
        // a failed check returns early. Processes that have already ended pass through kill() and
        // waitForFinished() without effect.
        auto stopAll = qScopeGuard([&] {
            for (auto& p : running) {
                p->kill();
                p->waitForFinished();
            }
            // Killed, they leave their sockets behind.
            QLocalServer::removeServer(platform::instanceAddress(programDir.path()).server);
            QLocalServer::removeServer(platform::instanceAddress(otherDir.path()).server);
        });

        QProcess* first = start(exe);
        // The second start has to wait until the first one serves the folder. Started together,
        // either could win, and the checks below on which one ends would be down to chance.
        QTRY_VERIFY_WITH_TIMEOUT(serves(programDir.path()), 20000);
        QProcess* second = start(exe);
        QVERIFY(second->waitForFinished(20000));
        // An exit code means something only after a normal exit, so the exit status is checked
        // first.
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);

        QProcess* other = start(otherExe);
        QTRY_VERIFY_WITH_TIMEOUT(serves(otherDir.path()), 20000);
        QCOMPARE(other->state(), QProcess::Running);
        QCOMPARE(first->state(), QProcess::Running);

        first->kill();
        // The first process must be gone before the next one starts; otherwise it could still
        // answer and the next would end as a second start. With it gone, a successful connection
        // below can only come from the new launcher, as a socket file left without a listener
        // refuses connections.
        QVERIFY(first->waitForFinished(20000));
        QProcess* next = start(exe);
        QTRY_VERIFY_WITH_TIMEOUT(serves(programDir.path()), 20000);
        // One more start shows that the successor really took the folder over: it has to turn
        // later starts away just as the first one did.
        QProcess* later = start(exe);
        QVERIFY(later->waitForFinished(20000));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(next->state(), QProcess::Running);
    }

#ifndef Q_OS_WIN
    // Asked to end by the system (at logout, by kill, by Ctrl+C or a closed terminal), the
    // launcher closes as its close button closes it: exit code 0 and its socket gone, so that
    // nothing of it is left for the next start. Where no folder is safe for a socket it says
    // so in one line and runs all the same.
    void quitSignalClosesLikeTheCloseButton_data()
    {
        // The signals are sent in list order with no pause between them. All rows expect a normal
        // exit with code 0; safeFolder decides how the test notices that start-up is far enough,
        // and what stderr may hold.
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<bool>("safeFolder"); // a private runtime folder, else none at all
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM} << true;
        QTest::newRow("SIGINT") << QList<int>{SIGINT} << true;
        QTest::newRow("SIGHUP") << QList<int>{SIGHUP} << true;
        // As at a logout, or from timeout(1), which signals the process and then its group.
        QTest::newRow("SIGTERM and SIGHUP at once") << QList<int>{SIGTERM, SIGHUP} << true;
        // The second SIGTERM may find the launcher already closing, or merge with a first one
        // still pending, since ordinary signals are not queued. Both must end in the same exit
        // code 0.
        QTest::newRow("SIGTERM twice") << QList<int>{SIGTERM, SIGTERM} << true;
        QTest::newRow("SIGTERM, no safe folder for the socket") << QList<int>{SIGTERM} << false;
    }
    void quitSignalClosesLikeTheCloseButton()
    {
        QFETCH(QList<int>, sent);
        QFETCH(bool, safeFolder);
        // Reading stderr from a QProcess empties its buffer, so everything read is gathered here,
        // both while waiting and after the exit.
        QByteArray err;
        QTemporaryDir programDir, runtime, temporary;
        const QString exe = installCopy(programDir);
        QVERIFY(!exe.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (safeFolder) {
            // A runtime folder of the test's own makes the socket's path known in advance and
            // keeps the child away from the real session's folder.
            env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        } else {
            // The user's own folder in the temporary folder is open to others: refused.
            env.remove(u"XDG_RUNTIME_DIR"_s);
            env.insert(u"TMPDIR"_s, temporary.path());
            // For the effective user ID 1000 this is <temporary>/ondrel-1000. It is made before
            // the start so that the launcher meets an existing folder, and the permission bits are
            // added explicitly because a umask of 077 would otherwise leave it private and the
            // case would not arise.
            const QString own = temporary.filePath(u"ondrel-"_s + QString::number(::geteuid()));
            QVERIFY(QDir().mkdir(own));
            QVERIFY(QFile::setPermissions(own, QFile::permissions(own) | QFile::ReadOther |
                                                   QFile::ExeOther));
        }
        const QString socket =
            QDir(runtime.path()).filePath(platform::instanceName(programDir.path()));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        // Covers the checks that can return early while the launcher still runs; dismissed below
        // once the process has ended by itself.
        auto killed = qScopeGuard([&p] {
            p.kill();
            p.waitForFinished();
        });
        // The signals must wait for a sign that start-up has got as far as the socket. Sent
        // sooner, one could arrive before the launcher handles it and end the process by the
        // default action, which QProcess reports as CrashExit. A socket file alone does not prove
        // a listener, hence the connection as well.
        if (safeFolder) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 20000);
            QLocalSocket probe;
            probe.connectToServer(socket);
            QVERIFY(probe.waitForConnected(5000));
        } else {
            // The macro evaluates this expression repeatedly, and each time appends what has
            // arrived since. As ownLines() ignores an unfinished line, half a message does not end
            // the wait.
            QTRY_VERIFY_WITH_TIMEOUT(!ownLines(err += p.readAllStandardError()).isEmpty(), 20000);
        }
        QCOMPARE(p.state(), QProcess::Running);

        for (const int signal : std::as_const(sent))
            QCOMPARE(::kill(pid_t(p.processId()), signal), 0);

        QVERIFY(p.waitForFinished(20000));
        killed.dismiss();
        // A process ended by the signal itself would show up as CrashExit here, so this tells an
        // orderly close from a plain kill.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(socket));
        err += p.readAllStandardError();
        const QByteArrayList said = ownLines(err);
        if (safeFolder) {
            QVERIFY2(said.isEmpty(), err.constData());
        } else {
            // Exactly one line: the refusal must not be repeated, and closing must add nothing to
            // it.
            QCOMPARE(said.size(), 1);
            QVERIFY2(said.first().startsWith("ondrel: cannot watch ") &&
                         said.first().contains("is open to other users"),
                     err.constData());
        }
    }
#endif

    void unusableDatabaseEndsStartUpWithAReason_data()
    {
        QTest::addColumn<QByteArray>("content");
        // 34 is the length of the text with its newline but without the terminating NUL; repeated
        // 200 times it makes 6800 bytes, well beyond the 100 bytes of an SQLite header, so the
        // content is what is wrong and not the size.
        QTest::newRow("not a database")
            << QByteArray("this is not an SQLite file at all\n", 34).repeated(200);
        // The 16-byte signature of an SQLite file ends in a NUL, which the constructor from a C
        // string would not take over, so it is appended on its own. With 20 more bytes the file
        // has 36, less than the 100 of a whole header.
        QByteArray header("SQLite format 3");
        header.append('\0');
        QTest::newRow("truncated database header") << header + QByteArray(20, '\x01');
        // SQLite opens an empty file as a valid database without tables, so here opening succeeds
        // and the launcher has to notice the missing tables. It must not treat the file as a first
        // start and fill it, as the checksum at the end shows.
        QTest::newRow("empty file, no tables") << QByteArray();
    }
    // Three things are asked of each row: a normal exit with a non-zero code and not a crash, a
    // message that names line.db, and a file that is byte for byte what it was, so that a user's
    // damaged data is neither repaired nor replaced.
    void unusableDatabaseEndsStartUpWithAReason()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir programDir;
        const QString exe = installCopy(programDir);
        QVERIFY(!exe.isEmpty());
        const QString db = programDir.filePath(QStringLiteral("line.db"));
        {
            // The inner scope closes the file, and so writes out its buffer, before the checksum
            // is taken and the launcher opens it.
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray before = dbfiles::checksum(db);

        QProcess p;
        p.start(exe, {});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY(p.exitCode() != 0);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("line.db")), qPrintable(err));
        QCOMPARE(dbfiles::checksum(db), before);
    }

    // With nothing to show a window on, Qt would abort in the application object's
    // constructor; the launcher says in one line what is missing and how to start it, ends with
    // a non-zero code, and has opened or written nothing.
    void noDisplayEndsStartUpWithOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment"); // NAME=VALUE to set, NAME alone to unset
        QTest::addColumn<QString>("expected");

        // These names come first in each row and the entries are applied in order, so a later
        // NAME=VALUE wins: WAYLAND_DISPLAY is first removed and then set to wayland-nobody in the
        // second row.
        const QStringList noSession{u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"WAYLAND_SOCKET"_s,
                                    u"XDG_SESSION_TYPE"_s};
        QTest::newRow("no display at all")
            << QStringList() << noSession + QStringList{u"QT_QPA_PLATFORM"_s}
            << u"DISPLAY is not set"_s;
        QTest::newRow("Wayland asked for, no compositor")
            << QStringList()
            << noSession +
                   QStringList{u"QT_QPA_PLATFORM=wayland"_s, u"WAYLAND_DISPLAY=wayland-nobody"_s}
            << u"no Wayland compositor listens on"_s;
        // The environment asks for offscreen, which needs no display, so the expected message
        // appears only if the -platform argument takes precedence over QT_QPA_PLATFORM.
        QTest::newRow("Wayland asked for on the command line")
            << QStringList{u"-platform"_s, u"wayland"_s}
            << noSession + QStringList{u"QT_QPA_PLATFORM=offscreen"_s}
            << u"QT_QPA_PLATFORM=wayland: no Wayland compositor"_s;
        // Relies on no X server running as display 4093 on the test machine.
        QTest::newRow("X11 asked for, no server on the display")
            << QStringList()
            << noSession + QStringList{u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY=:4093"_s}
            << u"no X server listens on DISPLAY=:4093"_s;
    }
    void noDisplayEndsStartUpWithOneLine()
    {
#ifdef Q_OS_WIN
        QSKIP("a Windows session always has a desktop");
#endif
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, expected);
        QTemporaryDir programDir, runtime;
        const QString exe = installCopy(programDir);
        QVERIFY(!exe.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Wayland looks for a socket named without a path in this folder, and a fresh one holds
        // none, so a compositor in the real session cannot be found by accident.
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        for (const QString& entry : std::as_const(environment)) {
            // Splits at the first equals sign: "DISPLAY=:4093" has it at 7, giving the name
            // DISPLAY and the value ":4093". A bare "DISPLAY" gives -1 and is removed, which
            // differs from being set to an empty value.
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            if (equals < 0)
                env.remove(entry);
            else
                env.insert(entry.left(equals), entry.mid(equals + 1));
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, arguments);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit); // not Qt's abort
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // One newline, and that at the very end, means exactly one complete line; a further
        // warning from Qt would fail this too.
        QVERIFY2(err.endsWith(QLatin1Char('\n')) && err.count(QLatin1Char('\n')) == 1,
                 qPrintable(err));
        QVERIFY2(err.startsWith(u"ondrel: no display to show the window on ("_s), qPrintable(err));
        QVERIFY2(err.contains(expected), qPrintable(err));
        // The folder held only the executable before the start, so a line.db or a backups folder
        // would appear as a second entry.
        QCOMPARE(QDir(programDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{ExecutableName});
    }

    void unwritableProgramDirectoryEndsStartUpWithAReason()
    {
#ifdef Q_OS_WIN
        QSKIP("a read-only attribute on a Windows folder does not keep files out of it");
#else
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
#endif
        QTemporaryDir programDir;
        const QString exe = installCopy(programDir);
        // Read and execute without write: the program can still be started from the folder, but no
        // file can be created in it.
        QFile::setPermissions(programDir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QProcess p;
        p.start(exe, {});
        QVERIFY(p.waitForFinished(20000));
        // Write permission comes back before the result is checked, because a failed check returns
        // at once and QTemporaryDir could not then delete the folder's contents.
        QFile::setPermissions(programDir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(p.exitCode() != 0);
        QVERIFY(
            QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("line.db")));
    }

    // Once its window is up, the launcher copies line.db into backups/ on its own.
    void runningLauncherMakesTheDaysCopy()
    {
        QTemporaryDir programDir;
        const QString exe = installCopy(programDir);
        QVERIFY(!exe.isEmpty());
        // Taken before the start, as the run may cross midnight. A launcher started late on 8 May
        // may name its copy after the 8th or the 9th, so both dates are accepted below; on any
        // ordinary run the two are equal.
        const QDate before = QDate::currentDate();
        QProcess p;
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        auto killed = qScopeGuard([&] {
            p.kill();
            p.waitForFinished();
            QLocalServer::removeServer(platform::instanceAddress(programDir.path()).server);
        });
        const QDir copies(backups::folder(programDir.path()));
        QTRY_VERIFY_WITH_TIMEOUT(!copies.entryList({u"line-*.db"_s}, QDir::Files).isEmpty(), 20000);
        // The wait above looks only for finished names, while this lists every file, hidden ones
        // included. The comparison below therefore also fails if a temporary file is left beside
        // the copy.
        const QStringList made = copies.entryList(QDir::Files | QDir::Hidden);
        const QStringList today{backups::dailyName(before)};
        const QStringList tomorrow{backups::dailyName(QDate::currentDate())};
        QVERIFY2(made == today || made == tomorrow, qPrintable(made.join(u' ')));
        QCOMPARE(dbfiles::query(copies.filePath(made.first()), "SELECT COUNT(*) FROM Line"),
                 QStringList{u"4"_s});
        QCOMPARE(p.state(), QProcess::Running);
    }

    // --backups needs no display: every copy, newest first, with its date and item count; one
    // that cannot be read says so.
    void backupsAreListed()
    {
        QTemporaryDir programDir;
        const QString exe = installCopy(programDir);
        QVERIFY(!exe.isEmpty());
        const QString db = programDir.filePath(u"line.db"_s);
        {
            // Made only for its effect of creating line.db with its tables; the scope ends the
            // object before the test and the launcher use the file.
            MySqlite made(programDir.path());
        }
        // makeDailyCopy() takes a flag by which it can be cancelled; it stays false here, so the
        // copies run to their end.
        const std::atomic<bool> cancel{false};
        QVERIFY(dbfiles::insertItems(db, itemsNamed(u"a"_s, 2)));
        // The copies are taken between the inserts so that their counts differ: 2 items on 8 May,
        // then one more and 3 on 9 May. Equal counts would not show whether each file was really
        // opened.
        backups::makeDailyCopy(programDir.path(), QDate(2024, 5, 8), cancel);
        QVERIFY(dbfiles::insertItems(db, itemsNamed(u"b"_s, 1)));
        backups::makeDailyCopy(programDir.path(), QDate(2024, 5, 9), cancel);
        const QDir copies(backups::folder(programDir.path()));
        // Same day as the newer daily copy but with a time in its name; the expected list puts it
        // after that daily copy and shows the time.
        QVERIFY(QFile::copy(db, copies.filePath(u"line-before-restore-2024-05-09-083000.db"_s)));
        QVERIFY(writeFile(copies.filePath(u"line-2024-05-07.db"_s),
                          QByteArray("not a database\n").repeated(100)));
        // A file in the folder that is not named like a copy, which the list must leave out.
        QVERIFY(writeFile(copies.filePath(u"readme.txt"_s)));

        QProcess p;
        p.setProcessEnvironment(withoutDisplay());
        p.start(exe, {u"--backups"_s});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardError(), QByteArray());
        // On Windows the program's text output ends its lines as the console does, CRLF.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).replace(u"\r\n"_s, u"\n"_s),
                 u"line-2024-05-09.db  2024-05-09  3 items\n"
                 "line-before-restore-2024-05-09-083000.db  2024-05-09 08:30:00  3 items, the "
                 "line.db that a restore replaced\n"
                 "line-2024-05-08.db  2024-05-08  2 items\n"
                 "line-2024-05-07.db  2024-05-07  unreadable: file is not a database\n"_s);
    }

    void restoreFromTheCommandLine_data()
    {
        // The word stands for an argument that exists only once the test has made its files, so
        // the test body turns it into a file name or path. A null string matches none of the words
        // and leaves --restore without its FILE. Code 1 marks a restore that was refused, 2 a
        // wrong command line.
        QTest::addColumn<QString>("given"); // "name", "path", "damaged" or none at all
        QTest::addColumn<bool>("launcherRuns");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // how stdout begins (0), or what stderr holds
        QTest::newRow("a name from the list") << u"name"_s << false << 0 << u"restored "_s;
        QTest::newRow("a path") << u"path"_s << false << 0 << u"restored "_s;
        QTest::newRow("while a launcher runs")
            << u"name"_s << true << 1 << u"close it first, then restore again"_s;
        QTest::newRow("a damaged copy") << u"damaged"_s << false << 1 << u"damaged"_s;
        QTest::newRow("no FILE") << QString() << false << 2 << u"--restore needs a FILE"_s;
    }
    void restoreFromTheCommandLine()
    {
        QFETCH(QString, given);
        QFETCH(bool, launcherRuns);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QTemporaryDir programDir, elsewhere;
        const QString exe = installCopy(programDir);
        QVERIFY(!exe.isEmpty());
        const QString db = programDir.filePath(u"line.db"_s);
        {
            MySqlite made(programDir.path());
        }
        // The copy is taken between two inserts: it holds 500 items while line.db goes on to 505.
        // That difference shows afterwards which of the two states a file contains.
        QVERIFY(dbfiles::insertItems(db, itemsNamed(u"kept"_s, 500)));
        const std::atomic<bool> cancel{false};
        const QString copy =
            backups::makeDailyCopy(programDir.path(), QDate(2024, 5, 9), cancel).file;
        QVERIFY(dbfiles::insertItems(db, itemsNamed(u"later"_s, 5)));
        // Lies outside the backups folder and is passed by its full path, so the healthy copy
        // stays untouched.
        const QString damaged = elsewhere.filePath(u"damaged.db"_s);
        QVERIFY(QFile::copy(copy, damaged));
        QVERIFY(dbfiles::corruptPage(damaged, 8));
        const QStringList rowsBefore = itemRows(db);
        const QByteArray before = dbfiles::checksum(db);

        QProcess launcher;
        // Runs in every row; where the launcher was never started, killing it does nothing.
        auto stopLauncher = qScopeGuard([&] {
            launcher.kill();
            launcher.waitForFinished();
            QLocalServer::removeServer(platform::instanceAddress(programDir.path()).server);
        });
        if (launcherRuns) {
            launcher.start(exe, {});
            // The restore must meet a launcher that already serves the folder, or it would find
            // nothing to refuse for.
            QTRY_VERIFY_WITH_TIMEOUT(serves(programDir.path()), 20000);
        }
        QStringList arguments{u"--restore"_s};
        if (given == u"name"_s)
            arguments << QFileInfo(copy).fileName();
        else if (given == u"path"_s)
            arguments << copy;
        else if (given == u"damaged"_s)
            arguments << damaged;
        QProcess p;
        p.setProcessEnvironment(withoutDisplay());
        // With the working directory elsewhere, a bare file name can only be resolved through the
        // program's own backups folder.
        p.setWorkingDirectory(elsewhere.path());
        p.start(exe, arguments);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The pattern passes over the daily copies, so neither the one made above nor one that a
        // running launcher makes is counted.
        const QStringList kept =
            QDir(backups::folder(programDir.path())).entryList({u"line-before-restore-*"_s});
        // A refused restore leaves no trace: line.db is unchanged to the byte, and no copy of it
        // has been set aside, as nothing replaced it.
        if (exitCode != 0) {
            QVERIFY2(err.startsWith(u"ondrel: "_s) && err.contains(said) && err.count(u'\n') == 1,
                     qPrintable(err));
            QCOMPARE(out, QString());
            QCOMPARE(dbfiles::checksum(db), before);
            QCOMPARE(kept, QStringList());
            return;
        }
        QVERIFY2(out.startsWith(said) && out.count(u'\n') == 1, qPrintable(out));
        QVERIFY2(out.contains(QDir::toNativeSeparators(copy)) && out.contains(u"500 items"_s),
                 qPrintable(out));
        QCOMPARE(err, QString());
        // After a restore line.db has the copy's 500 rows, and the single file set aside has the
        // 505 rows from before, so the restore itself can be undone.
        QCOMPARE(itemRows(db), itemRows(copy));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(itemRows(QDir(backups::folder(programDir.path())).filePath(kept.first())),
                 rowsBefore);
    }

    void optionFlagsFollowTheConfigRows_data()
    {
        // Both lists follow the config IDs from 1 on: stored[1] goes into row 2 and must come back
        // as need::getSet[1].
        QTest::addColumn<QList<QByteArray>>("stored");
        QTest::addColumn<QList<bool>>("flags");
        QTest::newRow("seeds") << QList<QByteArray>{"1", "0", "1", "0", "0"}
                               << QList<bool>{true, false, true, false, false};
        QTest::newRow("double click, close") << QList<QByteArray>{"0", "1", "0", "0", "1"}
                                             << QList<bool>{false, true, false, false, true};
        // Only 1 counts as set. The last value is 1 so that the row also shows that odd values
        // before it do not disturb a good one.
        QTest::newRow("values other than 0 and 1 read as false")
            << QList<QByteArray>{"2", "NULL", "'x'", "-1", "1"}
            << QList<bool>{false, false, false, false, true};
    }
    void optionFlagsFollowTheConfigRows()
    {
        QFETCH(QList<QByteArray>, stored);
        QFETCH(QList<bool>, flags);
        WindowFixture f;
        // Has to come before start(), because the test expects the flags that the window reads
        // from the table as it starts.
        setChecked(f.path(QStringLiteral("line.db")), stored);
        f.start();
        QCOMPARE(need::getSet, flags);
    }

    void firstStartState()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QCOMPARE(w->stackedWidget->currentIndex(), 0);
        QVERIFY(w->pushButton_pan1->isChecked());
        QCOMPARE(w->ctrol, -1);
        QVERIFY(!w->obj);
        QVERIFY(!w->old_pos);
        QCOMPARE(need::arr_line.size(), 4);
        QCOMPARE(need::arr_next.size(), 4);
        QStringList titles;
        for (line* header : std::as_const(need::arr_line)) {
            titles << header->pushButton_fl->text();
            QVERIFY(!header->pushButton_down->isChecked());
        }
        // The number in braces is the category's item count: 0 here, where no item has been added,
        // and 1 in the test below after one insert.
        QCOMPARE(titles,
                 QStringList({QStringLiteral("常用软件 {0}"), QStringLiteral("不常用软件 {0}"),
                              QStringLiteral("常用网址 {0}"), QStringLiteral("文件夹 {0}")}));
        for (line_next* pane : std::as_const(need::arr_next))
            QVERIFY(pane->isHidden());
        QCOMPARE(need::arr_other.keys(), QList<int>({0, 1, 2, 3}));
        QCOMPARE(need::arr_other[3]->ID, -5);
        QVERIFY(!need::arr_other[3]->acceptDrops());
        QCOMPARE(need::getSet, QList<bool>({true, false, true, false, false}));
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w->testAttribute(Qt::WA_TranslucentBackground));
        // In 8 bits 0.97 becomes 247 of 255, about 0.9686. That is off by some 0.0014, so an exact
        // comparison would fail while the margin of 0.005 holds.
        QVERIFY(qAbs(w->windowOpacity() - 0.97) < 0.005); // stored in 8 bits
        QVERIFY(w->child_window->isHidden());
        QVERIFY(w->fset->isHidden());
    }

    void categoryPageHoldsEachHeaderAboveItsPane()
    {
        WindowFixture f;
        // Added to the four seeded categories, this one is expected to get ID 5, the category that
        // the item on the next line is put into. Both are stored before the window starts and
        // reads them.
        f.db().InsertTableLine(QStringLiteral("Top 10"));
        f.db().InsertTableLineNext(QStringLiteral("a"), 5, QString(), 1, QStringLiteral("/a"));
        MyWindow* w = f.start();
        // Five categories take two places each: header i stands at 2i and its pane at 2i + 1, so
        // the last pair is at 8 and 9.
        QCOMPARE(w->verticalLayout_2->count(), 10);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(w->verticalLayout_2->itemAt(2 * i)->widget(), need::arr_line[i]);
            QCOMPARE(w->verticalLayout_2->itemAt(2 * i + 1)->widget(), need::arr_next[i]);
            // Position alone could pair a header with another category's pane; the equal IDs rule
            // that out.
            QCOMPARE(need::arr_next[i]->ID, need::arr_line[i]->ID);
        }
        // The name is shown in full at start-up, digits included.
        QCOMPARE(need::arr_line[4]->pushButton_fl->text(), QStringLiteral("Top 10 {1}"));
    }
};

// Provides main() with an application object, which the tests that create widgets in this process
// need.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
