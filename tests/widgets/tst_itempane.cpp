// Tests widgets/line_next.cpp (the item pane) and forms/line_next.ui.
// The item pane: its four-column grid, re-laying after a removal, removal by item ID, emptying,
// elided names, and the promise that a pane which has not made its tiles yet (a category never
// opened) gives exactly the results of one that has.
#include "panehelpers.h"

#include <QPointer>

using namespace panes;

// Checks the item pane through the window around it: a test stores rows, starts the window, then
// clicks header markers, uses tile menus or calls the pane's own methods, and compares tile texts,
// grid cells, header counts and stored names. Rows go in before startShown(), so the pane has to
// learn of them from the database. Where a data row says the category was opened before, the
// marker is clicked twice, to open and to close, and the results must match those of a pane never
// opened. Each data row gets its own fixture through init() and cleanup().
class TestItemPane : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // A category named with digits: a title rewrite that should not happen shows at once.
    qint64 addDigitCategory(int items)
    {
        const qint64 id = f->db().InsertTableLine(QStringLiteral("Top 10"));
        // The new category comes after the seeded ones, so the tests find it as the last entry of
        // need::arr_line. With three items, alpha1 to alpha3, its header reads "Top 10 {3}", and a
        // search for "alpha" finds just these three.
        for (int i = 1; i <= items; ++i)
            addItem(*f, QStringLiteral("alpha%1").arg(i), int(id));
        return id;
    }

    // Pane states in which every operation must give the same result.
    static void paneStates()
    {
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("category never opened") << false;
        QTest::newRow("category opened and closed before") << true;
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    // Dropping the fixture here matters: init() builds the new one before its assignment would
    // free the old one, so without this step two windows would share need::arr_line and
    // need::arr_next for a while.
    void cleanup() { f.reset(); }

    void tilesFillRowsOfFour_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one tile") << 1;
        QTest::newRow("four tiles fill the first row") << 4;
        // The n-th tile, counted from 0, belongs in row n / 4, column n % 4: the fifth has n = 4,
        // so row 1, column 0, and the ninth has n = 8, so row 2, column 0.
        QTest::newRow("the fifth starts row two at column 0") << 5;
        QTest::newRow("the ninth starts row three") << 9;
    }
    void tilesFillRowsOfFour()
    {
        QFETCH(int, count);
        QStringList names;
        for (int i = 1; i <= count; ++i) {
            names.append(QStringLiteral("t%1").arg(i));
            addItem(*f, names.last(), 1);
        }
        QVERIFY(f->startShown());
        // The count is checked before the category is opened, so the header has to know it without
        // its pane having been shown.
        QCOMPARE(title(0), QStringLiteral("常用软件 {%1}").arg(count));
        clickMarker(0);
        QVERIFY(categoryPane(0)->isVisible());
        QCOMPARE(tileTexts(categoryPane(0)), names);
        QCOMPARE(cells(categoryPane(0)), readingOrder(count));
    }

    void deletingTheSecondOfSixPacksTheRest()
    {
        for (int i = 1; i <= 6; ++i)
            addItem(*f, QStringLiteral("t%1").arg(i), 1);
        QVERIFY(f->startShown());
        clickMarker(0);
        line_next* pane = categoryPane(0);
        QPointer<myQLabel> second = tileNamed(pane, QStringLiteral("t2"));
        QVERIFY(second);

        chooseFromContextMenu(second, QStringLiteral("删除"));

        // At once, before the event loop destroys the tile.
        QVERIFY(second);
        // Still alive but without a parent: the pane has let the tile go, while the object
        // outlives the menu action that was started on it. Destruction is left to the event loop,
        // which QTRY_VERIFY runs further down.
        QVERIFY(!second->parent());
        QCOMPARE(tileTexts(pane),
                 (QStringList{QStringLiteral("t1"), QStringLiteral("t3"), QStringLiteral("t4"),
                              QStringLiteral("t5"), QStringLiteral("t6")}));
        // t3 and t4 move one column left, t5 goes from row 1, column 0 up to row 0, column 3, and
        // t6 takes the place t5 had, so no cell is left empty.
        QCOMPARE(cells(pane), readingOrder(5));
        QCOMPARE(title(0), QStringLiteral("常用软件 {5}"));
        QVERIFY(!storedNames(*f, 1).contains(QStringLiteral("t2")));
        QCOMPARE(storedNames(*f, 1).size(), 5);
        QTRY_VERIFY(second.isNull());
    }

    void tilesShowAsSoonAsTheCategoryOpens_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("category never opened") << QStringLiteral("nothing");
        QTest::newRow("category opened and closed before") << QStringLiteral("opened");
        QTest::newRow("tiles made while closed") << QStringLiteral("made");
    }
    void tilesShowAsSoonAsTheCategoryOpens()
    {
        QFETCH(QString, before);
        for (int i = 1; i <= 5; ++i)
            addItem(*f, QStringLiteral("t%1").arg(i), 1);
        QVERIFY(f->startShown());
        if (before == QLatin1String("opened")) {
            clickMarker(0);
            clickMarker(0);
        } else if (before == QLatin1String("made")) {
            // tiles() makes whatever tiles are missing, even while the pane is hidden, whereas
            // madeTiles() only lists those there are. Such tiles are created under a hidden
            // parent, the other case that must show on opening.
            QCOMPARE(categoryPane(0)->tiles().size(), 5);
        }

        clickMarker(0);

        // No event loop in between: the tiles show together with their pane.
        const QList<myQLabel*> tiles = categoryPane(0)->tiles();
        QCOMPARE(tiles.size(), 5);
        // isVisible() needs both the tile and its pane shown. Qt leaves a child added to an
        // already visible parent hidden until it is shown itself, so tiles made after the pane
        // opens fail here if that step is left out.
        for (myQLabel* tile : tiles)
            QVERIFY2(tile->isVisible(), qPrintable(tile->text()));
    }

    void longNamesAreElided_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short name shown whole") << QStringLiteral("tool") << false;
        QTest::newRow("long Latin name")
            << QStringLiteral("A program with a name far too long for one tile") << true;
        QTest::newRow("long Chinese name")
            << QStringLiteral("这是一个非常非常长的程序名称用来测试省略号") << true;
    }
    void longNamesAreElided()
    {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        addItem(*f, name, 1);
        QVERIFY(f->startShown());
        clickMarker(0);
        const QList<myQLabel*> tiles = categoryPane(0)->tiles();
        QCOMPARE(tiles.size(), 1);
        const QString shown = tiles.first()->text();
        if (elided) {
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            // Without its last character, the ellipsis, the label must be a plain prefix of the
            // stored name. The size check below then rules out cutting a single character: "abcde"
            // shown as four letters and an ellipsis is no shorter than the name.
            QVERIFY(name.startsWith(shown.chopped(1)));
            QVERIFY(shown.size() < name.size());
        } else {
            QCOMPARE(shown, name);
        }
        QCOMPARE(tiles.first()->width(), 72);
        // Only the label is shortened; the row keeps the whole name.
        QCOMPARE(storedNames(*f, 1), QStringList{name});
    }

    void deletenewicofromidRemovesOnlyTheLaterTwin_data() { paneStates(); }
    void deletenewicofromidRemovesOnlyTheLaterTwin()
    {
        QFETCH(bool, openedBefore);
        QVERIFY(f->startShown());
        if (openedBefore) {
            clickMarker(0);
            clickMarker(0);
        }
        line_next* pane = categoryPane(0);
        // These items go straight into the pane and have no row in the database, so IDs can be
        // repeated at will: 7 is given to both "first" and "second".
        const auto item = [](qint64 id, const QString& name) {
            return Item{id, name, 1, folderIcon(), ItemType::Folder, QStringLiteral("/x")};
        };
        pane->newico(item(7, QStringLiteral("first")));
        pane->newico(item(8, QStringLiteral("other")));
        pane->newico(item(7, QStringLiteral("second")));
        pane->newico(item(9, QStringLiteral("last")));

        QVERIFY(pane->deletenewicofromid(7));

        // Four were added and one went. The count and the title are checked before the pane is
        // opened again, so a pane without tiles must already give the right numbers.
        QCOMPARE(pane->tileCount(), 3);
        QCOMPARE(title(0), QStringLiteral("常用软件 {3}"));
        clickMarker(0);
        QCOMPARE(tileTexts(pane), (QStringList{QStringLiteral("first"), QStringLiteral("other"),
                                               QStringLiteral("last")}));
        QCOMPARE(cells(pane), readingOrder(3));
    }

    void deletenewicofromidWithUnknownIdChangesNothing_data() { paneStates(); }
    void deletenewicofromidWithUnknownIdChangesNothing()
    {
        QFETCH(bool, openedBefore);
        addDigitCategory(3);
        QVERIFY(f->startShown());
        const int index = int(need::arr_line.size()) - 1;
        if (openedBefore) {
            clickMarker(index);
            clickMarker(index);
        }
        line_next* pane = categoryPane(index);
        QCOMPARE(title(index), QStringLiteral("Top 10 {3}"));

        QVERIFY(!pane->deletenewicofromid(999));

        QCOMPARE(title(index), QStringLiteral("Top 10 {3}"));
        QCOMPARE(pane->tileCount(), 3);
        QCOMPARE(tileTexts(pane), (QStringList{QStringLiteral("alpha1"), QStringLiteral("alpha2"),
                                               QStringLiteral("alpha3")}));
    }

    void deletenewicoEmptiesWithoutRetitling_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("search pane after a search") << QStringLiteral("search");
        QTest::newRow("category pane never opened") << QStringLiteral("closed");
        QTest::newRow("category pane open") << QStringLiteral("open");
    }
    void deletenewicoEmptiesWithoutRetitling()
    {
        QFETCH(QString, which);
        addDigitCategory(3);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        const int index = int(need::arr_line.size()) - 1;
        line_next* pane = categoryPane(index);
        if (which == QLatin1String("search")) {
            search(w, QStringLiteral("alpha"));
            pane = searchPane();
            QCOMPARE(tileTexts(pane).size(), 3);
        } else if (which == QLatin1String("open")) {
            clickMarker(index);
            QCOMPARE(tileTexts(pane).size(), 3);
        }
        // Taken after the search or the click, so a difference can come only from deletenewico().
        const QStringList before = titles();

        pane->deletenewico();

        QCOMPARE(pane->tileCount(), 0);
        // The layout's entries must go along with the tiles: an entry left behind would hold its
        // cell.
        QCOMPARE(pane->gridLayout->count(), 0);
        QVERIFY(pane->tiles().isEmpty());
        QCOMPARE(titles(), before);
        // Emptying touches the pane alone; the category's three rows stay stored.
        QCOMPARE(storedNames(*f, int(need::arr_line.at(index)->ID)).size(), 3);
        // Tiles added afterwards start again at the first cell.
        pane->newico(Item{50, QStringLiteral("again"), -5, folderIcon(), 2, QStringLiteral("/x")});
        // For the category never opened this also shows that the emptied pane does not go back to
        // the database, where alpha1 to alpha3 still stand.
        QCOMPARE(tileTexts(pane), QStringList{QStringLiteral("again")});
        QCOMPARE(cells(pane), readingOrder(1));
    }

    void categoryWithoutTilesShowsZeroAfterRewrite()
    {
        const qint64 id = addDigitCategory(1);
        QVERIFY(f->startShown());
        const int index = int(need::arr_line.size()) - 1;
        QVERIFY(categoryPane(index)->deletenewicofromid(
            f->db().SelectTableLineNext(int(id)).first().ID));
        // An empty category keeps its braces with a zero, and the 10 in its name is left alone.
        QCOMPARE(title(index), QStringLiteral("Top 10 {0}"));
    }

    void dropOnUnopenedCategoryKeepsCountAndOrder_data() { paneStates(); }
    void dropOnUnopenedCategoryKeepsCountAndOrder()
    {
        QFETCH(bool, openedBefore);
        addItem(*f, QStringLiteral("stored1"), 1);
        addItem(*f, QStringLiteral("stored2"), 1);
        QVERIFY(f->startShown());
        if (openedBefore) {
            clickMarker(0);
            clickMarker(0);
        }
        const QString file = f->pathOfNewFile(QStringLiteral("dropped"));

        QVERIFY(dropTextAcceptedOnDrop(header(0), file));

        // Two stored plus one dropped. The drop stores a row too, so a pane that reads its rows
        // only on opening could count or show the new item twice; three is right in both states.
        QCOMPARE(title(0), QStringLiteral("常用软件 {3}"));
        QCOMPARE(categoryPane(0)->tileCount(), 3);
        QVERIFY(categoryPane(0)->isHidden()); // a drop does not expand the category
        QVERIFY(!header(0)->pushButton_down->isChecked());
        clickMarker(0);
        QCOMPARE(tileTexts(categoryPane(0)),
                 (QStringList{QStringLiteral("stored1"), QStringLiteral("stored2"),
                              QStringLiteral("dropped")}));
        QCOMPARE(cells(categoryPane(0)), readingOrder(3));
        QCOMPARE(categoryPane(0)->tiles().last()->sub.filepath, file);
    }

    void deletingSearchResultReachesUnopenedCategory_data() { paneStates(); }
    void deletingSearchResultReachesUnopenedCategory()
    {
        QFETCH(bool, openedBefore);
        addItem(*f, QStringLiteral("apple"), 1);
        addItem(*f, QStringLiteral("banana"), 1);
        addItem(*f, QStringLiteral("cherry"), 1);
        // Matches the search as well, but lives in category 2: its tile and count must outlast the
        // deletion of "apple".
        addItem(*f, QStringLiteral("apricot"), 2);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        if (openedBefore) {
            clickMarker(0);
            clickMarker(0);
        }
        search(w, QStringLiteral("ap"));
        QCOMPARE(tileTexts(searchPane()),
                 (QStringList{QStringLiteral("apple"), QStringLiteral("apricot")}));

        myQLabel* apple = tileNamed(searchPane(), QStringLiteral("apple"));
        QVERIFY(apple);
        chooseFromContextMenu(apple, QStringLiteral("删除"));

        QCOMPARE(tileTexts(searchPane()), QStringList{QStringLiteral("apricot")});
        QCOMPARE(title(0), QStringLiteral("常用软件 {2}"));
        QCOMPARE(title(1), QStringLiteral("不常用软件 {1}"));
        QCOMPARE(storedNames(*f, 1),
                 (QStringList{QStringLiteral("banana"), QStringLiteral("cherry")}));
        w->pushButton_pan1->click();
        clickMarker(0);
        QCOMPARE(tileTexts(categoryPane(0)),
                 (QStringList{QStringLiteral("banana"), QStringLiteral("cherry")}));
        QCOMPARE(cells(categoryPane(0)), readingOrder(2));
        clickMarker(1);
        QCOMPARE(tileTexts(categoryPane(1)), QStringList{QStringLiteral("apricot")});
    }
};

QTEST_MAIN(TestItemPane)
#include "tst_itempane.moc"
