// Tests storage/backup.cpp: the daily copy of line.db, its rotation, the listing and a restore.
#include "core/ondrelerror.h"
#include "dbfiles.h"
#include "storage/backup.h"
#include "storage/mysqlite.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <memory>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using Outcome = backups::DailyResult::Outcome;

namespace {

// Every expected name is counted from this date, so results don't depend on the day the tests run.
// Some names below spell out dates near it, such as line-before-restore-2024-05-10-140509.db, and
// have to change with it.
const QDate Today(2024, 5, 10);

// A negative number gives a later day: day(1) is the name for 2024-05-09, day(-3) the one for
// 2024-05-13.
QString day(int daysBefore)
{
    return backups::dailyName(Today.addDays(-daysBefore));
}

// Items differ in name and path, so a lost or swapped row shows up in itemRows(). The long path
// makes a few thousand of them fill many database pages, which the tests of slow, cancelled and
// damaged copies rely on. All carry category 1, which restore() reads back at its end.
QList<Item> someItems(int count, const QString& tag)
{
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items.append({0, u"%1 %2"_s.arg(tag).arg(i), 1, u":/skn/images/a.png"_s, 1,
                      u"/some/rather/long/path/to/a/program/number/%1/of/%2"_s.arg(i).arg(tag)});
    return items;
}

// Every item row as text, in ID order: what a copy must hold exactly.
QStringList itemRows(const QString& file)
{
    // Copies are compared by rows and not by checksum, because two SQLite files can hold the same
    // rows in different bytes. The fixed order lets two lists be compared directly.
    return dbfiles::query(file, "SELECT ID, name, cid, icon, type, filepath FROM line_next "
                                "ORDER BY ID");
}

// A sound file gives the single row "ok". Damage can give several rows, and joining them puts all
// of them into the message of a failed comparison.
QString integrity(const QString& file)
{
    return dbfiles::query(file, "PRAGMA integrity_check").join(u'\n');
}

// Hidden entries are included because a left-over ".unfinished-..." file would otherwise go
// unnoticed. A folder that does not exist gives an empty list too, so comparing with an empty list
// does not tell a missing folder from an empty one.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// File modes do not stop root from writing, so a test that takes write permission away proves
// nothing under that user. The effective user is asked for, as that is the one the system checks.
bool runningAsRoot()
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

} // namespace

// QtTest runs init() and cleanup() around every data row, so each row starts with a fresh folder
// that holds a line.db of 40 items and no backups folder. Tests that need the backups folder
// beforehand create it themselves.
class TestBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // This and the three helpers below depend on m_dir, which is set only between init() and
    // cleanup().
    QString data() const { return m_dir->path(); }
    QString lineDb() const { return m_dir->filePath(u"line.db"_s); }
    QString backupsDir() const { return backups::folder(data()); }
    QString inBackups(const QString& name) const { return QDir(backupsDir()).filePath(name); }

    // A line.db made as the launcher makes it, with `items` items besides.
    bool makeLineDb(const QString& folder, int items, const QString& tag = u"item"_s)
    {
        {
            // The database enters its folder; on Windows a process's current folder cannot be
            // removed, so the test goes back.
            const QString current = QDir::currentPath();
            // The current folder has to be read before this constructor changes it. The inner
            // scope destroys the object before insertItems() works on the same file.
            MySqlite db(folder);
            QDir::setCurrent(current);
        }
        return dbfiles::insertItems(QDir(folder).filePath(u"line.db"_s), someItems(items, tag));
    }

private Q_SLOTS:
    // When a check in here fails, QtTest does not run the test function itself. The 40 items are
    // counted on later: 40 in the daily copy, 3040 after 3000 more are added.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(makeLineDb(data(), 40));
    }
    // This also runs after a failed or skipped test, so it cannot assume how far the test got.
    void cleanup()
    {
        // A case that failed half way may have left a folder read-only.
        QFile::setPermissions(data(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The result is ignored, since many tests never have a backups folder and the call then
        // simply fails.
        QFile::setPermissions(backupsDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(lineDb(), QFile::ReadOwner | QFile::WriteOwner);
        // A case may have opened the launcher's database, which enters its folder.
        QDir::setCurrent(QDir::tempPath());
        // Deleting the object removes the folder and all it holds, which is why permissions and
        // the current folder are put right first.
        m_dir.reset();
    }

    // Which copies exist before and after the day's copy: `{N}` stands for the daily name of N
    // days before today.
    void dailyCopyAndRotation_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("no backups yet")
            << QStringList() << int(Outcome::Made) << QStringList{u"{0}"_s};
        // The file of today is only placeholder text here, and its checksum is compared
        // afterwards, so this row also shows that an existing copy of the day is not written
        // again.
        QTest::newRow("one made today already")
            << QStringList{u"{1}"_s, u"{0}"_s} << int(Outcome::AlreadyMade)
            << QStringList{u"{0}"_s, u"{1}"_s};
        // Six older copies and the new one make seven, the number kept, so nothing is removed.
        QTest::newRow("six older: all seven kept")
            << QStringList{u"{1}"_s, u"{2}"_s, u"{3}"_s, u"{4}"_s, u"{5}"_s, u"{6}"_s}
            << int(Outcome::Made)
            << QStringList{u"{0}"_s, u"{1}"_s, u"{2}"_s, u"{3}"_s, u"{4}"_s, u"{5}"_s, u"{6}"_s};
        // Only names of the exact pattern with a real date are copies; the restore's copies
        // are never rotated, whatever their age.
        const QStringList unrelated{u"notes.txt"_s,
                                    u"line-2024-13-45.db"_s,
                                    u"line-2024-1-1.db"_s,
                                    u"line-2020-01-01.db.bak"_s,
                                    u"xline-2020-01-01.db"_s,
                                    u"line-2020-01-01.dbx"_s,
                                    u"line-before-restore-2020-01-01-101010.db"_s,
                                    u".unfinished-line-2024-05-09-abcdef.tmp"_s};
        // Nine older copies, {9} down to {1}, become ten with today's. The seven newest are {0} to
        // {6}, so {7}, {8} and {9} have to go.
        QStringList nine;
        for (int i = 9; i >= 1; --i)
            nine << u"{%1}"_s.arg(i);
        QTest::newRow("rotation past seven, unrelated files present")
            << nine + unrelated << int(Outcome::Made)
            << QStringList{u"{0}"_s, u"{1}"_s, u"{2}"_s, u"{3}"_s, u"{4}"_s, u"{5}"_s, u"{6}"_s} +
                   unrelated;
        // Eight copies become nine with today's. {-3} takes one of the seven places as the newest,
        // which leaves room for {0} to {5} and pushes out {6} and {7}.
        QTest::newRow("a copy dated later than today counts as newer")
            << QStringList{u"{-3}"_s, u"{1}"_s, u"{2}"_s, u"{3}"_s,
                           u"{4}"_s,  u"{5}"_s, u"{6}"_s, u"{7}"_s}
            << int(Outcome::Made)
            << QStringList{u"{-3}"_s, u"{0}"_s, u"{1}"_s, u"{2}"_s, u"{3}"_s, u"{4}"_s, u"{5}"_s};
    }
    void dailyCopyAndRotation()
    {
        QFETCH(QStringList, before);
        QFETCH(int, outcome);
        QFETCH(QStringList, after);
        // Only a string that is a placeholder from end to end is replaced: "{2}" becomes the daily
        // name for 2024-05-08, while "notes.txt" stays. Sorting afterwards matches the order in
        // which filesIn() lists names.
        auto expand = [](QStringList names) {
            static const QRegularExpression placeholder(u"^\\{(-?\\d+)\\}$"_s);
            for (QString& name : names) {
                const QRegularExpressionMatch m = placeholder.match(name);
                if (m.hasMatch())
                    name = day(m.captured(1).toInt());
            }
            names.sort();
            return names;
        };
        // The folder is made even for the row without backups, which therefore tests an empty
        // folder. copyWhileLineDbIsWritten() covers a missing one.
        QVERIFY(createFolder(backupsDir()));
        QHash<QString, QByteArray> checksums;
        for (const QString& name : expand(before)) {
            // Each file holds its own name, so its checksum also reveals content that was
            // exchanged between two files. None of them is a database, so rotation has to work
            // from the names.
            QVERIFY(writeFile(inBackups(name), "made earlier: " + name.toUtf8()));
            checksums.insert(name, dbfiles::checksum(inBackups(name)));
        }
        const QByteArray lineBefore = dbfiles::checksum(lineDb());

        const std::atomic<bool> cancel{false};
        const backups::DailyResult result = backups::makeDailyCopy(data(), Today, cancel);

        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.file, inBackups(day(0)));
        // The comparison is exact, so a temporary file left behind by the copy fails it as well.
        QCOMPARE(filesIn(backupsDir()), expand(after));
        // What stays is untouched, and line.db too.
        for (auto it = checksums.cbegin(); it != checksums.cend(); ++it) {
            // Copies that were rotated away are passed over, because the list of names above has
            // already settled which ones had to go.
            if (QFile::exists(inBackups(it.key())))
                QCOMPARE(dbfiles::checksum(inBackups(it.key())), it.value());
        }
        QCOMPARE(dbfiles::checksum(lineDb()), lineBefore);
        // With AlreadyMade the file named in the result is the placeholder text written above,
        // which cannot be queried as a database.
        if (result.outcome == Outcome::Made) {
            QCOMPARE(integrity(result.file), u"ok"_s);
            QCOMPARE(itemRows(result.file), itemRows(lineDb()));
            QCOMPARE(result.items, 40);
        }
    }

    void unfinishedCopyOfAKilledLauncherIsCleared()
    {
        QVERIFY(createFolder(backupsDir()));
        const QString stale = inBackups(u".unfinished-line-2024-05-01-abcdef.tmp"_s);
        QVERIFY(writeFile(stale, "half a copy"));
        {
            QFile f(stale);
            // ReadWrite keeps the content, where WriteOnly alone would empty the file. The block
            // closes the file before the copy runs, because Windows does not normally delete an
            // open file.
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The file is made two hours old by its modification time. In the rotation test an
            // unfinished file that has just been written has to stay.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600),
                                  QFileDevice::FileModificationTime));
        }
        const std::atomic<bool> cancel{false};
        QCOMPARE(int(backups::makeDailyCopy(data(), Today, cancel).outcome), int(Outcome::Made));
        QCOMPARE(filesIn(backupsDir()), QStringList{day(0)});
    }

    // The launcher writes between the steps of the copy (through a connection of its own, as
    // it does): the copy starts over and still ends as one state of line.db, the last one. A
    // line.db that never stops changing is not copied at all.
    void copyWhileLineDbIsWritten_data()
    {
        QTest::addColumn<int>("writes"); // how many steps are followed by a write; -1: every one
        QTest::newRow("a write after the first step") << 1;
        QTest::newRow("writes after the first two steps") << 2;
        QTest::newRow("writes after eight steps") << 8;
        QTest::newRow("a write after every step") << -1;
    }
    void copyWhileLineDbIsWritten()
    {
        QFETCH(int, writes);
        // The 3000 rows spread over far more than four pages, so the copy needs many steps and the
        // hook gets its chance to write between them.
        QVERIFY(dbfiles::insertItems(lineDb(), someItems(3000, u"many"_s)));
        int steps = 0;
        int written = 0;
        backups::CopyHooks hooks;
        hooks.pagesPerStep = 4;
        hooks.restartPauseMs = 0;
        // `steps` counts every call, `written` only the inserts that worked. With two writes
        // wanted, the hook inserts until two have succeeded and then merely counts, so a refused
        // insert is tried again after the next step.
        hooks.afterStep = [&] {
            ++steps;
            if (writes >= 0 && written >= writes)
                return;
            const QByteArray sql = "INSERT INTO line_next (name, cid, icon, type, filepath) "
                                   "VALUES ('written during the copy " +
                                   QByteArray::number(written) + "', 1, '', 1, '/x')";
            // The insert goes through a connection of its own. SQLite starts a backup over when
            // its source is changed by a connection other than the one the backup reads through.
            if (dbfiles::exec(lineDb(), sql.constData()))
                ++written;
        };
        const std::atomic<bool> cancel{false};
        if (writes < 0) {
            try {
                backups::makeDailyCopy(data(), Today, cancel, hooks);
                // QFAIL leaves the function by returning and throws no OndrelError, so the handler
                // below cannot swallow the failure.
                QFAIL("a copy of a file that never stopped changing was made");
            } catch (const OndrelError& e) {
                QVERIFY2(e.message().contains(u"kept changing"_s), qPrintable(e.message()));
            }
            QCOMPARE(filesIn(backupsDir()), QStringList());
            return;
        }
        const backups::DailyResult result = backups::makeDailyCopy(data(), Today, cancel, hooks);
        QCOMPARE(int(result.outcome), int(Outcome::Made));
        // Without this check a row could pass although its writes never took place.
        QCOMPARE(written, writes);
        // At least one step has to follow the last write, since only a run over an unchanged file
        // can finish the copy.
        QVERIFY(steps > written);
        QCOMPARE(integrity(result.file), u"ok"_s);
        // line.db is read after all the writes, so the copy has to hold the last inserted row too
        // and not an earlier state.
        QCOMPARE(itemRows(result.file), itemRows(lineDb()));
        QCOMPARE(result.items, 3040 + written);
        QCOMPARE(filesIn(backupsDir()), QStringList{day(0)});
    }

    // A line.db whose pages are damaged gives a damaged copy: it is refused, and nothing
    // named like a copy is left.
    void damagedCopyIsRefused()
    {
        QVERIFY(dbfiles::insertItems(lineDb(), someItems(2000, u"many"_s)));
        // If the query gives no row, value(0) is an empty string and the number 0, which the next
        // check catches.
        const int pages = dbfiles::query(lineDb(), "PRAGMA page_count").value(0).toInt();
        QVERIFY(pages > 10);
        // The first page of a SQLite file holds its header and schema. A page from the middle,
        // such as 30 of 60, leaves the file able to open, so the damage has to be looked for.
        QVERIFY(dbfiles::corruptPage(lineDb(), pages / 2));
        const QByteArray before = dbfiles::checksum(lineDb());

        const std::atomic<bool> cancel{false};
        try {
            backups::makeDailyCopy(data(), Today, cancel);
            QFAIL("a damaged copy was accepted");
        } catch (const OndrelError& e) {
            QVERIFY2(e.message().contains(u"damaged"_s), qPrintable(e.message()));
        }
        QCOMPARE(filesIn(backupsDir()), QStringList());
        // The checksum was taken after the page was damaged, so this shows that line.db is left as
        // it is, without an attempt at repair.
        QCOMPARE(dbfiles::checksum(lineDb()), before);
    }

    void cancelledCopyLeavesNothing()
    {
        QVERIFY(dbfiles::insertItems(lineDb(), someItems(2000, u"many"_s)));
        std::atomic<bool> cancel{false};
        backups::CopyHooks hooks;
        hooks.pagesPerStep = 2;
        // The flag is set after the first step of two pages, long before 2000 rows are copied, so
        // it has to be noticed between steps. Cancelling is reported as an outcome, whereas damage
        // is thrown.
        hooks.afterStep = [&cancel] { cancel = true; };
        const backups::DailyResult result = backups::makeDailyCopy(data(), Today, cancel, hooks);
        QCOMPARE(int(result.outcome), int(Outcome::Cancelled));
        QCOMPARE(filesIn(backupsDir()), QStringList());
    }

    void nothingIsTriedWhereNothingCanBeWritten_data()
    {
        QTest::addColumn<QString>("readOnly"); // relative to the data folder
        QTest::addColumn<bool>("backupsExist");
        // The path that the reported problem has to name. With a read-only data folder that is
        // line.db, even where the backups folder could be written.
        QTest::addColumn<QString>("named");
        QTest::newRow("backups folder read-only") << u"backups"_s << true << u"backups"_s;
        QTest::newRow("data folder read-only, no backups folder")
            << u"."_s << false << u"line.db"_s;
        QTest::newRow("data folder read-only, backups folder writable")
            << u"."_s << true << u"line.db"_s;
        QTest::newRow("line.db read-only") << u"line.db"_s << false << u"line.db"_s;
    }
    void nothingIsTriedWhereNothingCanBeWritten()
    {
#ifdef Q_OS_WIN
        QSKIP("a read-only attribute on a Windows folder does not keep files out of it");
#endif
        if (runningAsRoot())
            QSKIP("root writes into read-only folders");
        QFETCH(QString, readOnly);
        QFETCH(bool, backupsExist);
        QFETCH(QString, named);
        // This has to come before the permissions change, as a read-only data folder would refuse
        // the new folder.
        if (backupsExist)
            QVERIFY(createFolder(backupsDir()));
        const QString target = QDir(data()).filePath(readOnly);
        const bool folder = QFileInfo(target).isDir();
        // A folder keeps its execute bit, without which nothing inside could be reached and the
        // test would meet an unreachable folder instead of a read-only one. A file needs read
        // permission only.
        QVERIFY(QFile::setPermissions(target, folder ? QFile::ReadOwner | QFile::ExeOwner
                                                     : QFile::ReadOwner));
        const QStringList before = filesIn(data());
        const QByteArray lineBefore = dbfiles::checksum(lineDb());

        const std::atomic<bool> cancel{false};
        const backups::DailyResult result = backups::makeDailyCopy(data(), Today, cancel);

        QCOMPARE(int(result.outcome), int(Outcome::NotWritable));
        QVERIFY2(result.problem.contains(QDir::toNativeSeparators(QDir(data()).filePath(named))),
                 qPrintable(result.problem));
        // Neither a backups folder nor a temporary file may have appeared, so the refusal comes
        // before anything is created.
        QCOMPARE(filesIn(data()), before);
        if (backupsExist)
            QCOMPARE(filesIn(backupsDir()), QStringList());
        QCOMPARE(dbfiles::checksum(lineDb()), lineBefore);
    }

    // Newest first, daily copies and restores' copies alike; a copy that cannot be read is
    // listed with the reason, and files of other names are not copies.
    void listing()
    {
        QVERIFY(createFolder(backupsDir()));
        QVERIFY(makeLineDb(backupsDir(), 3));
        // The rename has to come before the next makeLineDb(), which again writes to line.db in
        // this folder and would otherwise add its items to this file.
        QVERIFY(QFile::rename(inBackups(u"line.db"_s), inBackups(day(2))));
        QVERIFY(makeLineDb(backupsDir(), 5));
        QVERIFY(QFile::rename(inBackups(u"line.db"_s),
                              inBackups(u"line-before-restore-2024-05-09-083000.db"_s)));
        const std::atomic<bool> cancel{false};
        QCOMPARE(int(backups::makeDailyCopy(data(), Today.addDays(-1), cancel).outcome),
                 int(Outcome::Made));
        // The file must have content, because SQLite opens an empty file as an empty database. Its
        // date still comes from its name, so it is listed in its place.
        QVERIFY(writeFile(inBackups(day(3)), QByteArray("not a database at all\n").repeated(300)));
        QVERIFY(writeFile(inBackups(u"notes.txt"_s)));
        QVERIFY(writeFile(inBackups(u".unfinished-line-2024-05-10-abcdef.tmp"_s)));
        // The second restore's copy of one second; the other names are no restore's copies.
        const QString kept = inBackups(u"line-before-restore-2024-05-09-083000.db"_s);
        QVERIFY(QFile::copy(kept, inBackups(u"line-before-restore-2024-05-09-083000-2.db"_s)));
        // Each name breaks the pattern in one way: a time without seconds, the impossible time
        // 25:61:00, a dash with no number, a letter for the number, and the 30th of February.
        for (const QString& name : {u"line-before-restore-2024-05-09-0830.db"_s,
                                    u"line-before-restore-2024-05-09-256100.db"_s,
                                    u"line-before-restore-2024-05-09-083000-.db"_s,
                                    u"line-before-restore-2024-05-09-083000-x.db"_s,
                                    u"line-before-restore-2024-02-30-083000.db"_s})
            QVERIFY(QFile::copy(kept, inBackups(name)));

        const QList<backups::Copy> copies = backups::list(data());
        QStringList shown;
        // An item count without a value marks a copy that could not be read, which keeps it apart
        // from a readable copy with 0 items.
        for (const backups::Copy& copy : copies)
            shown << u"%1 %2 %3"_s.arg(copy.fileName, copy.date.toString(Qt::ISODate),
                                       copy.items ? QString::number(*copy.items) : u"unreadable"_s);
        // The daily copy of the 9th was made now, after the restore's copy of 08:30 that day.
        QCOMPARE(shown, (QStringList{u"%1 2024-05-09 40"_s.arg(day(1)),
                                     u"line-before-restore-2024-05-09-083000.db 2024-05-09 5"_s,
                                     u"line-before-restore-2024-05-09-083000-2.db 2024-05-09 5"_s,
                                     u"%1 2024-05-08 3"_s.arg(day(2)),
                                     u"%1 2024-05-07 unreadable"_s.arg(day(3))}));
        // The indexes follow the order checked just above, where a mismatch ends the test before
        // they are used.
        QVERIFY(copies[1].beforeRestore);
        QCOMPARE(copies[1].time.value_or(QTime()), QTime(8, 30));
        QVERIFY2(copies[4].problem.contains(u"not a database"_s), qPrintable(copies[4].problem));
        // A data folder that does not exist gives an empty list and no exception.
        QVERIFY(backups::list(QDir(data()).filePath(u"nowhere"_s)).isEmpty());
    }

    void locateByNameOrPath()
    {
        QVERIFY(createFolder(backupsDir()));
        QVERIFY(writeFile(inBackups(day(1))));
        QCOMPARE(backups::locate(data(), day(1)), inBackups(day(1)));
        QCOMPARE(backups::locate(data(), inBackups(day(1))), inBackups(day(1)));
        // A name that is not in backups/ is a path from the current folder.
        QCOMPARE(backups::locate(data(), day(2)), QFileInfo(day(2)).absoluteFilePath());
        // day(1) does exist in the backups folder, but a name with a folder in front of it is not
        // looked up there by its last part.
        QCOMPARE(backups::locate(data(), u"sub/"_s + day(1)),
                 QFileInfo(u"sub/"_s + day(1)).absoluteFilePath());
    }

    void restore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: the restore succeeds
        QTest::newRow("a good copy") << u"good"_s << QString();
        QTest::newRow("a damaged copy") << u"damaged"_s << u"damaged"_s;
        QTest::newRow("a database without the tables")
            << u"no tables"_s << u"not a launcher's database (no such table: Line)"_s;
        QTest::newRow("a table that lacks a column")
            << u"no column"_s << u"not a launcher's database (no such column: filepath)"_s;
        QTest::newRow("not a database") << u"text"_s << u"file is not a database"_s;
        QTest::newRow("a missing file") << u"missing"_s << u"no such file"_s;
    }
    void restore()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath(u"chosen.db"_s);
        if (kind == u"good"_s || kind == u"damaged"_s) {
            // The tag "restored" sets these rows apart from the "item" rows that init() wrote, so
            // the two databases cannot be mistaken for each other.
            QVERIFY(makeLineDb(elsewhere.path(), 2000, u"restored"_s));
            QVERIFY(QFile::rename(elsewhere.filePath(u"line.db"_s), file));
            if (kind == u"damaged"_s)
                QVERIFY(dbfiles::corruptPage(file, 12));
        } else if (kind == u"no tables"_s) {
            QVERIFY(dbfiles::exec(file, "CREATE TABLE other (a)"));
        } else if (kind == u"no column"_s) {
            // All three tables are present and only filepath is left out of line_next, so finding
            // the tables is not enough to accept the file.
            QVERIFY(dbfiles::exec(file, "CREATE TABLE Line (ID INTEGER PRIMARY KEY, name);"
                                        "CREATE TABLE line_next (ID INTEGER PRIMARY KEY, name, "
                                        "cid, icon, type);"
                                        "CREATE TABLE config (ID, RadioName, checked)"));
        } else if (kind == u"text"_s) {
            QVERIFY(writeFile(file, QByteArray("plain text, no database\n").repeated(100)));
        }
        // The rows of both databases are read before the restore, which replaces one of them.
        const QStringList rowsBefore = itemRows(lineDb());
        const QStringList restoredRows = itemRows(file);
        const QByteArray lineBefore = dbfiles::checksum(lineDb());
        // The time goes into the name of the kept file: 14:05:09 becomes 140509.
        const QDateTime now(Today, QTime(14, 5, 9));

        if (!reason.isEmpty()) {
            try {
                backups::restore(data(), file, now);
                QFAIL("the restore went ahead");
            } catch (const OndrelError& e) {
                QVERIFY2(e.message().startsWith(
                             u"cannot restore %1: "_s.arg(QDir::toNativeSeparators(file))) &&
                             e.message().contains(reason),
                         qPrintable(e.message()));
            }
            QCOMPARE(dbfiles::checksum(lineDb()), lineBefore);
            // A refused file leaves no backups folder behind, so the check comes before the
            // current line.db is kept or replaced.
            QCOMPARE(filesIn(data()), QStringList{u"line.db"_s});
            return;
        }
        const backups::Restored restored = backups::restore(data(), file, now);
        QCOMPARE(restored.from, file);
        QCOMPARE(restored.items, 2000);
        QCOMPARE(restored.keptAs, inBackups(u"line-before-restore-2024-05-10-140509.db"_s));
        QCOMPARE(itemRows(lineDb()), restoredRows);
        QCOMPARE(integrity(lineDb()), u"ok"_s);
        // The kept file holds the 40 items that were in line.db until the restore.
        QCOMPARE(itemRows(restored.keptAs), rowsBefore);
        QCOMPARE(filesIn(data()), (QStringList{u"backups"_s, u"line.db"_s}));
        QCOMPARE(filesIn(backupsDir()), QStringList{u"line-before-restore-2024-05-10-140509.db"_s});
        // The launcher opens the file put back as its own.
        MySqlite reopened(data());
        // This goes through the launcher's own class and not through dbfiles, so it also shows
        // that the restored tables suit its queries.
        QCOMPARE(reopened.SelectTableLineNext(1).size(), 2000);
    }

    void restoreKeepsEveryReplacedFile()
    {
        // Two restores within one second keep both files they replaced.
        const QString file = backups::folder(data()) + u"/"_s + day(1);
        const std::atomic<bool> cancel{false};
        QCOMPARE(int(backups::makeDailyCopy(data(), Today.addDays(-1), cancel).outcome),
                 int(Outcome::Made));
        const QDateTime now(Today, QTime(9, 0));
        // Both calls get the same `now`, so the name made from the time alone would be the same
        // twice. The second has to differ, or it would overwrite the file kept by the first.
        const QString first = backups::restore(data(), file, now).keptAs;
        const QString second = backups::restore(data(), file, now).keptAs;
        QVERIFY(first != second);
        QVERIFY(QFile::exists(first) && QFile::exists(second));
    }

    void restoreIntoAFolderWithoutLineDb()
    {
        QTemporaryDir fresh;
        const QString file = lineDb();
        // With no line.db to replace, nothing is kept and no name has to be made from the time, so
        // a null time will do.
        const backups::Restored restored = backups::restore(fresh.path(), file, QDateTime());
        QVERIFY(restored.keptAs.isEmpty());
        QCOMPARE(itemRows(QDir(fresh.path()).filePath(u"line.db"_s)), itemRows(file));
        // No backups folder is made when there is nothing to put into it.
        QCOMPARE(filesIn(fresh.path()), QStringList{u"line.db"_s});
    }

    // A line.db that is no database (often why it is replaced) is kept byte for byte.
    void restoreKeepsAnUnreadableLineDbAsItWas()
    {
        const QString file = QDir(data()).filePath(u"good.db"_s);
        // The good copy has to be taken before line.db is removed and replaced by plain text.
        QVERIFY(QFile::copy(lineDb(), file));
        QVERIFY(QFile::remove(lineDb()));
        QVERIFY(writeFile(lineDb(), "not a database"));
        const backups::Restored restored =
            backups::restore(data(), file, QDateTime(Today, QTime(1, 2, 3)));
        QFile kept(restored.keptAs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The bytes are compared directly because itemRows() cannot query a file that is no
        // database.
        QCOMPARE(kept.readAll(), QByteArray("not a database"));
        QCOMPARE(itemRows(lineDb()), itemRows(file));
    }
};

// The tests use no windows, so a core application is enough and they run without a display.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
