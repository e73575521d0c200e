// Tests app/pages.cpp (results by pinyin), app/mywindow.cpp and storage/launchoptionsstore.cpp.
// The results page with pinyin: what the text finds as typed comes first, unchanged and in table
// order, then the names the text spells in pinyin, in table order, each item once. The main
// menu's "拼音搜索" switches the pinyin part off and on, and its config row exists only once the
// user has changed it.
#include "core/pinyin.h"
#include "dbfiles.h"
#include "panehelpers.h"

#include <QRegularExpression>
#include <QScopeGuard>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

// The fixture's names, stored in this order over two categories and a fixed page.
const QStringList kNames = {
    QStringLiteral("报告模板"),           QStringLiteral("QQ音乐"),
    QStringLiteral("bgm player"),         QStringLiteral("年度报告"),
    QStringLiteral("Visual Studio Code"), QStringLiteral("北京地图"),
    QStringLiteral("报告 2024"),          QStringLiteral("银行卡"),
    QStringLiteral("baogao.txt"),         QStringLiteral("百度"),
};

} // namespace

class TestPinyinSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    void addFixture()
    {
        const int containers[] = {1, 2, Cid::fixedPage(0)};
        for (int i = 0; i < kNames.size(); ++i)
            addItem(*f, kNames.at(i), containers[i % 3]);
    }

    QStringList results(MyWindow* w, const QString& text)
    {
        search(w, text);
        return tileTexts(searchPane());
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void queries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("withPinyin");
        QTest::addColumn<QStringList>("withoutPinyin");
        const auto l = [](std::initializer_list<const char*> names) {
            QStringList result;
            for (const char* name : names)
                result.append(QString::fromUtf8(name));
            return result;
        };
        QTest::newRow("initials") << u"bg"_s << l({"bgm player", "报告模板", "报告 2024"})
                                  << l({"bgm player"});
        QTest::newRow("full syllables")
            << u"baogao"_s << l({"baogao.txt", "报告模板", "报告 2024"}) << l({"baogao.txt"});
        QTest::newRow("syllables with a blank")
            << u"bao gao"_s << l({"报告模板", "报告 2024"}) << QStringList();
        QTest::newRow("a syllable begun")
            << u"baog"_s << l({"baogao.txt", "报告模板", "报告 2024"}) << l({"baogao.txt"});
        QTest::newRow("capitals") << u"BG"_s << l({"bgm player", "报告模板", "报告 2024"})
                                  << l({"bgm player"});
        QTest::newRow("mixed name, initials") << u"qqyy"_s << l({"QQ音乐"}) << QStringList();
        QTest::newRow("mixed name, syllables") << u"qqyinyue"_s << l({"QQ音乐"}) << QStringList();
        QTest::newRow("polyphonic character") << u"yinhang"_s << l({"银行卡"}) << QStringList();
        QTest::newRow("not from the first syllable")
            << u"gao"_s << l({"baogao.txt"}) << l({"baogao.txt"});
        QTest::newRow("Latin names found only as typed")
            << u"vsc"_s << QStringList() << QStringList();
        QTest::newRow("as typed first, each item once")
            << u"b"_s
            << l({"bgm player", "baogao.txt", "报告模板", "北京地图", "报告 2024", "百度"})
            << l({"bgm player", "baogao.txt"});
        QTest::newRow("text other than letters")
            << u"报告"_s << l({"报告模板", "年度报告", "报告 2024"})
            << l({"报告模板", "年度报告", "报告 2024"});
        QTest::newRow("digits") << u"2024"_s << l({"报告 2024"}) << l({"报告 2024"});
    }
    void queries()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, withPinyin);
        QFETCH(QStringList, withoutPinyin);
        addFixture();
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QCOMPARE(results(w, text), withPinyin);

        // Switched off from the main menu: only what the text finds as typed.
        popup::chooseNext(u"拼音搜索"_s);
        w->menucheck();
        QVERIFY(!w->pinyinAction()->isChecked());
        QCOMPARE(results(w, text), withoutPinyin);
        popup::chooseNext(u"拼音搜索"_s);
        w->menucheck();
        QCOMPARE(results(w, text), withPinyin);
    }

    // When the pinyin part fails (here the matcher runs out of memory inside SQLite's call to
    // it, which SQLite reports as the statement's error) it finds nothing, and the results of
    // the text as typed still show: the search page turns, with them.
    void aFailedPinyinSearchStillShowsTheTextsResults_data() { queries_data(); }
    void aFailedPinyinSearchStillShowsTheTextsResults()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, withoutPinyin);
        addFixture();
        PinyinMatcher::setFailAsOutOfMemory(true);
        const auto restore = qScopeGuard([] { PinyinMatcher::setFailAsOutOfMemory(false); });
        MyWindow* w = f->startShown();
        QVERIFY(w);
        if (!PinyinMatcher::query(text).isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"line\\.db: .*bad_alloc"_s));

        QCOMPARE(results(w, text), withoutPinyin);
        QCOMPARE(w->stackedWidget->currentIndex(), pageIndex(Page::Search));
    }

    void theSwitchIsStoredOnlyOnceChanged()
    {
        addFixture();
        MyWindow* w = f->startShown();
        QVERIFY(w);
        const auto rowsNamed = [&] {
            QList<QVariant> found;
            for (const ConfigRow& row : f->db().SelectTableconfig()) {
                if (row.RadioName == u"pinyinSearch"_s)
                    found.append(row.checked);
            }
            return found;
        };
        // A file the launcher never switched stays as it was, byte for byte.
        const QByteArray before = dbfiles::checksum(f->path(u"line.db"_s));
        QCOMPARE(results(w, u"bg"_s).size(), 3);
        w = f->restart();
        QVERIFY(rowsNamed().isEmpty());
        QCOMPARE(dbfiles::checksum(f->path(u"line.db"_s)), before);

        // Switched off: one row, last, after the option rows, whose places do not move.
        const QList<ConfigRow> optionRows = f->db().SelectTableconfig();
        popup::chooseNext(u"拼音搜索"_s);
        w->menucheck();
        QCOMPARE(rowsNamed(), QList<QVariant>{0});
        const QList<ConfigRow> after = f->db().SelectTableconfig();
        QCOMPARE(after.size(), optionRows.size() + 1);
        for (qsizetype i = 0; i < optionRows.size(); ++i) {
            QCOMPARE(after.at(i).RadioName, optionRows.at(i).RadioName);
            QCOMPARE(after.at(i).checked, optionRows.at(i).checked);
        }
        QCOMPARE(after.last().RadioName, u"pinyinSearch"_s);
        QCOMPARE(need::options.flags.mid(0, 5), LaunchOptions::fromRows(optionRows).flags);

        // The next start keeps it off; switched on again, the same row says so.
        w = f->restart();
        QVERIFY(!w->pinyinAction()->isChecked());
        QCOMPARE(results(w, u"bg"_s), QStringList(u"bgm player"_s));
        popup::chooseNext(u"拼音搜索"_s);
        w->menucheck();
        QCOMPARE(rowsNamed(), QList<QVariant>{1});
        w = f->restart();
        QVERIFY(w->pinyinAction()->isChecked());
        QCOMPARE(results(w, u"bg"_s).size(), 3);
    }
};

QTEST_MAIN(TestPinyinSearch)
#include "tst_pinyinsearch.moc"
