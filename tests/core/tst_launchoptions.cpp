// Tests core/launchoptions.cpp and ConfigRow::isChecked (core/item.cpp).
// The launch options read from `config` rows by name, as a hand-edited line.db may hold them,
// and what the tiles then do.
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

// What a tile does: opens on a single click, on a double click, minimises, closes.
QString describeTile(const LaunchOptions& options)
{
    return describe(QList<bool>{options.opensOnSingleClick(), options.opensOnDoubleClick(),
                                options.minimisesAfterOpen(), options.closesAfterOpen()});
}

} // namespace

class TestLaunchOptions : public QObject
{
    Q_OBJECT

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
        QCOMPARE(describe(LaunchOptions().flags), u"10100"_s);
        QCOMPARE(describeTile(LaunchOptions()), u"1000"_s);
    }

    void readFromRows_data()
    {
        QTest::addColumn<QList<ConfigRow>>("rows");
        QTest::addColumn<QString>("byName"); // storedByName: '-' where no row has the name
        QTest::addColumn<QString>("flags");  // fromRows: one flag per option
        QTest::addColumn<QString>("tile");   // single click, double click, minimise, close

        const QString rb1 = u"radioButton1"_s, rb2 = u"radioButton2"_s, rb3 = u"radioButton3"_s,
                      rb4 = u"radioButton4"_s, rb5 = u"radioButton5"_s;

        QTest::newRow("rows in another table order: by name, not by place")
            << QList<ConfigRow>{row(rb5, 1), row(rb1, 0), row(rb2, 1), row(rb3, 0), row(rb4, 0)}
            << u"01001"_s << u"01001"_s << u"0101"_s;
        QTest::newRow("missing first row is off and moves nothing")
            << QList<ConfigRow>{row(rb2, 1), row(rb3, 0), row(rb4, 1), row(rb5, 0)} << u"-1010"_s
            << u"01010"_s << u"0110"_s;
        QTest::newRow("missing middle row is off and moves nothing")
            << QList<ConfigRow>{row(rb1, 0), row(rb2, 1), row(rb4, 0), row(rb5, 1)} << u"01-01"_s
            << u"01001"_s << u"0101"_s;
        QTest::newRow("repeated row: first in table order counts")
            << QList<ConfigRow>{row(rb1, 0), row(rb2, 1), row(rb3, 1),
                                row(rb1, 1), row(rb4, 0), row(rb5, 0)}
            << u"01100"_s << u"01100"_s << u"0100"_s;
        QTest::newRow("unknown names count for nothing")
            << QList<ConfigRow>{row(rb1, 0),
                                row(u"radioButton6"_s, 1),
                                row(u"RadioButton2"_s, 1),
                                row(u"radioButton2 "_s, 1),
                                row(rb2, 0),
                                row(rb3, 0),
                                row(rb4, 0),
                                row(rb5, 0)}
            << u"00000"_s << u"00000"_s << u"1000"_s;
        // The settings dialog then shows its default, "single click": a tile does the same
        // instead of opening on no click at all.
        QTest::newRow("empty table: tiles open on a single click")
            << QList<ConfigRow>{} << u"-----"_s << u"00000"_s << u"1000"_s;
        QTest::newRow("both opening modes on: both open")
            << QList<ConfigRow>{row(rb1, 1), row(rb2, 1), row(rb3, 0), row(rb4, 1), row(rb5, 1)}
            << u"11011"_s << u"11011"_s << u"1111"_s;

        // What counts as checked, in the double-click row: a value that does not count leaves
        // both opening modes off, hence single click.
        const auto tableWith = [&](const QVariant& first, const QVariant& second) {
            return QList<ConfigRow>{row(rb1, first), row(rb2, second), row(rb3, 1), row(rb4, 0),
                                    row(rb5, 0)};
        };
        QTest::newRow("checked as text '1' is not checked")
            << tableWith(qlonglong(0), u"1"_s) << u"00100"_s << u"00100"_s << u"1000"_s;
        QTest::newRow("checked as 2 is not checked")
            << tableWith(qlonglong(0), qlonglong(2)) << u"00100"_s << u"00100"_s << u"1000"_s;
        QTest::newRow("checked NULL is not checked")
            << tableWith(qlonglong(0), QVariant()) << u"00100"_s << u"00100"_s << u"1000"_s;
        QTest::newRow("checked as the real 1.0 is checked")
            << tableWith(qlonglong(0), 1.0) << u"01100"_s << u"01100"_s << u"0100"_s;
    }
    void readFromRows()
    {
        QFETCH(QList<ConfigRow>, rows);
        QFETCH(QString, byName);
        QFETCH(QString, flags);
        QFETCH(QString, tile);

        const LaunchOptions::Stored stored = LaunchOptions::storedByName(rows);
        QCOMPARE(describe(stored), byName);
        const LaunchOptions options = LaunchOptions::fromRows(rows);
        QCOMPARE(describe(options.flags), flags);
        QCOMPARE(describeTile(options), tile);
        QVERIFY(!options.flag(-1));
        QVERIFY(!options.flag(LaunchOptions::Count));
    }
};

QTEST_APPLESS_MAIN(TestLaunchOptions)
#include "tst_launchoptions.moc"
