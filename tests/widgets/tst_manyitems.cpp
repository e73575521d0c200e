// Tests app/categorypage.cpp, app/pages.cpp, widgets/line_next.cpp, storage/mysqlite.cpp at scale.
// The whole window on a catalogue of a few thousand items: start-up, expanding, deleting and
// searching must give the exact counts, orders and texts that a small catalogue gives.
#include "dbfiles.h"
#include "panehelpers.h"

#include <QSet>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

// Items per container; the keys are cids, "Top 10" is the fifth category (ID 5).
const QList<std::pair<int, int>> kCatalogue = {{1, 1200}, {2, 0},    {3, 1},  {4, 800},
                                               {5, 500},  {-2, 300}, {-3, 0}, {-4, 200}};

QString itemName(int cid, int n)
{
    // Every hundredth item of a container is a "pin" the search finds.
    const QString stem = n % 100 == 50 ? QStringLiteral("pin") : QStringLiteral("c%1-").arg(cid);
    return stem + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

class TestManyItems : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // Rows go in through a second connection in one transaction (see dbfiles::insertItems).
    void fillCatalogue()
    {
        QCOMPARE(f->db().InsertTableLine(QStringLiteral("Top 10")), qint64(5));
        QList<Item> items;
        for (const auto& [cid, count] : kCatalogue) {
            for (int n = 0; n < count; ++n) {
                const QString name = itemName(cid, n);
                items.append({0, name, cid, folderIcon(), ItemType::Folder, u"/opt/"_s + name});
            }
        }
        QVERIFY(dbfiles::insertItems(f->path(QStringLiteral("line.db")), items));
    }

    QStringList expectedTitles()
    {
        const QStringList names{QStringLiteral("常用软件"), QStringLiteral("不常用软件"),
                                QStringLiteral("常用网址"), QStringLiteral("文件夹"),
                                QStringLiteral("Top 10")};
        QStringList result;
        for (int i = 0; i < names.size(); ++i)
            result.append(headerTitle(names[i], f->db().SelectLineNextCount(i + 1)));
        return result;
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void largeCatalogue()
    {
        fillCatalogue();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(storedTotal(*f), 3001);
        MyWindow* w = f->startShown();
        QVERIFY(w);

        // Start-up: every count exact, every category collapsed.
        QCOMPARE(titles(),
                 (QStringList{QStringLiteral("常用软件 {1200}"), QStringLiteral("不常用软件 {0}"),
                              QStringLiteral("常用网址 {1}"), QStringLiteral("文件夹 {800}"),
                              QStringLiteral("Top 10 {500}")}));
        for (int i = 0; i < need::arr_next.size(); ++i) {
            QVERIFY(categoryPane(i)->isHidden());
            QCOMPARE(categoryPane(i)->tileCount(), f->db().SelectLineNextCount(int(header(i)->ID)));
        }
        QCOMPARE(fixedPane(0)->tileCount(), 300);
        QCOMPARE(fixedPane(1)->tileCount(), 0);
        QCOMPARE(fixedPane(2)->tileCount(), 200);

        // Expanding: every tile, in table order, in reading order of the grid.
        clickMarker(0);
        QCOMPARE(tileTexts(categoryPane(0)), storedNames(*f, 1));
        QCOMPARE(cells(categoryPane(0)), readingOrder(1200));
        clickMarker(3);
        QVERIFY(categoryPane(0)->isHidden());
        QCOMPARE(tileTexts(categoryPane(3)), storedNames(*f, 4));
        QCOMPARE(cells(categoryPane(3)), readingOrder(800));

        // Deleting a tile in the middle of a long grid.
        clickMarker(0);
        const QList<myQLabel*> tiles = categoryPane(0)->tiles();
        QCOMPARE(tiles.at(599)->text(), itemName(1, 599));
        chooseFromContextMenu(tiles.at(599), QStringLiteral("删除"));
        QCOMPARE(title(0), QStringLiteral("常用软件 {1199}"));
        QStringList expected;
        for (int n = 0; n < 1200; ++n) {
            if (n != 599)
                expected.append(itemName(1, n));
        }
        QCOMPARE(storedNames(*f, 1), expected);
        QCOMPARE(tileTexts(categoryPane(0)), expected);
        QCOMPARE(cells(categoryPane(0)), readingOrder(1199));

        // Searching, then deleting a result whose category was never opened.
        search(w, QStringLiteral("pin"));
        QStringList pins;
        for (const Item& item : f->db().SceashLineNext(QStringLiteral("pin")))
            pins.append(item.name);
        QCOMPARE(pins.size(), 12 + 8 + 5 + 3 + 2);
        QCOMPARE(tileTexts(searchPane()), pins);
        QSet<qint64> topIds;
        for (const Item& item : f->db().SelectTableLineNext(5))
            topIds.insert(item.ID);
        myQLabel* topPin = nullptr;
        for (myQLabel* tile : searchPane()->tiles()) {
            if (topIds.contains(tile->sub.ID)) {
                topPin = tile;
                break;
            }
        }
        QVERIFY(topPin);
        const qint64 removedId = topPin->sub.ID;
        chooseFromContextMenu(topPin, QStringLiteral("删除"));
        QCOMPARE(searchPane()->tileCount(), pins.size() - 1);
        QCOMPARE(cells(searchPane()), readingOrder(int(pins.size()) - 1));
        QCOMPARE(title(4), QStringLiteral("Top 10 {499}")); // the name's digits stay its own
        w->pushButton_pan1->click();
        clickMarker(4);
        QCOMPARE(tileTexts(categoryPane(4)), storedNames(*f, 5));
        QCOMPARE(cells(categoryPane(4)), readingOrder(499));
        for (myQLabel* tile : categoryPane(4)->tiles())
            QVERIFY(tile->sub.ID != removedId);

        // Deleting the empty category keeps the rest as they were.
        chooseFromContextMenu(header(1), QStringLiteral("删除栏目"));
        QCOMPARE(need::arr_line.size(), 4);
        QCOMPARE(title(3), QStringLiteral("Top 10 {499}"));
        QVERIFY(header(3)->pushButton_down->isChecked());
        QCOMPARE(categoryPane(3)->tileCount(), 499);

        // The next start shows the same catalogue.
        w = f->restart();
        QStringList afterRestart = expectedTitles();
        afterRestart.removeAt(1);
        QCOMPARE(titles(), afterRestart);
        QCOMPARE(title(3), QStringLiteral("Top 10 {499}"));
        QCOMPARE(title(0), QStringLiteral("常用软件 {1199}"));
        QCOMPARE(tileTexts(categoryPane(0)), expected);
        QCOMPARE(storedTotal(*f), 3001 - 2);
    }
};

QTEST_MAIN(TestManyItems)
#include "tst_manyitems.moc"
