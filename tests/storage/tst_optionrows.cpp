// Tests storage/launchoptionsstore.cpp and MySqlite::putTableconfigFirst: the option rows of
// `config` are read by position by the launcher of the design, so whatever this program writes
// leaves them the first five rows, in option order, with every other row after them as it was.
#include "core/ondrelerror.h"
#include "dbfiles.h"
#include "storage/launchoptionsstore.h"
#include "storage/mysqlite.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Flags = std::array<bool, LaunchOptions::Count>;

// The rows as another program reads them by position: "RadioName|value", the value as an SQL
// literal, so that the text 'yes' is not taken for a number.
QStringList rowsByPosition(const QString& file)
{
    return dbfiles::query(file, "SELECT RadioName, quote(checked) FROM config ORDER BY ID");
}

QStringList optionRows(const Flags& flags)
{
    QStringList rows;
    for (LaunchOptions::Option option : LaunchOptions::all())
        rows.append(LaunchOptions::rowName(option) + u'|' + (flags[option] ? u'1' : u'0'));
    return rows;
}

} // namespace

class TestOptionRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = m_dir->filePath(u"line.db"_s);
        MySqlite(m_dir->path()); // creates the file with its five option rows
    }
    void cleanup()
    {
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    // A confirm stores the choice; where the rows were not where they are read, all five are
    // written anew in their places, and every other row follows with its own value.
    void aConfirmLeavesTheOptionRowsFirst_data()
    {
        QTest::addColumn<QString>("edit");     // SQL run on the file before the confirm
        QTest::addColumn<QStringList>("rest"); // the rows after the five, in order
        QTest::newRow("all in place") << QString() << QStringList();
        QTest::newRow("first row missing")
            << u"DELETE FROM config WHERE RadioName = 'radioButton1'"_s << QStringList();
        QTest::newRow("last row missing")
            << u"DELETE FROM config WHERE RadioName = 'radioButton5'"_s << QStringList();
        QTest::newRow("no rows at all") << u"DELETE FROM config"_s << QStringList();
        QTest::newRow("a row added at the end by an earlier version")
            << u"DELETE FROM config WHERE RadioName = 'radioButton1';"
               "INSERT INTO config (RadioName, checked) VALUES ('radioButton1', 1)"_s
            << QStringList();
        QTest::newRow("the pinyin switch added where a row is missing")
            << u"DELETE FROM config WHERE RadioName IN ('radioButton1', 'radioButton3');"
               "INSERT INTO config (RadioName, checked) VALUES ('pinyinSearch', 0)"_s
            << QStringList{u"pinyinSearch|0"_s};
        QTest::newRow("other rows keep their values and order")
            << u"DELETE FROM config WHERE RadioName = 'radioButton2';"
               "INSERT INTO config (RadioName, checked) VALUES ('custom', 'yes'), (NULL, NULL),"
               " ('half', 2.5), ('pinyinSearch', 1)"_s
            << QStringList{u"custom|'yes'"_s, u"NULL|NULL"_s, u"half|2.5"_s, u"pinyinSearch|1"_s};
        QTest::newRow("a duplicate option row is replaced")
            << u"DELETE FROM config WHERE RadioName = 'radioButton4';"
               "INSERT INTO config (RadioName, checked) VALUES ('radioButton2', 1), ('x', 0)"_s
            << QStringList{u"x|0"_s};
    }
    void aConfirmLeavesTheOptionRowsFirst()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, rest);
        if (!edit.isEmpty())
            QVERIFY(dbfiles::exec(m_file, edit.toUtf8().constData()));
        MySqlite db(m_dir->path());
        LaunchOptions inForce = launchoptionsstore::read(db).options;
        const Flags chosen{false, true, false, false, true};

        launchoptionsstore::store(db, chosen, inForce);

        QCOMPARE(rowsByPosition(m_file), optionRows(chosen) + rest);
        QCOMPARE(inForce.flags, QList<bool>(chosen.begin(), chosen.end()));
        QCOMPARE(launchoptionsstore::read(db).options, inForce);
    }

    // Rows in their places are updated where they are: no row changes its ID.
    void aConfirmInPlaceMovesNothing()
    {
        QVERIFY(dbfiles::exec(m_file, "INSERT INTO config (RadioName, checked) VALUES ('x', 7)"));
        const QStringList ids = dbfiles::query(m_file, "SELECT ID, RadioName FROM config");
        MySqlite db(m_dir->path());
        LaunchOptions inForce;
        launchoptionsstore::store(db, {false, true, true, false, false}, inForce);
        QCOMPARE(dbfiles::query(m_file, "SELECT ID, RadioName FROM config"), ids);
    }

    // The pinyin switch's own row, added the first time the user switches it, never takes the
    // place of an option row.
    void thePinyinRowComesAfterTheOptions_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("expected");
        const Flags seeds{true, false, true, false, false};
        QTest::newRow("all option rows in place")
            << QString() << optionRows(seeds) + QStringList{u"pinyinSearch|0"_s};
        // The missing row is written with the option in force: off, as it was read.
        QTest::newRow("first option row missing")
            << u"DELETE FROM config WHERE RadioName = 'radioButton1'"_s
            << optionRows({false, false, true, false, false}) + QStringList{u"pinyinSearch|0"_s};
        QTest::newRow("no rows at all, another row kept after the switch")
            << u"DELETE FROM config; INSERT INTO config (RadioName, checked) VALUES ('x', 1)"_s
            << optionRows({false, false, false, false, false}) +
                   QStringList{u"pinyinSearch|0"_s, u"x|1"_s};
        QTest::newRow("the row exists already: updated where it is")
            << u"DELETE FROM config WHERE RadioName = 'radioButton5';"
               "INSERT INTO config (RadioName, checked) VALUES ('pinyinSearch', 1)"_s
            << QStringList{u"radioButton1|1"_s, u"radioButton2|0"_s, u"radioButton3|1"_s,
                           u"radioButton4|0"_s, u"pinyinSearch|0"_s};
    }
    void thePinyinRowComesAfterTheOptions()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, expected);
        if (!edit.isEmpty())
            QVERIFY(dbfiles::exec(m_file, edit.toUtf8().constData()));
        MySqlite db(m_dir->path());
        const launchoptionsstore::InForce before = launchoptionsstore::read(db);

        launchoptionsstore::storePinyinSearch(db, false, before.options);

        QCOMPARE(rowsByPosition(m_file), expected);
        const launchoptionsstore::InForce after = launchoptionsstore::read(db);
        QCOMPARE(after.options, before.options);
        QVERIFY(!after.pinyinSearch);
    }

    // A choice beyond the options keeps its value as given, comes after the option rows, and
    // is updated where it is once it exists.
    void aChoiceIsStoredAfterTheOptions_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("expected");
        const Flags seeds{true, false, true, false, false};
        QTest::newRow("an integer")
            << QString() << QVariant(qint64(7)) << optionRows(seeds) + QStringList{u"choice|7"_s};
        QTest::newRow("a text") << QString() << QVariant(u"120,80"_s)
                                << optionRows(seeds) + QStringList{u"choice|'120,80'"_s};
        QTest::newRow("a real") << QString() << QVariant(2.5)
                                << optionRows(seeds) + QStringList{u"choice|2.5"_s};
        QTest::newRow("null") << QString() << QVariant()
                              << optionRows(seeds) + QStringList{u"choice|NULL"_s};
        QTest::newRow("an option row missing")
            << u"DELETE FROM config WHERE RadioName = 'radioButton2'"_s << QVariant(u"x"_s)
            << optionRows(seeds) + QStringList{u"choice|'x'"_s};
        QTest::newRow("updated where it is")
            << u"INSERT INTO config (RadioName, checked) VALUES ('choice', 1), ('other', 2)"_s
            << QVariant(u"new"_s)
            << optionRows(seeds) + QStringList{u"choice|'new'"_s, u"other|2"_s};
    }
    void aChoiceIsStoredAfterTheOptions()
    {
        QFETCH(QString, edit);
        QFETCH(QVariant, value);
        QFETCH(QStringList, expected);
        if (!edit.isEmpty())
            QVERIFY(dbfiles::exec(m_file, edit.toUtf8().constData()));
        MySqlite db(m_dir->path());
        LaunchOptions inForce = launchoptionsstore::read(db).options;
        // The missing option row was read as off; written back, it stays off.
        if (edit.contains(u"DELETE"_s))
            expected[1] = u"radioButton2|0"_s;

        launchoptionsstore::storeChoice(db, u"choice"_s, value, inForce);

        QCOMPARE(rowsByPosition(m_file), expected);
        const std::optional<QVariant> read =
            launchoptionsstore::readChoice(db.SelectTableconfig(), u"choice");
        QVERIFY(read);
        QCOMPARE(read->toString(), value.toString());
        QVERIFY(!launchoptionsstore::readChoice(db.SelectTableconfig(), u"absent"));
    }

    // A rewrite that fails half way leaves the table as it was.
    void aFailedRewriteChangesNothing()
    {
        QVERIFY(dbfiles::exec(m_file,
                              "DELETE FROM config WHERE RadioName = 'radioButton1';"
                              "INSERT INTO config (RadioName, checked) VALUES ('x', 'kept');"
                              "CREATE TRIGGER refuse AFTER INSERT ON config "
                              "WHEN NEW.RadioName = 'radioButton5' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const QStringList before = dbfiles::query(m_file, "SELECT * FROM config");
        MySqlite db(m_dir->path());
        LaunchOptions inForce = launchoptionsstore::read(db).options;
        const LaunchOptions kept = inForce;

        QVERIFY_THROWS_EXCEPTION(
            OndrelError, launchoptionsstore::store(db, {false, true, true, false, false}, inForce));

        QCOMPARE(dbfiles::query(m_file, "SELECT * FROM config"), before);
        QCOMPARE(inForce, kept);
        // The connection is usable again: the next confirm works once the cause is gone.
        QVERIFY(dbfiles::exec(m_file, "DROP TRIGGER refuse"));
        launchoptionsstore::store(db, {false, true, true, false, false}, inForce);
        QCOMPARE(rowsByPosition(m_file),
                 optionRows({false, true, true, false, false}) + QStringList{u"x|'kept'"_s});
    }
};

QTEST_MAIN(TestOptionRows)
#include "tst_optionrows.moc"
