// Where the launcher's socket may lie: the session's runtime folder when only this user can
// make names in it, else a folder of the user's own in the temporary folder, else nowhere; a
// folder that exists is never changed.
#include "platform/socketfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Another user's id for folders that must not be ours: nobody's.
constexpr uid_t Stranger = 65534;

// Makes `path` as the row says: "missing", "private" (0700), "open" (0755), "other's" (0700,
// owned by another user), "link" (a link to a private folder of ours), "file", "relative".
// False when the state cannot be made here.
bool make(const QString& path, const QString& state)
{
    const QByteArray native = QFile::encodeName(path);
    if (state == u"missing"_s || state == u"relative"_s || state == u"unset"_s)
        return true;
    if (state == u"file"_s) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    }
    if (state == u"link"_s) {
        const QByteArray target = native + ".target";
        return ::mkdir(target.constData(), 0700) == 0 &&
               ::symlink(target.constData(), native.constData()) == 0;
    }
    if (::mkdir(native.constData(), 0700) != 0)
        return false;
    if (state == u"open"_s)
        return ::chmod(native.constData(), 0755) == 0;
    if (state == u"other's"_s)
        return ::chown(native.constData(), Stranger, Stranger) == 0;
    return state == u"private"_s;
}

mode_t modeOf(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

class TestSocketFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<QString>("runtime"); // $XDG_RUNTIME_DIR's folder, "unset" when unset
        QTest::addColumn<QString>("own");     // the user's own folder in the temporary folder
        QTest::addColumn<QString>("chosen");  // "runtime", "own", or "none"
        QTest::addColumn<QString>("problem"); // a part of the problem; empty: no problem

        QTest::newRow("no runtime folder, own folder made")
            << u"unset"_s << u"missing"_s << u"own"_s << QString();
        QTest::newRow("no runtime folder, own folder private")
            << u"unset"_s << u"private"_s << u"own"_s << QString();
        QTest::newRow("no runtime folder, own folder open to others")
            << u"unset"_s << u"open"_s << u"none"_s << u"is open to other users (mode 0755)"_s;
        QTest::newRow("no runtime folder, own folder another user's")
            << u"unset"_s << u"other's"_s << u"none"_s << u"belongs to user 65534"_s;
        QTest::newRow("no runtime folder, own folder a link to a private one")
            << u"unset"_s << u"link"_s << u"none"_s << u"is a link"_s;
        QTest::newRow("no runtime folder, own name taken by a file")
            << u"unset"_s << u"file"_s << u"none"_s << u"is not a folder"_s;
        QTest::newRow("runtime folder private")
            << u"private"_s << u"missing"_s << u"runtime"_s << QString();
        QTest::newRow("runtime folder a link to a private one")
            << u"link"_s << u"missing"_s << u"runtime"_s << QString();
        QTest::newRow("runtime folder open to others")
            << u"open"_s << u"missing"_s << u"own"_s << u"XDG_RUNTIME_DIR passed over: "_s;
        QTest::newRow("runtime folder another user's")
            << u"other's"_s << u"private"_s << u"own"_s << u"belongs to user 65534"_s;
        QTest::newRow("runtime folder missing")
            << u"missing"_s << u"missing"_s << u"own"_s << u"No such file or directory"_s;
        QTest::newRow("runtime folder a relative path")
            << u"relative"_s << u"missing"_s << u"own"_s << u"is not an absolute path"_s;
        QTest::newRow("neither folder fit")
            << u"open"_s << u"other's"_s << u"none"_s << u"belongs to user 65534"_s;
    }
    void rules()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, own);
        QFETCH(QString, chosen);
        QFETCH(QString, problem);
        if ((runtime == u"other's"_s || own == u"other's"_s) && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QTemporaryDir dir;
        const QString tempDir = dir.filePath(u"tmp"_s);
        QVERIFY(QDir().mkpath(tempDir));
        const QString ownPath = tempDir + u"/ondrel-"_s + QString::number(::geteuid());
        const QString runtimePath =
            runtime == u"relative"_s ? u"run/user"_s : dir.filePath(u"run"_s);
        QVERIFY(make(runtimePath, runtime));
        QVERIFY(make(ownPath, own));
        const mode_t ownBefore = modeOf(ownPath);

        const platform::SocketFolder folder =
            platform::socketFolder(runtime == u"unset"_s ? QString() : runtimePath, tempDir);

        if (chosen == u"runtime"_s)
            QCOMPARE(folder.path, runtimePath);
        else if (chosen == u"own"_s)
            QCOMPARE(folder.path, ownPath);
        else
            QCOMPARE(folder.path, QString());
        if (problem.isEmpty())
            QCOMPARE(folder.problem, QString());
        else
            QVERIFY2(folder.problem.contains(problem), qPrintable(folder.problem));
        if (chosen == u"own"_s) {
            // Made (or found) private, and told why the runtime folder was not taken.
            QCOMPARE(modeOf(ownPath) & 07777, mode_t(0700));
            QVERIFY(S_ISDIR(modeOf(ownPath)));
            QCOMPARE(folder.problem.isEmpty(), runtime == u"unset"_s);
        } else if (chosen == u"runtime"_s) {
            QVERIFY(!QFileInfo::exists(ownPath));
        }
        // A folder that was there stays exactly as it was.
        if (own != u"missing"_s)
            QCOMPARE(modeOf(ownPath), ownBefore);
    }
};

QTEST_GUILESS_MAIN(TestSocketFolder)
#include "tst_socketfolder.moc"
