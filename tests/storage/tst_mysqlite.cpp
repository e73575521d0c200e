// Tests storage/mysqlite.cpp: the schema and seeds, each table's statements, the two searches.
#include "core/ondrelerror.h"
#include "dbfiles.h"
#include "storage/mysqlite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

// Runs MySqlite against a real database file in a temporary directory that is new for each test
// function and each data row. A test builds a MySqlite on that directory, calls its methods, and
// checks the results through the same object or by reading line.db separately with dbfiles. File
// checksums show where a call must write nothing, and a second SQLite connection plays the part of
// another program that changes or locks the file. The metatype declaration lets Restore values
// travel through the data tables as a column type.
Q_DECLARE_METATYPE(MySqlite::Restore)

class TestMySqlite : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Must give the name MySqlite uses inside the directory, since the tests read and prepare the
    // file through this path. Usable only between init() and cleanup(), because m_dir is null
    // outside them.
    QString dbFile() const { return m_dir->filePath(QStringLiteral("line.db")); }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the file another one left. A failed QVERIFY here makes Qt Test skip the test function
    // itself.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    // Destroying the QTemporaryDir removes the directory with its files. The MySqlite objects are
    // locals of the test functions, so they are already gone when this runs.
    void cleanup() { m_dir.reset(); }

    void firstStartCreatesTheSchemaAndSeeds()
    {
        MySqlite db(m_dir->path());
        // The constructor changes the current directory, which is shared by the whole process. The
        // expected side is made canonical because the temporary path may lead through a symbolic
        // link, while the system reports the resolved one.
        QCOMPARE(QDir::currentPath(), QDir(m_dir->path()).canonicalPath());
        // SQLite keeps the text of a CREATE TABLE as it was written, so this comparison notices
        // even a space: "CHAR (50)" and "CHAR(20)" are both intended. Ordering by rowid also fixes
        // the order in which the tables are made.
        QCOMPARE(dbfiles::query(dbFile(), "SELECT sql FROM sqlite_master WHERE name IN "
                                          "('Line','line_next','config') ORDER BY rowid"),
                 QStringList({
                     QStringLiteral("CREATE TABLE Line (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT "
                                    "NULL, name CHAR (50) NOT NULL)"),
                     QStringLiteral("CREATE TABLE line_next (ID INTEGER PRIMARY KEY AUTOINCREMENT "
                                    "NOT NULL, name CHAR(20) NOT NULL, cid INT NOT NULL, icon "
                                    "CHAR(500), type INT, filepath CHAR(500))"),
                     QStringLiteral("CREATE TABLE config (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "RadioName VARCHAR (13), checked BOOLEAN)"),
                 }));
        // No index, no view, no trigger: only the tables and SQLite's own sequence table.
        QCOMPARE(dbfiles::query(dbFile(), "SELECT type, name FROM sqlite_master ORDER BY name"),
                 QStringList({QStringLiteral("table|Line"), QStringLiteral("table|config"),
                              QStringLiteral("table|line_next"),
                              QStringLiteral("table|sqlite_sequence")}));
        // The seed IDs matter to other tests: with 1 to 4 in use, the first category a test adds
        // gets ID 5.
        QCOMPARE(dbfiles::query(dbFile(), "SELECT ID, name FROM Line"),
                 QStringList({QStringLiteral("1|常用软件"), QStringLiteral("2|不常用软件"),
                              QStringLiteral("3|常用网址"), QStringLiteral("4|文件夹")}));
        // typeof shows that the flags are stored as integers and not as text such as 'true', which
        // the column would accept without complaint.
        QCOMPARE(
            dbfiles::query(dbFile(), "SELECT ID, RadioName, checked, typeof(checked) FROM config"),
            QStringList({QStringLiteral("1|radioButton1|1|integer"),
                         QStringLiteral("2|radioButton2|0|integer"),
                         QStringLiteral("3|radioButton3|1|integer"),
                         QStringLiteral("4|radioButton4|0|integer"),
                         QStringLiteral("5|radioButton5|0|integer")}));
        QCOMPARE(db.SelectTableLineNext(Cid::Search), QList<Item>());
    }

    void firstStartPublishesOnlyAFinishedFile()
    {
        // A first start killed while making line.db used to leave a file with some of its
        // tables (each CREATE was committed alone), refused by every later start. The file is
        // now made aside and moved into place whole; what a killed start left aside is
        // thrown away.
        for (const char* leftover : {"line.db.new", "line.db.new-journal"}) {
            // The content is not a database, so a start that tried to go on with a leftover could
            // not succeed. The QFile closes at the end of each pass, before MySqlite touches the
            // directory.
            QFile f(m_dir->filePath(QString::fromLatin1(leftover)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("half made by a start that was killed");
        }
        MySqlite db(m_dir->path());
        // Hidden files are listed too, so that nothing left aside can escape the check: after the
        // start, line.db must be the single file in the directory.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("line.db")});
        QCOMPARE(db.SelectTableLine().size(), 4);
        QCOMPARE(db.SelectTableconfig().size(), 5);
    }

    // The marked name is used for the category, the item's name, its icon and its path, so each
    // text column makes the round trip.
    void everyCharacterOfATextComesBack()
    {
        // Found by fuzzing: a text starting with U+FEFF (a byte-order mark) lost it on the way
        // back from line.db, so a stored name was not the name that was typed.
        const QString name = QChar(0xFEFF) + QStringLiteral("名字");
        MySqlite db(m_dir->path());
        const qint64 category = db.InsertTableLine(name);
        const qint64 item =
            db.InsertTableLineNext(name, int(category), name, ItemType::File, name).second;
        QCOMPARE(db.SelectTableLine().last().name, name);
        QCOMPARE(db.SelectTableLineNext(int(category)),
                 (QList<Item>{{item, name, int(category), name, ItemType::File, name}}));
        // Renames to a text with two marks in front. Losing one of them would still leave a text
        // that starts with U+FEFF, so the comparison is with the whole name.
        db.modifLinenext(item, QChar(0xFEFF) + name);
        QCOMPARE(db.SceashLineNext(QStringLiteral("名")).value(0).name, QChar(0xFEFF) + name);
    }

    void secondStartAddsNothingAndLeavesTheFileAlone()
    {
        {
            // The inner scope closes the first connection before the checksum is taken, so that
            // the bytes compared are those of a finished, closed file.
            MySqlite first(m_dir->path());
        }
        const QByteArray before = dbfiles::checksum(dbFile());
        {
            MySqlite second(m_dir->path());
            QCOMPARE(second.SelectTableLine().size(), 4);
            QCOMPARE(second.SelectTableconfig().size(), 5);
            // The searches and counts are run for their side effects alone: the checksum below
            // must not change through reading.
            second.SceashLineNext(QString());
            second.countsByCid();
        }
        QCOMPARE(dbfiles::checksum(dbFile()), before);
    }

    void anExistingFileIsOpenedWithoutAnyCheck()
    {
        // A file written by an earlier run, with rows of its own and no seeds: used as it is.
        QVERIFY(dbfiles::exec(
            dbFile(), "CREATE TABLE Line (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, name "
                      "CHAR (50) NOT NULL);"
                      "CREATE TABLE line_next (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                      "name CHAR(20) NOT NULL, cid INT NOT NULL, icon CHAR(500), type INT, "
                      "filepath CHAR(500));"
                      "CREATE TABLE config (ID INTEGER PRIMARY KEY AUTOINCREMENT, RadioName "
                      "VARCHAR (13), checked BOOLEAN);"
                      "INSERT INTO Line (ID, name) VALUES (7, 'Old');"
                      "INSERT INTO line_next VALUES (3, 'a', 7, './skn/images/7/a.png', 1, "
                      "'C:/a.exe');"));
        // Seeds belong to a file that the constructor makes itself. This one has its tables but an
        // empty config, and it must stay empty, while category 7 and its item are read as they
        // stand.
        MySqlite db(m_dir->path());
        QCOMPARE(db.SelectTableLine(), QList<Category>({{7, QStringLiteral("Old")}}));
        QCOMPARE(db.SelectTableLineNext(7).value(0).filepath, QStringLiteral("C:/a.exe"));
        QCOMPARE(db.SelectTableconfig().size(), 0);
    }

    void aFileWithoutTablesFailsOnItsFirstQuery()
    {
        // An empty file is a valid, empty database to SQLite, so opening it succeeds and the
        // missing tables show up only when a statement names one. The constructor stands outside
        // the throwing check because it must not fail here. The final size of 0 shows that no
        // schema was added to a file that already existed.
        QFile f(dbFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        MySqlite db(m_dir->path());
        QVERIFY_THROWS_EXCEPTION(OndrelError, db.SelectTableconfig());
        QCOMPARE(QFileInfo(dbFile()).size(), 0);
    }

    void idsAreNeverHandedOutAgain()
    {
        MySqlite db(m_dir->path());
        // Removes the category with the highest ID. A plain rowid table would give the next row 4
        // again, as the highest ID left plus one; AUTOINCREMENT remembers 4 in sqlite_sequence, so
        // the new row gets 5. The item below goes through the same steps in line_next.
        db.deleteTableLine(4);
        QCOMPARE(db.InsertTableLine(QStringLiteral("新")), 5);
        const qint64 item =
            db.InsertTableLineNext(QStringLiteral("x"), 5, QString(), 1, QStringLiteral("/x"))
                .second;
        db.deleteTableLineNext(item);
        QCOMPARE(db.InsertTableLineNext(QStringLiteral("y"), 5, QString(), 1, QStringLiteral("/y"))
                     .second,
                 item + 1);
    }

    // A taken row is deleted and returned exactly as stored; put back, it reads back identical,
    // byte for byte and type for type, in its old place, and the IDs handed out later are those
    // that would have been.
    void aTakenRowComesBackInItsPlace_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("cid");
        QTest::addColumn<QString>("name");
        QTest::newRow("item of a category")
            << QStringLiteral("line_next") << 1 << QStringLiteral("Tom's \"list\" 100%_");
        QTest::newRow("item of a fixed page")
            << QStringLiteral("line_next") << int(Cid::FixedPage2) << QStringLiteral("报告");
        QTest::newRow("item of a slot")
            << QStringLiteral("line_next") << int(Cid::Slots) << QStringLiteral("bottomButton4");
        // The cid column has no meaning for a category, so 0 only fills it. The name starts with
        // U+FEFF and holds "{2}", so it must pass through without being trimmed or taken as a
        // placeholder.
        QTest::newRow("a category")
            << QStringLiteral("Line") << 0 << QString(QChar(0xFEFF)) + QStringLiteral("常用 {2}");
    }
    void aTakenRowComesBackInItsPlace()
    {
        QFETCH(QString, table);
        QFETCH(int, cid);
        QFETCH(QString, name);
        MySqlite db(m_dir->path());
        const bool item = table == QLatin1String("line_next");
        // The row between two others of its table and container.
        qint64 id = 0;
        // The row to take is recognised by its name, so a data row must not use "first" or "last"
        // as its name. Having a neighbour on both sides means a row put back at the end of the
        // table would be noticed.
        for (const QString& each : {QStringLiteral("first"), name, QStringLiteral("last")}) {
            const qint64 stored =
                item ? db.InsertTableLineNext(each, cid, QStringLiteral("./skn/images/1/a.png"),
                                              ItemType::File, QStringLiteral("/opt/") + each)
                           .second
                     : db.InsertTableLine(each);
            if (each == name)
                id = stored;
        }
        // The three rows are inserted one after another, so their IDs are consecutive and the last
        // one follows the taken one.
        const qint64 last = id + 1;
        // The typeof columns catch what the values alone would hide, for example a NULL that came
        // back as an empty text or a number that came back as text.
        const char* const rows = item ? "SELECT ID, name, typeof(name), cid, typeof(cid), icon, "
                                        "typeof(icon), type, typeof(type), filepath, "
                                        "typeof(filepath) FROM line_next ORDER BY rowid"
                                      : "SELECT ID, name, typeof(name) FROM Line ORDER BY rowid";
        const char* const sequence = "SELECT name, seq FROM sqlite_sequence ORDER BY name";
        const QStringList before = dbfiles::query(dbFile(), rows);
        const QStringList sequenceBefore = dbfiles::query(dbFile(), sequence);
        // Guards the test itself: if the query failed and gave nothing, the later comparison of
        // two empty lists would pass. An item table has 3 rows here, and Line has 7 with its four
        // seeds.
        QVERIFY(before.size() >= 3);

        // Starts with a value the test does not accept, so the check for Done depends on a restore
        // that really ran.
        MySqlite::Restore outcome = MySqlite::Restore::IdTaken;
        if (item) {
            const std::optional<Item> taken = db.takeTableLineNext(id);
            QCOMPARE(taken, (Item{id, name, cid, QStringLiteral("./skn/images/1/a.png"),
                                  ItemType::File, QStringLiteral("/opt/") + name}));
            // The row must be gone from the table at this point; otherwise the comparison after
            // the restore would prove nothing.
            QCOMPARE(db.SelectTableLineNext(cid).size(), 2);
            outcome = db.restoreTableLineNext(*taken);
        } else {
            const std::optional<Category> taken = db.takeTableLine(id);
            QCOMPARE(taken, (Category{id, name}));
            QCOMPARE(db.SelectTableLine().size(), before.size() - 1);
            outcome = db.restoreTableLine(*taken);
        }

        QCOMPARE(outcome, MySqlite::Restore::Done);
        QCOMPARE(dbfiles::query(dbFile(), rows), before);
        // Putting a row back under an ID below the highest one must leave the counter alone. For
        // items the IDs are 1, 2, 3: row 2 is taken and restored, the counter stays at 3 and the
        // next insert gets 4. For categories they are 5, 6, 7, and the next is 8.
        QCOMPARE(dbfiles::query(dbFile(), sequence), sequenceBefore);
        const qint64 next = item ? db.InsertTableLineNext(QStringLiteral("next"), 2, QString(),
                                                          ItemType::File, QStringLiteral("/n"))
                                       .second
                                 : db.InsertTableLine(QStringLiteral("next"));
        QCOMPARE(next, last + 1);
    }

    void takingARowThatIsGoneWritesNothing()
    {
        // A new file has no items and only categories 1 to 4, so neither ID exists. A missing row
        // is reported as an empty optional and not as an error, and the checksum shows that the
        // attempt left no trace in the file.
        MySqlite db(m_dir->path());
        const QByteArray before = dbfiles::checksum(dbFile());
        QCOMPARE(db.takeTableLineNext(1), std::nullopt);
        QCOMPARE(db.takeTableLine(99), std::nullopt);
        QCOMPARE(dbfiles::checksum(dbFile()), before);
        QCOMPARE(db.SelectTableLine().size(), 4);
    }

    // Put back only into the place it left: not over a row that took its ID meanwhile, nor
    // beside the row a slot was given meanwhile (a slot owns one). Refused, nothing is written.
    void aRestoreIntoATakenPlaceIsRefused_data()
    {
        QTest::addColumn<bool>("category");
        QTest::addColumn<int>("cid");
        QTest::addColumn<QByteArray>("meanwhile"); // run by another connection; %1 the old ID
        QTest::addColumn<MySqlite::Restore>("outcome");
        // The intruder sits in another category (2, not 1) and has another name, so the ID alone
        // must be enough for the refusal.
        QTest::newRow("item: its ID given to another row")
            << false << 1
            << QByteArray("INSERT INTO line_next (ID, name, cid, icon, type, filepath) "
                          "VALUES (%1, 'intruder', 2, '', 1, '/i')")
            << MySqlite::Restore::IdTaken;
        QTest::newRow("category: its ID given to another row")
            << true << 0 << QByteArray("INSERT INTO Line (ID, name) VALUES (%1, 'intruder')")
            << MySqlite::Restore::IdTaken;
        // This statement has no %1 and names no ID, so AUTOINCREMENT gives the new row a fresh one
        // and the old ID stays free. The refusal can therefore come only from the slot, which is
        // identified by the cid of the slots together with the name.
        QTest::newRow("slot: a later drop gave it another row")
            << false << int(Cid::Slots)
            << QByteArray("INSERT INTO line_next (name, cid, icon, type, filepath) "
                          "VALUES ('bottomButton4', -1, '', 1, '/later')")
            << MySqlite::Restore::SlotTaken;
    }
    void aRestoreIntoATakenPlaceIsRefused()
    {
        QFETCH(bool, category);
        QFETCH(int, cid);
        QFETCH(QByteArray, meanwhile);
        QFETCH(MySqlite::Restore, outcome);
        MySqlite db(m_dir->path());
        std::optional<Item> item;
        std::optional<Category> row;
        qint64 id = 0;
        if (category) {
            id = db.InsertTableLine(QStringLiteral("gone"));
            row = db.takeTableLine(id);
            QVERIFY(row);
        } else {
            id = db.InsertTableLineNext(QStringLiteral("bottomButton4"), cid, QString(),
                                        ItemType::File, QStringLiteral("/old"))
                     .second;
            item = db.takeTableLineNext(id);
            QVERIFY(item);
        }
        // The change is made while db is still open, so the restore has to look at the file as it
        // is now and cannot rely on what it knew when it took the row.
        QVERIFY(dbfiles::exec(dbFile(), meanwhile.replace("%1", QByteArray::number(id))));
        // Taken after the intruding row is in, so that the comparison below covers the refused
        // restore and nothing else.
        const QByteArray before = dbfiles::checksum(dbFile());

        QCOMPARE(category ? db.restoreTableLine(*row) : db.restoreTableLineNext(*item), outcome);

        QCOMPARE(dbfiles::checksum(dbFile()), before);
    }

    void aLockedFileRefusesATakeAndARestoreWhole()
    {
        qint64 id = 0;
        {
            MySqlite create(m_dir->path());
            id = create
                     .InsertTableLineNext(QStringLiteral("x"), 1, QString(), ItemType::File,
                                          QStringLiteral("/x"))
                     .second;
        }
        // Opened before the lock is set, so the error checked below comes from the take and not
        // from opening the file.
        MySqlite db(m_dir->path());
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
        // BEGIN EXCLUSIVE takes the lock at once and holds it until the ROLLBACK, without needing
        // a write of its own. While it is held, db can neither delete nor insert.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY_THROWS_EXCEPTION(OndrelError, db.takeTableLineNext(id));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        // Nothing of the failed take is left: neither a deletion nor an open transaction.
        QCOMPARE(db.SelectTableLineNext(1).size(), 1);
        // The same call on the same object now succeeds. A transaction left open by the failed
        // attempt would make a new BEGIN fail here.
        const std::optional<Item> taken = db.takeTableLineNext(id);
        QVERIFY(taken);

        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY_THROWS_EXCEPTION(OndrelError, db.restoreTableLineNext(*taken));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The refused restore must not have put back part of the row. The caller's copy is
        // unchanged by the failure, so the same Item can be offered again once the lock is gone.
        QCOMPARE(db.SelectTableLineNext(1), QList<Item>());
        QCOMPARE(db.restoreTableLineNext(*taken), MySqlite::Restore::Done);
        QCOMPARE(db.SelectTableLineNext(1), QList<Item>{*taken});
    }

    void aSlotOwnsOneRowThatALaterDropOverwrites()
    {
        MySqlite db(m_dir->path());
        // The call returns a pair: first is 1 for a new row and also for an overwrite, so it
        // cannot tell the two apart; second is the ID of the row.
        const auto first = db.InsertTableLineNext(QStringLiteral("bottomButton2"), Cid::Slots,
                                                  QStringLiteral(":/skn/images/文件夹.png"), 2,
                                                  QStringLiteral("/tmp"));
        QCOMPARE(first.first, 1);
        const auto second = db.InsertTableLineNext(QStringLiteral("bottomButton2"), Cid::Slots,
                                                   QStringLiteral("./skn/images/-1/a.png"), 1,
                                                   QStringLiteral("/tmp/a.txt"));
        QCOMPARE(second.first, 1);
        const QList<Item> rows = db.SelectTableLineNext(Cid::Slots);
        QCOMPARE(rows.size(), 1);
        // The overwrite keeps the ID of the first drop and takes icon, type and path from the
        // second one. Code that remembers the ID of a slot's row can go on using it.
        QCOMPARE(rows[0],
                 (Item{first.second, QStringLiteral("bottomButton2"), Cid::Slots,
                       QStringLiteral("./skn/images/-1/a.png"), 1, QStringLiteral("/tmp/a.txt")}));
        // Another slot, and the same name in a category, are separate rows.
        db.InsertTableLineNext(QStringLiteral("bottomButton3"), Cid::Slots, QString(), 1,
                               QStringLiteral("/b"));
        db.InsertTableLineNext(QStringLiteral("bottomButton2"), 1, QString(), 1,
                               QStringLiteral("/c"));
        QCOMPARE(db.SelectTableLineNext(Cid::Slots).size(), 2);
        QCOMPARE(db.SelectTableLineNext(1).size(), 1);
    }

    void theSameItemTwiceInACategoryGivesTwoRows()
    {
        // The one-row rule holds for slots and not for categories. Even an identical name, icon
        // and path gives a second row, and the list comes back with the lower ID first.
        MySqlite db(m_dir->path());
        for (int i = 0; i < 2; ++i)
            QCOMPARE(db.InsertTableLineNext(QStringLiteral("a"), 1, QStringLiteral("i"), 1,
                                            QStringLiteral("/a"))
                         .first,
                     1);
        const QList<Item> rows = db.SelectTableLineNext(1);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].ID < rows[1].ID);
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // In the order of insertion, which is also the order the results are compared in.
        const QStringList all{QStringLiteral("Notepad"), QStringLiteral("note_pad"),
                              QStringLiteral("记事本"),  QStringLiteral("NOTES 100%"),
                              QStringLiteral("Ärger"),   QStringLiteral("bottomButton1")};
        QTest::newRow("empty text lists every row, slots included") << QString() << all;
        QTest::newRow("letters A-Z ignore case")
            << QStringLiteral("NOTE")
            << QStringList{QStringLiteral("Notepad"), QStringLiteral("note_pad"),
                           QStringLiteral("NOTES 100%")};
        // The search finds the pattern anywhere in the name: "o_e" fits "ote" in Notepad and
        // note_pad, and "OTE" in NOTES 100%. The underscore is therefore a wildcard and does not
        // stand for itself.
        QTest::newRow("underscore matches any one character")
            << QStringLiteral("o_e")
            << QStringList{QStringLiteral("Notepad"), QStringLiteral("note_pad"),
                           QStringLiteral("NOTES 100%")};
        QTest::newRow("percent matches any run")
            << QStringLiteral("n%d")
            << QStringList{QStringLiteral("Notepad"), QStringLiteral("note_pad")};
        QTest::newRow("Chinese matches only itself")
            << QStringLiteral("事") << QStringList{QStringLiteral("记事本")};
        // SQLite's LIKE folds case for ASCII letters only, so "ä" does not find "Ärger".
        QTest::newRow("non-ASCII letters keep their case") << QStringLiteral("ä") << QStringList();
        QTest::newRow("slot names are searchable in any case")
            << QStringLiteral("BUTTON1") << QStringList{QStringLiteral("bottomButton1")};
        // The text must reach the statement as data. A quote pasted into the SQL would end the
        // literal and cause an error, where an empty result is expected.
        QTest::newRow("a quote is an ordinary character") << QStringLiteral("'") << QStringList();
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        MySqlite db(m_dir->path());
        const QStringList names{QStringLiteral("Notepad"), QStringLiteral("note_pad"),
                                QStringLiteral("记事本"), QStringLiteral("NOTES 100%"),
                                QStringLiteral("Ärger")};
        int cid = 1;
        // Spreads the five names over categories 2, 3, 1, 2, 3. The expected lists still follow
        // the order of insertion, so a result grouped by category would fail.
        for (const QString& n : names)
            db.InsertTableLineNext(n, cid++ % 3 + 1, QString(), 1, QStringLiteral("/x"));
        db.InsertTableLineNext(QStringLiteral("bottomButton1"), Cid::Slots, QString(), 1,
                               QStringLiteral("/y"));
        QStringList found;
        const QList<Item> rows = db.SceashLineNext(text);
        for (const Item& item : rows)
            found << item.name;
        QCOMPARE(found, expected);
    }

    // The search page lists SceashLineNext(text) and then SceashLineNextPinyin(text). Rows of
    // every kind of container, two with the same name, and a name that both searches match.
    void pinyinSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ordinary");
        QTest::addColumn<QStringList>("pinyin");
        const QString report = QStringLiteral("报告");
        // "bg" fits the initials of 报告 (bao gao) and 白果 (bai guo). bg工具 contains the letters
        // themselves, so the ordinary search already has it and the pinyin search must leave it
        // out.
        QTest::newRow("initials: the Latin name found by both is listed once")
            << QStringLiteral("bg") << QStringList{QStringLiteral("bg工具")}
            << QStringList{report, QStringLiteral("报告模板"), QStringLiteral("白果"), report};
        // Full syllables are stricter than initials: 白果 is bai guo and drops out. The ordinary
        // search finds nothing, since no name contains the typed text.
        QTest::newRow("full syllables with a space")
            << QStringLiteral("bao gao") << QStringList()
            << QStringList{report, QStringLiteral("报告模板"), report};
        QTest::newRow("capitals") << QStringLiteral("BGMB") << QStringList()
                                  << QStringList{QStringLiteral("报告模板")};
        QTest::newRow("a fixed page's item")
            << QStringLiteral("jsb") << QStringList() << QStringList{QStringLiteral("记事本")};
        QTest::newRow("Latin names are left to the ordinary search")
            << QStringLiteral("note") << QStringList{QStringLiteral("Notepad")} << QStringList();
        QTest::newRow("Chinese text: nothing more")
            << report << QStringList{report, QStringLiteral("报告模板"), report} << QStringList();
        QTest::newRow("a digit in the text: nothing more")
            << QStringLiteral("bg1") << QStringList() << QStringList();
        QTest::newRow("empty text: nothing more") << QString()
                                                  << QStringList{report,
                                                                 QStringLiteral("报告模板"),
                                                                 QStringLiteral("bg工具"),
                                                                 QStringLiteral("白果"),
                                                                 QStringLiteral("Notepad"),
                                                                 QStringLiteral("记事本"),
                                                                 report,
                                                                 QStringLiteral("bottomButton1")}
                                                  << QStringList();
        QTest::newRow("only spaces: nothing more")
            << QStringLiteral("  ") << QStringList() << QStringList();
    }
    void pinyinSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ordinary);
        QFETCH(QStringList, pinyin);
        MySqlite db(m_dir->path());
        // IDs follow the order of this array, and so do the expected lists. The two 报告 rows are
        // kept apart by their IDs and both must be found.
        const struct
        {
            const char* name;
            int cid;
        } rows[] = {{"报告", 1},    {"报告模板", 2},
                    {"bg工具", 3},  {"白果", Cid::FixedPage1},
                    {"Notepad", 1}, {"记事本", Cid::FixedPage2},
                    {"报告", 2},    {"bottomButton1", Cid::Slots}};
        for (const auto& row : rows)
            db.InsertTableLineNext(QString::fromUtf8(row.name), row.cid,
                                   QStringLiteral("./skn/images/%1.png").arg(row.cid),
                                   ItemType::File,
                                   QStringLiteral("/x/") + QString::fromUtf8(row.name));
        // Empty text lists all the rows, so this is the reference for the check that the pinyin
        // search returns complete items and not just names.
        const QList<Item> stored = db.SceashLineNext(QString());

        const auto names = [](const QList<Item>& items) {
            QStringList result;
            for (const Item& item : items)
                result << item.name;
            return result;
        };
        const QList<Item> first = db.SceashLineNext(text);
        const QList<Item> after = db.SceashLineNextPinyin(text);
        QCOMPARE(names(first), ordinary);
        QCOMPARE(names(after), pinyin);
        // IDs start at 1, so 0 lies below the first one. Requiring each ID to be greater than the
        // one before rules out duplicates as well as a wrong order.
        qint64 lastId = 0;
        for (const Item& item : after) {
            QVERIFY2(item.ID > lastId, "in table order");
            lastId = item.ID;
            // Compares whole items, ID included, so a second row with the same name does not count
            // as a repeat.
            QVERIFY(!first.contains(item));
            // Whole rows, as the ordinary search gives them.
            QVERIFY(stored.contains(item));
        }
        // Asked again (the names' syllables are kept by then), the same.
        QCOMPARE(db.SceashLineNextPinyin(text), after);
        QCOMPARE(db.SceashLineNext(text), first);
    }

    // The syllables are kept by name: a renamed item is found by its new name only.
    void aRenamedItemIsFoundByItsNewName()
    {
        MySqlite db(m_dir->path());
        const qint64 id = db.InsertTableLineNext(QStringLiteral("白果"), 1, QString(),
                                                 ItemType::File, QStringLiteral("/x"))
                              .second;
        // This search comes before the rename on purpose, so that the syllables of the old name
        // are already kept. 白果 gives "bg" and 苹果 (ping guo) gives "pg"; a result still tied to the
        // old name would show up in the next two checks.
        QCOMPARE(db.SceashLineNextPinyin(QStringLiteral("bg")).size(), 1);
        db.modifLinenext(id, QStringLiteral("苹果"));
        QCOMPARE(db.SceashLineNextPinyin(QStringLiteral("bg")).size(), 0);
        QCOMPARE(db.SceashLineNextPinyin(QStringLiteral("pg")).value(0).ID, id);
    }

    void quotesAreStoredRenamedAndFoundExactly()
    {
        MySqlite db(m_dir->path());
        // Holds both kinds of quotes, a statement end and a comment start. Put into the SQL text,
        // it would break the statement or run a second one; the four categories counted at the end
        // show that Line is untouched.
        const QString name = QStringLiteral("Bob's \"tool\"; DROP TABLE Line;--");
        const qint64 id =
            db.InsertTableLineNext(name, 1, QStringLiteral("./skn/images/1/Bob's.png"), 1,
                                   QStringLiteral("/tmp/Bob's tool"))
                .second;
        QCOMPARE(db.SceashLineNext(QStringLiteral("Bob's")).value(0).name, name);
        db.modifLinenext(id, QStringLiteral("O'Brien"));
        QCOMPARE(db.SelectTableLineNext(1).value(0).name, QStringLiteral("O'Brien"));
        db.updateTableLine(1, QStringLiteral("it's"));
        QCOMPARE(db.SelectTableLine().value(0).name, QStringLiteral("it's"));
        QCOMPARE(db.SelectTableLine().size(), 4);
    }

    void counts()
    {
        MySqlite db(m_dir->path());
        QCOMPARE(db.SelectLineNextCount(1), 0);
        db.InsertTableLineNext(QStringLiteral("a"), 1, QString(), 1, QStringLiteral("/a"));
        db.InsertTableLineNext(QStringLiteral("A"), 1, QString(), 1, QStringLiteral("/a"));
        db.InsertTableLineNext(QStringLiteral("a"), 2, QString(), 1, QStringLiteral("/a"));
        QCOMPARE(db.SelectLineNextCount(1), 2);
        QCOMPARE(db.SelectLineNextCount(1, QStringLiteral("a")), 1); // exact, case-sensitive
        QCOMPARE(db.SelectLineNextCount(3), 0);
        const QHash<int, int> all = db.countsByCid();
        QCOMPARE(all.value(1), 2);
        QCOMPARE(all.value(2), 1);
        // QHash::value gives 0 for a missing key, so this holds whether or not an empty category
        // has an entry. Callers should read the counts with value() too.
        QCOMPARE(all.value(3), 0);
    }

    void configUpdatesEveryRowOfThatName()
    {
        MySqlite db(m_dir->path());
        // Adds a second radioButton2 row, which gets ID 6 after the five seeds. From 1, 0, 1, 0,
        // 0, 0 the updates lead to 0, 1, 1, 0, 0, 1: rows 2 and 6 change together, and the unknown
        // name changes none.
        QVERIFY(dbfiles::exec(
            dbFile(), "INSERT INTO config (RadioName, checked) VALUES ('radioButton2', 0)"));
        db.updateTableconfig(QStringLiteral("radioButton2"), true);
        db.updateTableconfig(QStringLiteral("radioButton1"), false);
        db.updateTableconfig(QStringLiteral("noSuchButton"), true); // changes nothing, no error
        QCOMPARE(dbfiles::query(dbFile(), "SELECT checked FROM config"),
                 QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}));
    }

    void checkedValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("checked");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("-1") << QByteArray("-1") << false;
        QTest::newRow("text '1' (numeric affinity makes it 1)") << QByteArray("'1'") << true;
        QTest::newRow("text 'yes'") << QByteArray("'yes'") << false;
        QTest::newRow("NULL") << QByteArray("NULL") << false;
        // The column has numeric affinity, so 1.0 is stored as the integer 1 and counts as
        // checked. 1.5 stays a real number, and cutting it down to 1 would give the wrong answer
        // in the next row.
        QTest::newRow("1.0") << QByteArray("1.0") << true;
        QTest::newRow("1.5") << QByteArray("1.5") << false;
    }
    void checkedValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, checked);
        {
            MySqlite create(m_dir->path());
        }
        // Row 2 is seeded with 0, so a true result can come only from this update. It is the
        // second row of the table, hence value(1) below.
        const QByteArray update = "UPDATE config SET checked = " + value + " WHERE ID = 2";
        QVERIFY(dbfiles::exec(dbFile(), update.constData()));
        MySqlite db(m_dir->path());
        QCOMPARE(db.SelectTableconfig().value(1).isChecked(), checked);
    }

    void aLockedFileFailsAfterTheBusyTimeout()
    {
        {
            MySqlite create(m_dir->path());
        }
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Built while the other connection holds its lock: opening an existing file must succeed
        // even then, and the error belongs to the first statement that needs the file.
        MySqlite db(m_dir->path());
        QVERIFY_THROWS_EXCEPTION(OndrelError, db.InsertTableLine(QStringLiteral("x")));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // After the lock is gone the same object works again. The ID is 5, the next after the
        // seeds, so the refused insert neither left a row behind nor used up a number.
        QCOMPARE(db.InsertTableLine(QStringLiteral("x")), 5);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMySqlite)
#include "tst_mysqlite.moc"
