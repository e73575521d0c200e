// Tests storage/mysqlite.cpp's busy time-out under the handlers of widgets/, dialogs/ and app/.
// line.db locked by someone else for longer than the launcher's busy time-out: a drop, a rename,
// a deletion and a settings confirm each fail cleanly (nothing half-done is shown, the window
// goes on working) and succeed once the lock is gone.
#include "contextmenu.h"
#include "drops.h"
#include "panehelpers.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <sqlite3.h>

namespace {

// An exclusive lock on line.db, taken by a second connection of this process or by the
// sqlite3 tool in a process of its own, and held until release().
class ExclusiveLock
{
public:
    // Between two connections of one process SQLite keeps track of locks itself, because POSIX
    // file locks do not conflict within a process. A holder in another process makes the launcher
    // meet the file lock proper.
    enum class Holder
    {
        Connection,
        Process
    };

    // A constructor cannot return failure, so each early exit leaves m_locked false and the caller
    // has to check isLocked() before relying on the lock.
    ExclusiveLock(const QString& file, Holder holder) : m_holder(holder)
    {
        if (holder == Holder::Connection) {
            // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
            // statement that needs it. The && skips the BEGIN if the file did not open.
            m_locked =
                sqlite3_open(QFile::encodeName(file).constData(), &m_db) == SQLITE_OK &&
                sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            return;
        }
        m_process.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")), {file});
        if (!m_process.waitForStarted())
            return;
        // The tool runs its input in order, so the word from the SELECT shows up only after the
        // BEGIN has been dealt with. Without that sign the test could act before the tool had
        // reached the lock.
        m_process.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        QByteArray out;
        // The output may come in pieces, so it is gathered until the word is whole. A wait that
        // brings nothing within 10 s, or a tool that has exited, ends the loop.
        while (!out.contains("locked") && m_process.waitForReadyRead(10000))
            out += m_process.readAllStandardOutput();
        m_locked = out.contains("locked");
    }
    // A failed QVERIFY or QCOMPARE returns from the test function at once; the destructor then
    // still gives up the lock.
    ~ExclusiveLock() { release(); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    bool isLocked() const { return m_locked; }

    // May run twice, once by hand and once from the destructor: the second time m_db is null,
    // which sqlite3_close accepts, or the process is no longer running.
    void release()
    {
        if (m_holder == Holder::Connection) {
            if (m_db)
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        } else if (m_process.state() != QProcess::NotRunning) {
            m_process.write("ROLLBACK;\n.quit\n");
            m_process.closeWriteChannel();
            // Waits for the tool to exit, since the lock lasts until it has handled the ROLLBACK;
            // the caller reads the store right afterwards.
            m_process.waitForFinished(10000);
        }
        m_locked = false;
    }

private:
    Holder m_holder;
    // Owned here and closed in release(); stays null when the process holds the lock.
    sqlite3* m_db = nullptr;
    QProcess m_process;
    bool m_locked = false;
};

// Picks a branch in both switches of the test: the first prepares the action, the second checks
// what it did once it succeeded.
enum class Action
{
    DropOnHeader,
    DropOnPane,
    RenameCategory,
    RenameItem,
    DeleteItem,
    ConfirmSettings
};

// Everything the user sees and everything stored that an action could change.
struct Snapshot
{
    QStringList titles;
    QList<int> tileCounts;
    // The texts of all panes in one list, in pane order; tileCounts tells how they are divided
    // among the panes.
    QStringList tileTexts;
    QList<Category> categories;
    QList<Item> items;
    // The settings held in memory, kept apart from storedFlags, which come from the config table,
    // so that a change to only one of them is noticed.
    QList<bool> flags;
    QList<bool> storedFlags;

    bool operator==(const Snapshot&) const = default;

    // Reads the store as well as the window, so it is called only before the lock is taken or
    // after it is released.
    static Snapshot take(MySqlite& db)
    {
        Snapshot s;
        s.titles = panes::titles();
        for (line_next* pane : std::as_const(need::arr_next)) {
            s.tileCounts << pane->tileCount();
            s.tileTexts << panes::tileTexts(pane);
        }
        s.categories = db.SelectTableLine();
        s.items = db.SceashLineNext(QString());
        s.flags = need::getSet;
        for (const ConfigRow& row : db.SelectTableconfig())
            s.storedFlags << row.isChecked();
        return s;
    }
};

} // namespace

// Lets QTest carry the enum through addColumn and QFETCH. It stands outside the unnamed namespace
// because it specialises a Qt template.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(ExclusiveLock::Holder)

class TestLockedDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failsCleanlyWhileLockedThenSucceeds_data();
    void failsCleanlyWhileLockedThenSucceeds();
};

void TestLockedDb::failsCleanlyWhileLockedThenSucceeds_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<ExclusiveLock::Holder>("holder");
    const auto connection = ExclusiveLock::Holder::Connection;
    QTest::newRow("drop on a category header") << Action::DropOnHeader << connection;
    QTest::newRow("drop on a header, lock held by another process")
        << Action::DropOnHeader << ExclusiveLock::Holder::Process;
    QTest::newRow("drop on an open item pane") << Action::DropOnPane << connection;
    QTest::newRow("rename a category") << Action::RenameCategory << connection;
    QTest::newRow("rename an item") << Action::RenameItem << connection;
    QTest::newRow("delete an item") << Action::DeleteItem << connection;
    QTest::newRow("confirm the settings") << Action::ConfirmSettings << connection;
}

void TestLockedDb::failsCleanlyWhileLockedThenSucceeds()
{
    QFETCH(Action, action);
    QFETCH(ExclusiveLock::Holder, holder);
    if (holder == ExclusiveLock::Holder::Process &&
        QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the sqlite3 tool is not installed (Debian package sqlite3)");

    WindowFixture f;
    // Stored before the window starts, so that the first pane already has one tile to rename or
    // delete. Its ID is kept to check later that a rename changed this very row.
    const qint64 itemId =
        f.db()
            .InsertTableLineNext(QStringLiteral("old name"), 1,
                                 QStringLiteral(":/skn/images/ie_1.png"), ItemType::WebAddress,
                                 QStringLiteral("http://example.com/"))
            .second;
    MyWindow* w = f.start();
    QDir(f.dir.path()).mkpath(QStringLiteral("in"));
    const QString dropped = f.path(QStringLiteral("in/report.txt"));
    {
        QFile file(dropped);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    line* header = need::arr_line.at(0);
    line_next* pane = need::arr_next.at(0);

    // Everything up to the store, so that the lock meets the store itself.
    std::function<void()> act;
    // Each case puts only its last step into act, which runs twice: once against the lock and once
    // after it. The captured references stay valid because both calls happen within this function.
    switch (action) {
    case Action::DropOnHeader:
        act = [&] { dropTextAcceptedOnEnter(header, dropped); };
        break;
    case Action::DropOnPane:
        header->pushButton_down->click();
        QVERIFY(pane->isVisibleTo(w));
        act = [&] { dropTextAcceptedOnEnter(pane, dropped); };
        break;
    case Action::RenameCategory:
        chooseFromContextMenu(header, QStringLiteral("栏目改名"));
        w->child_window->Edit_modif->setText(QStringLiteral("新名字"));
        act = [&] { w->child_window->Button_confirm->click(); };
        break;
    case Action::RenameItem: {
        header->pushButton_down->click();
        const QList<myQLabel*> tiles = pane->tiles();
        QCOMPARE(tiles.size(), 1);
        chooseFromContextMenu(tiles.first(), QStringLiteral("修改名称"));
        w->child_window->Edit_modif->setText(QStringLiteral("new name"));
        act = [&] { w->child_window->Button_confirm->click(); };
        break;
    }
    case Action::DeleteItem: {
        header->pushButton_down->click();
        const QList<myQLabel*> tiles = pane->tiles();
        QCOMPARE(tiles.size(), 1);
        // The tile pointer is captured by value, as the list it comes from ends with this block.
        // The second call uses the same tile, so a failed deletion must leave it in place.
        act = [&, tile = tiles.first()] { chooseFromContextMenu(tile, QStringLiteral("删除")); };
        break;
    }
    case Action::ConfirmSettings:
        w->pushButton2->click();
        QVERIFY(w->fset->isVisible());
        w->fset->radioButton2->setChecked(true);
        w->fset->radioButton5->setChecked(true);
        act = [&] { w->fset->Button_confirm->click(); };
        break;
    }

    // Taken after the preparation, so that opening a pane or a dialog does not count as a change
    // made by the action.
    const Snapshot before = Snapshot::take(f.db());
    // True for the renames and the settings, false for the drops and the deletion. A failed action
    // must leave this as it was: an open dialog stays open for another try.
    const bool dialogOpen = w->child_window->isVisible() || w->fset->isVisible();
    {
        ExclusiveLock lock(f.path(QStringLiteral("line.db")), holder);
        QVERIFY(lock.isLocked());
        QElapsedTimer waited;
        waited.start();
        act();
        qInfo("the handler gave up after %lld ms (busy time-out %d ms)", waited.elapsed(),
              MySqlite::BusyTimeoutMs);
        // Shown state is compared while the lock is held; stored state once it is gone.
        QCOMPARE(w->child_window->isVisible() || w->fset->isVisible(), dialogOpen);
        // The second act() only clicks confirm again, so it depends on the typed name still being
        // in the field.
        if (action == Action::RenameCategory || action == Action::RenameItem)
            QVERIFY2(!w->child_window->Edit_modif->text().isEmpty(),
                     "the typed name is gone although it was not stored");
        lock.release();
    }
    const Snapshot afterFailure = Snapshot::take(f.db());
    // Compared field by field rather than as whole snapshots, so that a failure names the part
    // that changed.
    QCOMPARE(afterFailure.titles, before.titles);
    QCOMPARE(afterFailure.tileCounts, before.tileCounts);
    QCOMPARE(afterFailure.tileTexts, before.tileTexts);
    QCOMPARE(afterFailure.categories, before.categories);
    QCOMPARE(afterFailure.items, before.items);
    QCOMPARE(afterFailure.storedFlags, before.storedFlags);
    QCOMPARE(afterFailure.flags, before.flags);
    // A deletion that did not happen leaves nothing to undo.
    QVERIFY(!w->undoAction()->isEnabled());

    // The lock is gone: the same action now goes through.
    act();
    const Snapshot after = Snapshot::take(f.db());
    switch (action) {
    case Action::DropOnHeader:
    case Action::DropOnPane:
        // One item was there from the start, so the drop makes two tiles and the title's count
        // goes from {1} to {2}.
        QCOMPARE(after.tileCounts.at(0), before.tileCounts.at(0) + 1);
        QCOMPARE(after.titles.at(0), QStringLiteral("常用软件 {2}"));
        QCOMPARE(after.items.size(), before.items.size() + 1);
        QCOMPARE(after.items.last().filepath, dropped);
        break;
    case Action::RenameCategory:
        QCOMPARE(after.titles.at(0), QStringLiteral("新名字 {1}"));
        QCOMPARE(after.categories.at(0).name, QStringLiteral("新名字"));
        QVERIFY(!w->child_window->isVisible());
        break;
    case Action::RenameItem:
        QCOMPARE(after.items.at(0).ID, itemId);
        QCOMPARE(after.items.at(0).name, QStringLiteral("new name"));
        QCOMPARE(after.tileTexts.at(0), QStringLiteral("new name"));
        QVERIFY(!w->child_window->isVisible());
        break;
    case Action::DeleteItem:
        QCOMPARE(after.tileCounts.at(0), 0);
        QCOMPARE(after.titles.at(0), QStringLiteral("常用软件 {0}"));
        QVERIFY(after.items.isEmpty());
        QVERIFY(w->undoAction()->isEnabled());
        break;
    case Action::ConfirmSettings:
        // Buttons 2 and 5 were chosen, so the second and fifth flags are true and the other three
        // false, in memory and in the config table alike.
        QCOMPARE(after.flags, (QList<bool>{false, true, false, false, true}));
        QCOMPARE(after.storedFlags, after.flags);
        QVERIFY(!w->fset->isVisible());
        break;
    }
}

QTEST_MAIN(TestLockedDb)
#include "tst_lockeddb.moc"
