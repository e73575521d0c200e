// The launch options read from `config` rows: by name for the settings dialog, in table order
// for the main window, and what a short or long list of flags means to its readers. The rows
// are as a hand-edited line.db may hold them.
#include "core/launchoptions.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One row of `config`; an integer as SQLite gives it back unless `checked` says otherwise.
ConfigRow row(const QString& name, const QVariant& checked)
{
    return {0, name, checked};
}
ConfigRow row(const QString& name, qlonglong checked)
{
    return row(name, QVariant(checked));
}

// One character per option: '1' checked, '0' not, '-' no row of that name.
QString describe(const LaunchOptions::Stored& stored)
{
    QString result;
    for (const std::optional<bool>& value : stored)
        result += !value ? u'-' : *value ? u'1' : u'0';
    return result;
}

// One character per flag, as the list holds them.
QString describe(const QList<bool>& flags)
{
    QString result;
    for (bool flag : flags)
        result += flag ? u'1' : u'0';
    return result;
}

// What the readers of `options` see at positions 0 to Count (one past even a full list), and
// through the accessors (single click, double click, minimise, close).
QString readFlags(const LaunchOptions& options)
{
    QString result;
    for (int position = 0; position <= LaunchOptions::Count; ++position)
        result += options.flag(position) ? u'1' : u'0';
    return result;
}
QString readAccessors(const LaunchOptions& options)
{
    return describe(QList<bool>{options.opensOnSingleClick(), options.opensOnDoubleClick(),
                                options.minimisesAfterOpen(), options.closesAfterOpen()});
}

} // namespace

class TestLaunchOptions : public QObject
{
    Q_OBJECT

    // Compares the flag list of `options` with `flags`, then reads it back at every position
    // and through the accessors.
    static void compareFlags(const LaunchOptions& options, const QString& flags)
    {
        QCOMPARE(describe(options.flags), flags);
        // Past the end of a short list a flag reads false, and so does its accessor.
        const QString padded = flags.leftJustified(LaunchOptions::Count + 1, u'0', true);
        QCOMPARE(readFlags(options), padded);
        QVERIFY(!options.flag(-1));
        QCOMPARE(readAccessors(options), QString(padded.at(LaunchOptions::OpenOnSingleClick)) +
                                             padded.at(LaunchOptions::OpenOnDoubleClick) +
                                             padded.at(LaunchOptions::MinimiseAfterOpen) +
                                             padded.at(LaunchOptions::CloseAfterOpen));
    }

private Q_SLOTS:
    // Every line.db holds these rows under these names; the settings form's radio buttons
    // carry the same names.
    void seedsAndRowNames()
    {
        QStringList names;
        QString seeds;
        for (LaunchOptions::Option option : LaunchOptions::all()) {
            names.append(LaunchOptions::rowName(option));
            seeds += LaunchOptions::seed(option) ? u'1' : u'0';
        }
        QCOMPARE(names, (QStringList{u"radioButton1"_s, u"radioButton2"_s, u"radioButton3"_s,
                                     u"radioButton4"_s, u"radioButton5"_s}));
        QCOMPARE(seeds, u"10100"_s);
        // Before anything is read, the flags in force are the seeds.
        compareFlags(LaunchOptions(), u"10100"_s);
    }

    void readFromRows_data()
    {
        QTest::addColumn<QList<ConfigRow>>("rows");
        QTest::addColumn<QString>("byName");     // storedByName
        QTest::addColumn<QString>("settings");   // fromStored(storedByName): the dialog's load
        QTest::addColumn<QString>("tableOrder"); // fromRowsInOrder: the main window's reload

        const QString rb1 = u"radioButton1"_s, rb2 = u"radioButton2"_s, rb3 = u"radioButton3"_s,
                      rb4 = u"radioButton4"_s, rb5 = u"radioButton5"_s;

        QTest::newRow("rows in another table order: by name, not by place")
            << QList<ConfigRow>{row(rb5, 1), row(rb1, 0), row(rb2, 1), row(rb3, 0), row(rb4, 0)}
            << u"01001"_s << u"01001"_s << u"10100"_s;
        QTest::newRow("missing first row moves later flags down")
            << QList<ConfigRow>{row(rb2, 1), row(rb3, 0), row(rb4, 1), row(rb5, 0)} << u"-1010"_s
            << u"1010"_s << u"1010"_s;
        QTest::newRow("missing middle row moves the flags after it down")
            << QList<ConfigRow>{row(rb1, 0), row(rb2, 1), row(rb4, 0), row(rb5, 1)} << u"01-01"_s
            << u"0101"_s << u"0101"_s;
        QTest::newRow("repeated row: first in table order counts")
            << QList<ConfigRow>{row(rb1, 0), row(rb2, 1), row(rb3, 1),
                                row(rb1, 1), row(rb4, 0), row(rb5, 0)}
            << u"01100"_s << u"01100"_s << u"011100"_s;
        QTest::newRow("unknown names: no option by name, still a flag in table order")
            << QList<ConfigRow>{row(rb1, 0),
                                row(u"radioButton6"_s, 1),
                                row(u"RadioButton2"_s, 1),
                                row(u"radioButton2 "_s, 1),
                                row(rb2, 0),
                                row(rb3, 0),
                                row(rb4, 0),
                                row(rb5, 0)}
            << u"00000"_s << u"00000"_s << u"01110000"_s;
        QTest::newRow("empty table: no flags at all")
            << QList<ConfigRow>{} << u"-----"_s << u""_s << u""_s;

        // What counts as checked. A value that must not count sits in the first row (seeded
        // checked), one that must in the second (seeded unchecked), so that falling back to the
        // seed shows as well.
        const auto tableWith = [&](const QVariant& first, const QVariant& second) {
            return QList<ConfigRow>{row(rb1, first), row(rb2, second), row(rb3, 1), row(rb4, 0),
                                    row(rb5, 0)};
        };
        QTest::newRow("checked as text '1' is not checked")
            << tableWith(u"1"_s, qlonglong(0)) << u"00100"_s << u"00100"_s << u"00100"_s;
        QTest::newRow("checked as 2 is not checked")
            << tableWith(qlonglong(2), qlonglong(0)) << u"00100"_s << u"00100"_s << u"00100"_s;
        QTest::newRow("checked NULL is not checked")
            << tableWith(QVariant(), qlonglong(0)) << u"00100"_s << u"00100"_s << u"00100"_s;
        QTest::newRow("checked as the real 1.0 is checked")
            << tableWith(qlonglong(0), 1.0) << u"01100"_s << u"01100"_s << u"01100"_s;
    }
    void readFromRows()
    {
        QFETCH(QList<ConfigRow>, rows);
        QFETCH(QString, byName);
        QFETCH(QString, settings);
        QFETCH(QString, tableOrder);

        const LaunchOptions::Stored stored = LaunchOptions::storedByName(rows);
        QCOMPARE(describe(stored), byName);
        compareFlags(LaunchOptions::fromStored(stored), settings);
        if (QTest::currentTestFailed())
            return;
        compareFlags(LaunchOptions::fromRowsInOrder(rows), tableOrder);
    }
};

QTEST_APPLESS_MAIN(TestLaunchOptions)
#include "tst_launchoptions.moc"
