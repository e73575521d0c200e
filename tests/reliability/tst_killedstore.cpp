// Tests storage/mysqlite.cpp and intake/writetosqlite.cpp against stores killed at random moments.
// Stores killed with SIGKILL at random moments, many times over, by a child process of ours
// (storechild.cpp) that reports every commit. After each kill line.db must pass SQLite's own
// integrity check, every row must be whole, and every commit the child reported must be there.
#include "storage/mysqlite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

constexpr int kWaitMs = 20000;

// What the child said before it died, kept across rounds.
struct Ledger
{
    QSet<qint64> inserted;           // committed inserts (and rows found after a kill)
    QSet<qint64> deleteAttempted;    // a delete was started: the row may be gone
    QSet<qint64> deleted;            // a delete was committed: the row must be gone
    QHash<qint64, qint64> renamedTo; // last committed rename of a row
    int created = 0;

    void read(const QByteArray& output)
    {
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> word = line.split(' ');
            const qint64 id = word.value(1).toLongLong();
            if (word[0] == "insert")
                inserted.insert(id);
            else if (word[0] == "delete?")
                deleteAttempted.insert(id);
            else if (word[0] == "delete")
                deleted.insert(id);
            else if (word[0] == "rename")
                renamedTo[id] = word.value(2).toLongLong();
            else if (word[0] == "created")
                ++created;
        }
    }
};

struct Row
{
    qint64 id = 0;
    QString name;
    bool whole = false;
};

// A connection of its own per check, read-write so that it rolls back the journal the killed
// child left behind, as the launcher's next start would.
class Inspector
{
public:
    explicit Inspector(const QString& file)
    {
        m_ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE,
                               nullptr) == SQLITE_OK;
        sqlite3_busy_timeout(m_db, kWaitMs);
    }
    ~Inspector() { sqlite3_close(m_db); }
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool isOpen() const { return m_ok; }

    QStringList column(const char* sql)
    {
        QStringList values;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("prepare failed: ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        while (sqlite3_step(st) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return values;
    }

    QList<Row> items()
    {
        QList<Row> rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT ID, name, cid, icon, type, filepath FROM line_next",
                               -1, &st, nullptr) != SQLITE_OK)
            return rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row row;
            row.id = sqlite3_column_int64(st, 0);
            row.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            row.whole = true;
            for (int col = 0; col < 6; ++col)
                row.whole = row.whole && sqlite3_column_type(st, col) != SQLITE_NULL;
            const int type = sqlite3_column_int(st, 4);
            row.whole = row.whole && type >= 1 && type <= 3 && sqlite3_column_bytes(st, 3) > 0 &&
                        sqlite3_column_bytes(st, 5) > 0;
            rows.append(row);
        }
        sqlite3_finalize(st);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_ok = false;
};

QString childProgram()
{
    return QDir(qEnvironmentVariable("ONDREL_TEST_BINARY_DIR"))
        .filePath(QStringLiteral("tests/reliability/reliability_storechild"));
}

} // namespace

class TestKilledStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void killedStoresLoseNothingCommitted_data();
    void killedStoresLoseNothingCommitted();
    void killedFirstStartLeavesNoHalfMadeFile();

private:
    // Starts the child, lets it report `lines` lines, kills it and returns all it printed.
    QByteArray runAndKill(const QString& mode, int lines, quint32 seed);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKilledStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFileInfo(childProgram()).isExecutable());
}

QByteArray TestKilledStore::runAndKill(const QString& mode, int lines, quint32 seed)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(childProgram(), {m_dir->path(), mode, QString::number(seed)});
    if (!child.waitForStarted(kWaitMs))
        return {};
    QByteArray output;
    while (output.count('\n') < lines && child.state() == QProcess::Running) {
        if (!child.waitForReadyRead(kWaitMs))
            break;
        output += child.readAllStandardOutput();
    }
    child.kill(); // SIGKILL: no handler, no clean-up, whatever the child was doing
    child.waitForFinished(kWaitMs);
    output += child.readAllStandardOutput();
    const QByteArray errors = child.readAllStandardError();
    if (child.exitStatus() != QProcess::CrashExit || !errors.isEmpty())
        qWarning("child ended on its own (%d): %s", child.exitCode(), errors.constData());
    // A line cut short by the kill says nothing.
    return output.left(output.lastIndexOf('\n') + 1);
}

void TestKilledStore::killedStoresLoseNothingCommitted_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("kills");
    QTest::newRow("inserts, renames, slot overwrites and deletes")
        << QStringLiteral("plain") << 100;
    QTest::newRow("files and folders through the intake") << QStringLiteral("intake") << 100;
}

void TestKilledStore::killedStoresLoseNothingCommitted()
{
    QFETCH(QString, mode);
    QFETCH(int, kills);

    {
        MySqlite seed(m_dir->path());
    }
    QDir(m_dir->path()).mkpath(QStringLiteral("in/Music"));
    QDir(m_dir->path()).mkpath(QStringLiteral("in/文件夹"));
    for (const char* name : {"report.txt", "song.mp3", "setup.sh", "图片.png", "notes"}) {
        QFile file(m_dir->filePath(QStringLiteral("in/") + QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("content\n");
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    Ledger ledger;
    const QString file = m_dir->filePath(QStringLiteral("line.db"));
    for (int round = 0; round < kills; ++round) {
        ledger.read(runAndKill(mode, random.bounded(40), random.generate()));

        Inspector db(file);
        QVERIFY(db.isOpen());
        QCOMPARE(db.column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
        QCOMPARE(db.column("SELECT COUNT(*) FROM Line"), QStringList{QStringLiteral("4")});
        QCOMPARE(db.column("SELECT COUNT(*) FROM config"), QStringList{QStringLiteral("5")});

        QSet<qint64> present;
        int unreported = 0;
        for (const Row& row : db.items()) {
            QVERIFY2(row.whole, qPrintable(QStringLiteral("row %1 is not whole").arg(row.id)));
            present.insert(row.id);
            QVERIFY2(!ledger.deleted.contains(row.id),
                     qPrintable(QStringLiteral("deleted row %1 came back").arg(row.id)));
            if (!ledger.inserted.contains(row.id)) {
                // The one store the kill interrupted may have committed before it could say so.
                ++unreported;
                ledger.inserted.insert(row.id);
            }
            if (ledger.renamedTo.contains(row.id)) {
                const qint64 n = row.name.mid(1).toLongLong();
                QVERIFY2(
                    row.name.startsWith(QLatin1Char('n')) && n >= ledger.renamedTo[row.id],
                    qPrintable(
                        QStringLiteral("row %1 lost its rename: %2").arg(row.id).arg(row.name)));
            }
        }
        QVERIFY2(unreported <= 1,
                 qPrintable(QStringLiteral("%1 rows nobody stored").arg(unreported)));
        for (qint64 id : std::as_const(ledger.inserted)) {
            if (!ledger.deleteAttempted.contains(id))
                QVERIFY2(
                    present.contains(id),
                    qPrintable(
                        QStringLiteral("committed row %1 is lost (round %2)").arg(id).arg(round)));
        }
    }
    QVERIFY2(ledger.inserted.size() > kills / 2, "the child hardly stored anything");

    // A picture is written aside and renamed into place: no half-written PNG under its name.
    QDirIterator it(m_dir->filePath(QStringLiteral("skn")), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString png = it.next();
        QCOMPARE(QImage(png).size(), QSize(48, 48));
    }
}

void TestKilledStore::killedFirstStartLeavesNoHalfMadeFile()
{
    // The very first start makes line.db; a start killed while making it must leave either no
    // file (the next start makes it) or a complete one, never a file without its tables, which
    // the launcher would refuse at every later start.
    const QString file = m_dir->filePath(QStringLiteral("line.db"));
    QRandomGenerator random(QRandomGenerator::global()->generate());
    int completeFound = 0;
    for (int round = 0; round < 60; ++round) {
        runAndKill(QStringLiteral("create"), random.bounded(4), random.generate());
        if (!QFile::exists(file))
            continue;
        Inspector db(file);
        QVERIFY(db.isOpen());
        QCOMPARE(db.column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
        QCOMPARE(db.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                           "LIKE 'sqlite%' ORDER BY name"),
                 (QStringList{QStringLiteral("Line"), QStringLiteral("config"),
                              QStringLiteral("line_next")}));
        QCOMPARE(db.column("SELECT COUNT(*) FROM Line"), QStringList{QStringLiteral("4")});
        QCOMPARE(db.column("SELECT COUNT(*) FROM config"), QStringList{QStringLiteral("5")});
        ++completeFound;
    }
    qInfo("%d of 60 kills left a whole line.db, the others none", completeFound);
    QVERIFY(completeFound > 0);
    // Whatever was left, the launcher starts on it.
    MySqlite db(m_dir->path());
    QCOMPARE(db.SelectTableLine().size(), 4);
    QCOMPARE(db.SelectTableconfig().size(), 5);
}

QTEST_GUILESS_MAIN(TestKilledStore)
#include "tst_killedstore.moc"
