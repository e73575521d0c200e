// Tests platform/datadir.cpp, intake/iconcapture.cpp, storage/mysqlite.cpp with no room to write.
// Missing or unwritable pieces: a read-only program directory at the very first start (the
// data goes to the user's own folder), an icon cache that cannot be written, a line.db that the
// system only lets us read (every change refused, the global key's too), and a full disk.
// Tests run as root, for whom file modes stop nothing: read-only mounts and a small tmpfs do.
#include "app/globalkeychoice.h"
#include "app/launchertray.h"
#include "app/windowplacement.h"
#include "contextmenu.h"
#include "core/ondrelerror.h"
#include "dbfiles.h"
#include "dialogs/notices.h"
#include "drops.h"
#include "fakeglobalkey.h"
#include "intake/iconcapture.h"
#include "uihelpers.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeySequenceEdit>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {

// A mount made for one test and detached when it ends, even while files on it are open.
class Mount
{
public:
    static std::unique_ptr<Mount> readOnlyBind(const QString& folder, QString* why)
    {
        const QByteArray path = QFile::encodeName(folder);
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
            return fail(why);
        auto made = std::unique_ptr<Mount>(new Mount(path));
        if (::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0)
            return fail(why);
        return made;
    }

    static std::unique_ptr<Mount> tmpfs(const QString& folder, int kib, QString* why)
    {
        const QByteArray path = QFile::encodeName(folder);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
        if (::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) != 0)
            return fail(why);
        return std::unique_ptr<Mount>(new Mount(path));
    }

    ~Mount() { ::umount2(m_path.constData(), MNT_DETACH); }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

private:
    explicit Mount(QByteArray path) : m_path(std::move(path)) {}
    static std::unique_ptr<Mount> fail(QString* why)
    {
        *why = QStringLiteral("cannot mount here (%1); needs root or CAP_SYS_ADMIN")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    QByteArray m_path;
};

QStringList integrity(const QString& file)
{
    return dbfiles::query(file, "PRAGMA integrity_check");
}

// Fills the file system under `folder` until it refuses another byte.
bool fill(const QString& file)
{
    QFile filler(file);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // A smaller tail finds the last free bytes.
    while (filler.write("f", 1) == 1) {
    }
    return true;
}

QStringList filesBelow(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

namespace {

QString unshareProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("unshare"));
}

// The launcher of this build copied into `folder`; its path, or empty when it cannot be copied.
QString copyLauncherInto(const QString& folder)
{
    const QString exe = QDir(folder).filePath(QStringLiteral("ondrel"));
    const bool copied = QFile::copy(
        QDir(qEnvironmentVariable("ONDREL_TEST_BINARY_DIR")).filePath(QStringLiteral("ondrel")),
        exe);
    return copied ? exe : QString();
}

// Starts `exe` with `arguments` in a mount namespace of its own in which `folder` is
// read-only; the mount disappears with it. Its user's data folder is below `dataHome`. Where no
// namespace can be made, the process ends with 97 or unshare's own complaint on stderr.
void startWithReadOnlyFolder(QProcess& p, const QString& folder, const QString& exe,
                             const QStringList& arguments, const QString& dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    p.setProcessEnvironment(env);
    p.start(unshareProgram(),
            QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                        QStringLiteral("private"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("mount --bind \"$1\" \"$1\" && "
                                       "mount -o remount,bind,ro \"$1\" || exit 97; "
                                       "shift; exec \"$@\""),
                        QStringLiteral("sh"), folder, exe} +
                arguments);
}

} // namespace

class TestUnwritable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readOnlyProgramDirectoryOnFirstStart();
    void fileDropNeedsAWritableIconCache_data();
    void fileDropNeedsAWritableIconCache();
    void readOnlyDatabaseRefusesDropsCleanly();
    void everyChangeIsRefusedWhileLineDbIsReadOnly_data();
    void everyChangeIsRefusedWhileLineDbIsReadOnly();
    void aLineDbBesideAReadOnlyProgramIsTheOneUsed();
    void fullDiskStoresNothingAndRecovers();
};

void TestUnwritable::readOnlyProgramDirectoryOnFirstStart()
{
    if (unshareProgram().isEmpty())
        QSKIP("unshare (util-linux) is not installed");
    QTemporaryDir programDir;
    const QString exe = copyLauncherInto(programDir.path());
    QVERIFY(!exe.isEmpty());
    const QStringList before = filesBelow(programDir.path());

    // It keeps its data in the user's own folder instead.
    QTemporaryDir dataHome;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    startWithReadOnlyFolder(p, programDir.path(), exe, {}, dataHome.path());
    const QString database = dataHome.filePath(QStringLiteral("ondrel/line.db"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(database) || p.state() == QProcess::NotRunning,
                             30000);
    if (p.state() == QProcess::NotRunning) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        if (p.exitCode() == 97 || err.startsWith(QStringLiteral("unshare:")))
            QSKIP("no mount namespace here (needs root or CAP_SYS_ADMIN)");
        QFAIL(qPrintable(QStringLiteral("the launcher ended (%1) without making %2: %3")
                             .arg(p.exitCode())
                             .arg(database, err)));
    }
    p.kill();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(filesBelow(programDir.path()), before);
}

void TestUnwritable::fileDropNeedsAWritableIconCache_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the container's icon folder is a file") << QStringLiteral("file");
    QTest::newRow("the icon cache on a read-only mount") << QStringLiteral("mount");
}

void TestUnwritable::fileDropNeedsAWritableIconCache()
{
    QFETCH(QString, how);
    WindowFixture f;
    f.start();
    QDir(f.dir.path()).mkpath(QStringLiteral("in/Music"));
    const QString dropped = f.path(QStringLiteral("in/report.txt"));
    {
        QFile file(dropped);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    std::unique_ptr<Mount> mount;
    if (how == QLatin1String("file")) {
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("skn/images")));
        QFile blocker(f.path(QStringLiteral("skn/images/1")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("skn")));
        QString why;
        mount = Mount::readOnlyBind(f.path(QStringLiteral("skn")), &why);
        if (!mount)
            QSKIP(qPrintable(why));
    }
    const QStringList filesBefore = filesBelow(f.path(QStringLiteral("skn")));
    line* header = need::arr_line.at(0);

    dropTextAcceptedOnEnter(header, dropped);
    QCOMPARE(header->pushButton_fl->text(), QStringLiteral("常用软件 {0}"));
    QCOMPARE(need::arr_next.at(0)->tileCount(), 0);
    QVERIFY(f.db().SceashLineNext(QString()).isEmpty());
    QCOMPARE(filesBelow(f.path(QStringLiteral("skn"))), filesBefore);

    // A folder needs no captured picture: the same header still takes one.
    dropTextAcceptedOnEnter(header, f.path(QStringLiteral("in/Music")));
    QCOMPARE(header->pushButton_fl->text(), QStringLiteral("常用软件 {1}"));
    QCOMPARE(f.db().SceashLineNext(QString()).size(), 1);
}

void TestUnwritable::readOnlyDatabaseRefusesDropsCleanly()
{
    WindowFixture f;
    f.db().InsertTableLineNext(QStringLiteral("kept"), 1, QStringLiteral(":/skn/images/ie_1.png"),
                               ItemType::WebAddress, QStringLiteral("http://example.com/"));
    QString why;
    const auto mount = Mount::readOnlyBind(f.dir.path(), &why);
    if (!mount)
        QSKIP(qPrintable(why));
    // Opened again after the mount: SQLite then only reads it.
    f.restart();
    QCOMPARE(need::arr_line.at(0)->pushButton_fl->text(), QStringLiteral("常用软件 {1}"));

    dropTextAcceptedOnEnter(need::arr_line.at(0), f.dir.path());
    QCOMPARE(need::arr_line.at(0)->pushButton_fl->text(), QStringLiteral("常用软件 {1}"));
    QCOMPARE(need::arr_next.at(0)->tileCount(), 1);
    QCOMPARE(f.db().SceashLineNext(QString()).size(), 1);
    QCOMPARE(integrity(f.path(QStringLiteral("line.db"))), QStringList{QStringLiteral("ok")});
}

void TestUnwritable::everyChangeIsRefusedWhileLineDbIsReadOnly_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("told"); // "notice" or "box"
    QTest::newRow("a drop on a header") << u"drop"_s << u"notice"_s;
    QTest::newRow("a category renamed") << u"rename"_s << u"notice"_s;
    QTest::newRow("a new category") << u"new category"_s << u"notice"_s;
    QTest::newRow("a tile deleted") << u"delete tile"_s << u"notice"_s;
    QTest::newRow("an empty category deleted") << u"delete category"_s << u"notice"_s;
    QTest::newRow("the pinyin search switched") << u"pinyin"_s << u"notice"_s;
    QTest::newRow("minimise to the tray switched") << u"minimise to tray"_s << u"notice"_s;
    QTest::newRow("the settings confirmed") << u"settings"_s << u"box"_s;
    QTest::newRow("kept on top") << u"on top"_s << u"notice"_s;
    QTest::newRow("another language chosen") << u"language"_s << u"notice"_s;
    // Moved, it stands where it was put for this session; the window said at start that
    // nothing is kept.
    QTest::newRow("the window dragged") << u"move"_s << u"nothing"_s;
    QTest::newRow("another global key confirmed") << u"global key"_s << u"notice"_s;
}

// A line.db on a read-only mount is opened as it is: every item shows, the window says so
// where it stays in view, and every change is refused with that reason before anything is
// tried. The file stays byte for byte as it was.
void TestUnwritable::everyChangeIsRefusedWhileLineDbIsReadOnly()
{
    QFETCH(QString, change);
    QFETCH(QString, told);
    WindowFixture f;
    f.db().InsertTableLineNext(u"kept"_s, 1, u":/skn/images/ie_1.png"_s, ItemType::WebAddress,
                               u"http://example.com/"_s);
    QDir(f.dir.path()).mkpath(u"in/Music"_s);
    const QString database = f.path(u"line.db"_s);
    const QByteArray before = dbfiles::checksum(database);
    QString why;
    const auto mount = Mount::readOnlyBind(f.dir.path(), &why);
    if (!mount)
        QSKIP(qPrintable(why));
    // The choice is offered only where a tray exists.
    LauncherTray::setAvailableForTests(change == u"minimise to tray"_s ? std::optional(true)
                                                                       : std::nullopt);
    const auto noTray = qScopeGuard([] { LauncherTray::setAvailableForTests(std::nullopt); });
    MyWindow* w = f.restart();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(f.db().readOnly());
    QCOMPARE(w->lineEdit1->placeholderText(), notices::readOnlyPlaceholder());
    auto* notice = w->findChild<QLabel*>(u"dropNotice"_s);
    QTRY_VERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), notices::readOnlyStart());
    notice->hide();
    const QStringList titles = {need::arr_line.at(0)->pushButton_fl->text(),
                                need::arr_line.at(1)->pushButton_fl->text()};
    messagebox::shown().clear();
    std::unique_ptr<GlobalKeyChoice> choice;

    if (change == u"drop"_s) {
        dropTextAcceptedOnEnter(need::arr_line.at(0), f.path(u"in/Music"_s));
    } else if (change == u"rename"_s) {
        chooseFromContextMenu(need::arr_line.at(0), u"栏目改名"_s);
    } else if (change == u"new category"_s) {
        ui::chooseFromMainMenu(w, u"新增栏目"_s);
    } else if (change == u"delete tile"_s) {
        need::arr_line.at(0)->pushButton_down->click();
        QTRY_VERIFY(!need::arr_next.at(0)->tiles().isEmpty());
        chooseFromContextMenu(need::arr_next.at(0)->tiles().first(), u"删除"_s);
    } else if (change == u"delete category"_s) {
        chooseFromContextMenu(need::arr_line.at(1), u"删除栏目"_s);
    } else if (change == u"pinyin"_s) {
        ui::chooseFromMainMenu(w, u"拼音搜索"_s);
        QVERIFY(w->pinyinAction()->isChecked());
    } else if (change == u"on top"_s) {
        ui::chooseFromMainMenu(w, u"窗口置顶"_s);
        QVERIFY(!w->alwaysOnTopAction()->isChecked());
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    } else if (change == u"language"_s) {
        const QList<QAction*> choices = w->popMenu->actions().last()->menu()->actions();
        choices.at(1)->trigger();
        QVERIFY(!choices.at(1)->isChecked());
        QVERIFY(choices.at(2)->isChecked());
    } else if (change == u"move"_s) {
        w->systemMove = [] { return false; };
        const QPoint start = w->pos();
        const QPoint press = w->label_icon->mapToGlobal(QPoint(10, 10));
        ui::sendMouse(w->label_icon, QEvent::MouseButtonPress, press, Qt::LeftButton,
                      Qt::LeftButton);
        ui::sendMouse(w->label_icon, QEvent::MouseMove, press + QPoint(60, 30), Qt::NoButton,
                      Qt::LeftButton);
        ui::sendMouse(w->label_icon, QEvent::MouseButtonRelease, press + QPoint(60, 30),
                      Qt::LeftButton, Qt::NoButton);
        QCOMPARE(w->pos(), start + QPoint(60, 30));
        // Moved by the window system too, and settled.
        w->move(w->pos() + QPoint(5, 5));
        QTRY_VERIFY(!w->findChild<WindowPlacement*>()->settling());
    } else if (change == u"minimise to tray"_s) {
        ui::chooseFromMainMenu(w, u"最小化到托盘"_s);
        QVERIFY(!w->minimiseToTrayAction()->isChecked());
    } else if (change == u"global key"_s) {
        auto key = std::make_unique<FakeGlobalKey>();
        FakeGlobalKey* held = key.get();
        choice = std::make_unique<GlobalKeyChoice>(std::move(key), f.db(), need::options);
        choice->start();
        w->setGlobalKey(choice.get());
        ui::chooseFromMainMenu(w, u"全局快捷键…"_s);
        w->fkey->keyEdit->clear();
        QTest::keyClick(w->fkey->keyEdit, Qt::Key_F7, Qt::ControlModifier);
        QTest::mouseClick(w->fkey->Button_confirm, Qt::LeftButton);
        QVERIFY(!w->fkey->isVisible());
        // Nothing tried either: the key held is the one of before.
        QCOMPARE(held->asked, QList<QKeySequence>{QKeySequence(u"Ctrl+Alt+Space"_s)});
        QCOMPARE(choice->key(), QKeySequence(u"Ctrl+Alt+Space"_s));
    } else {
        QTest::mouseClick(w->pushButton2, Qt::LeftButton);
        QTest::mouseClick(w->fset->radioButton2, Qt::LeftButton);
        QTest::mouseClick(w->fset->Button_confirm, Qt::LeftButton);
        QVERIFY(w->fset->isVisible());
    }

    if (told == u"nothing"_s) {
        QVERIFY(!notice->isVisible());
        QVERIFY(messagebox::shown().isEmpty());
    } else if (told == u"notice"_s) {
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->text().contains(u"line.db 是只读的"_s), qPrintable(notice->text()));
        QVERIFY(messagebox::shown().isEmpty());
    } else {
        QCOMPARE(messagebox::shown().size(), 1);
        QVERIFY(messagebox::shown().first().text.startsWith(notices::readOnlyChange()));
    }
    // No name asked for in vain.
    QVERIFY(!w->child_window.made() || !w->child_window->isVisible());
    QCOMPARE(need::arr_line.size(), 4);
    QCOMPARE(need::arr_line.at(0)->pushButton_fl->text(), titles.at(0));
    QCOMPARE(need::arr_line.at(1)->pushButton_fl->text(), titles.at(1));
    QCOMPARE(dbfiles::checksum(database), before);
}

// The real program, in a mount namespace where its folder (holding a line.db) is read-only:
// that line.db is the one used, and --version says it can only be read.
void TestUnwritable::aLineDbBesideAReadOnlyProgramIsTheOneUsed()
{
    if (unshareProgram().isEmpty())
        QSKIP("unshare (util-linux) is not installed");
    QTemporaryDir programDir;
    const QString exe = copyLauncherInto(programDir.path());
    QVERIFY(!exe.isEmpty());
    {
        MySqlite made(programDir.path());
    }
    QDir::setCurrent(QDir::tempPath());
    QTemporaryDir dataHome;
    QProcess p;
    startWithReadOnlyFolder(p, programDir.path(), exe, {QStringLiteral("--version")},
                            dataHome.path());
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    if (p.exitCode() == 97 || err.startsWith(QStringLiteral("unshare:")))
        QSKIP("no mount namespace here (needs root or CAP_SYS_ADMIN)");
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.contains(programDir.path()), qPrintable(out));
    QVERIFY2(out.contains(u"read-only"_s), qPrintable(out));
    QVERIFY(!QFileInfo::exists(dataHome.filePath(u"ondrel"_s)));
}

void TestUnwritable::fullDiskStoresNothingAndRecovers()
{
    WindowFixture f;
    QString why;
    // Room for line.db and its journal, not for much else.
    const auto mount = Mount::tmpfs(f.dir.path(), 256, &why);
    if (!mount)
        QSKIP(qPrintable(why));
    f.restart();
    QDir(f.dir.path()).mkpath(QStringLiteral("in/Music"));
    const QString file = f.path(QStringLiteral("in/report.txt"));
    const QString folder = f.path(QStringLiteral("in/Music"));
    {
        QFile dropped(file);
        QVERIFY(dropped.open(QIODevice::WriteOnly));
    }
    line* header = need::arr_line.at(0);
    dropTextAcceptedOnEnter(header, folder);
    QCOMPARE(header->pushButton_fl->text(), QStringLiteral("常用软件 {1}"));
    const QList<Item> stored = f.db().SceashLineNext(QString());

    const QString filler = f.path(QStringLiteral("filler"));
    QVERIFY(fill(filler));
    // A file needs room for its picture, a folder for the journal of its row.
    for (const QString& dropped : {file, folder}) {
        dropTextAcceptedOnEnter(header, dropped);
        QCOMPARE(header->pushButton_fl->text(), QStringLiteral("常用软件 {1}"));
        QCOMPARE(need::arr_next.at(0)->tileCount(), 1);
    }
    QCOMPARE(f.db().SceashLineNext(QString()), stored);
    QCOMPARE(integrity(f.path(QStringLiteral("line.db"))), QStringList{QStringLiteral("ok")});
    // No picture half written under its own name: the capture used to commit an empty file
    // and report success, so a store with room left would have kept an empty picture.
    QVERIFY(!QFile::exists(f.path(QStringLiteral("skn/images/1/report.png"))));
    QVERIFY_THROWS_EXCEPTION(OndrelError, intake::bitmapFromHIcon(file, 2));
    QVERIFY(filesBelow(f.path(QStringLiteral("skn/images/2"))).isEmpty());

    QVERIFY(QFile::remove(filler));
    dropTextAcceptedOnEnter(header, file);
    QCOMPARE(header->pushButton_fl->text(), QStringLiteral("常用软件 {2}"));
    QCOMPARE(f.db().SceashLineNext(QString()).size(), 2);
    QCOMPARE(QImage(f.path(QStringLiteral("skn/images/1/report.png"))).size(), QSize(48, 48));
}

QTEST_MAIN(TestUnwritable)
#include "tst_unwritable.moc"
