// Tests app/categorypage.cpp and widgets/line_next.cpp: rows and tiles made as they come into view.
// What exists is what is in view: on a catalogue of hundreds of categories and a category of a
// thousand items, start-up makes no tile and only the header rows near the view, an opened
// category makes the tiles of the rows near the view, and scrolling makes the rest as they
// come. Everything made stands exactly where it would stand if everything had been made.
#include "dbfiles.h"
#include "panehelpers.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

constexpr int kCategories = 300; // seed's four, then "c5" to "c300"
constexpr int kBig = 1000;       // items of the first category

QString itemName(int cid, int n)
{
    return QStringLiteral("c%1-%2").arg(cid).arg(n, 4, 10, QLatin1Char('0'));
}

// Item count of category `cid`: the first holds kBig, the others a few each, some none.
int itemsOf(int cid)
{
    return cid == 1 ? kBig : cid % 3;
}

QList<myQLabel*> madeTiles(MyWindow* w)
{
    return w->findChildren<myQLabel*>();
}

// The category page's view, in the coordinates of `widget`.
QRect viewIn(MyWindow* w, QWidget* widget)
{
    QWidget* view = w->scrollArea->viewport();
    return QRect(widget->mapFrom(view, QPoint(0, 0)), view->size());
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

} // namespace

class TestInView : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    void fillCatalogue(int categoryCount = kCategories)
    {
        const QString file = f->path(QStringLiteral("line.db"));
        QByteArray categories = "BEGIN;";
        for (int cid = 5; cid <= categoryCount; ++cid)
            categories += "INSERT INTO Line (name) VALUES ('c" + QByteArray::number(cid) + "');";
        categories += "COMMIT;";
        QVERIFY(dbfiles::exec(file, categories.constData()));
        QList<Item> items;
        for (int cid = 1; cid <= categoryCount; ++cid) {
            for (int n = 0; n < itemsOf(cid); ++n)
                items.append(
                    {0, itemName(cid, n), cid, folderIcon(), ItemType::WebAddress, u"/opt/x"_s});
        }
        QVERIFY(dbfiles::insertItems(file, items));
    }

    // The title of every category in page order, whether its row is made or not.
    static QStringList allTitles(MyWindow* w)
    {
        QStringList result = titles();
        for (const MyWindow::CategoryRecord& c : w->unmadeCategories())
            result.append(headerTitle(c.name, c.count));
        return result;
    }

    QStringList storedTitles()
    {
        QStringList result;
        for (const Category& c : f->db().SelectTableLine())
            result.append(headerTitle(c.name, f->db().SelectLineNextCount(int(c.ID))));
        return result;
    }

    // Every tile that shows any part in the view exists, is shown, carries the item of its
    // cell and stands in that cell.
    void checkViewIsFilled(MyWindow* w, line_next* pane, const QStringList& names)
    {
        const QRect view = viewIn(w, pane->centralwidget_line_next);
        const QList<myQLabel*> made = pane->madeTiles();
        QSet<int> shownCells;
        int firstColumnX[4] = {-1, -1, -1, -1};
        for (myQLabel* tile : made) {
            int index = -1, row = -1, column = -1, rs = 0, cs = 0;
            index = pane->gridLayout->indexOf(tile);
            QVERIFY(index >= 0);
            pane->gridLayout->getItemPosition(index, &row, &column, &rs, &cs);
            const int n = row * 4 + column;
            QCOMPARE(tile->text(), names.at(n));
            QCOMPARE(tile->geometry().top(), 5 + row * myQLabel::Side);
            if (firstColumnX[column] < 0)
                firstColumnX[column] = tile->geometry().left();
            QCOMPARE(tile->geometry().left(), firstColumnX[column]);
            if (tile->geometry().intersects(view)) {
                QVERIFY2(tile->isVisible(), qPrintable(names.at(n)));
                shownCells.insert(n);
            }
        }
        for (int n = 0; n < names.size(); ++n) {
            const QRect cell(0, 5 + (n / 4) * myQLabel::Side, 1, myQLabel::Side);
            if (cell.intersects(view))
                QVERIFY2(shownCells.contains(n), qPrintable(names.at(n)));
        }
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void startUpMakesNoTileAndOnlyTheRowsNearTheView()
    {
        fillCatalogue();
        MyWindow* w = f->startShown();
        QVERIFY(w);
        settle();

        QVERIFY2(madeTiles(w).isEmpty(), "a tile out of view was made at start-up");
        const qsizetype made = need::arr_line.size();
        QVERIFY(made > 0);
        QVERIFY2(made < 60, qPrintable(QString::number(made)));
        QCOMPARE(need::arr_next.size(), made);
        QCOMPARE(allTitles(w), storedTitles());
        // Every made row stands within a screen or two of the top.
        const int screen = w->scrollArea->viewport()->height();
        for (line* header : std::as_const(need::arr_line))
            QVERIFY2(header->geometry().top() < 3 * screen,
                     qPrintable(QStringLiteral("%1 at %2, view %3, %4 rows")
                                    .arg(header->title())
                                    .arg(header->geometry().top())
                                    .arg(screen)
                                    .arg(made)));

        // The scroll range is that of every row made.
        const int range = w->scrollArea->verticalScrollBar()->maximum();
        w->makeAllRows();
        settle();
        QCOMPARE(need::arr_line.size(), kCategories);
        QCOMPARE(w->scrollArea->verticalScrollBar()->maximum(), range);
        QCOMPARE(titles(), storedTitles());
        QVERIFY(madeTiles(w).isEmpty());
    }

    void rowsAreMadeAsTheyScrollIntoView()
    {
        fillCatalogue();
        MyWindow* w = f->startShown();
        QVERIFY(w);
        settle();
        QScrollBar* bar = w->scrollArea->verticalScrollBar();

        // Deleted from the results while its row is not made: the row shows one item fewer.
        search(w, QStringLiteral("c299-0001"));
        QCOMPARE(searchPane()->tileCount(), 1);
        chooseFromContextMenu(searchPane()->tiles().first(), QStringLiteral("删除"));
        w->pushButton_pan1->click();

        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            settle();
            for (line* header : std::as_const(need::arr_line)) {
                if (header->geometry().intersects(viewIn(w, header->parentWidget())))
                    QVERIFY(header->isVisible());
            }
            // Nothing in view is the place kept for unmade rows.
            if (!w->unmadeCategories().isEmpty()) {
                const line* last = need::arr_line.last();
                QVERIFY(last->geometry().bottom() >= viewIn(w, last->parentWidget()).bottom());
            }
        }
        QVERIFY(w->unmadeCategories().isEmpty());
        QCOMPARE(titles(), storedTitles());
        QCOMPARE(title(298), QStringLiteral("c299 {1}"));
    }

    // The keys reach rows and tiles not made yet, and make only what the move needs: the row or
    // tile they go to, and what the view that scrolls to it shows. On a catalogue of a thousand
    // categories, one of them with a thousand items.
    void keysMakeOnlyWhatTheMoveNeeds_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("inPane"); // from the first tile of the open first category
        QTest::addColumn<int>("reached"); // header index, or tile index; -1: the last tile
        QTest::newRow("Down past the rows made") << int(Qt::Key_Down) << 1 << false << 0;
        QTest::newRow("Tab past the rows made") << int(Qt::Key_Tab) << 1 << false << 0;
        QTest::newRow("Down, walking sixty rows on") << int(Qt::Key_Down) << 60 << false << 59;
        QTest::newRow("End in a pane of a thousand tiles") << int(Qt::Key_End) << 1 << true << -1;
        QTest::newRow("Page Down three times in that pane")
            << int(Qt::Key_PageDown) << 3 << true << 0;
        QTest::newRow("Down, walking eighty tile rows") << int(Qt::Key_Down) << 80 << true << 320;
    }
    void keysMakeOnlyWhatTheMoveNeeds()
    {
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(bool, inPane);
        QFETCH(int, reached);
        constexpr int kMany = 1000;
        fillCatalogue(kMany);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        settle();
        const int screenRows = w->scrollArea->viewport()->height() / myQLabel::Side + 1;
        const int tilesInView = 4 * (screenRows + 1);
        line_next* pane = categoryPane(0);

        QWidget* from = nullptr;
        int made = int(need::arr_line.size());
        if (inPane) {
            clickMarker(0);
            settle();
            from = pane->tileAt(0);
        } else {
            from = header(made - 1)->pushButton_fl;
        }
        QVERIFY(from);
        from->setFocus(Qt::OtherFocusReason);
        const int rowsBefore = int(need::arr_line.size());
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            settle();
        }

        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (inPane) {
            auto* tile = qobject_cast<myQLabel*>(focused);
            QVERIFY(tile);
            const int step = (w->scrollArea->viewport()->height() / myQLabel::Side) * 4;
            const int expected = key == Qt::Key_PageDown ? 3 * std::max(4, step)
                                 : reached < 0           ? kBig - 1
                                                         : reached;
            QCOMPARE(pane->indexOfTile(tile), expected);
            // The tiles in view around the start and around where the keys went, a few screens
            // for the walk; never the thousand.
            QVERIFY2(madeTiles(w).size() <= 3 * tilesInView + 4 * presses,
                     qPrintable(QString::number(madeTiles(w).size())));
            QVERIFY(tile->geometry().intersects(viewIn(w, tile->parentWidget())));
            checkViewIsFilled(w, pane, storedNames(*f, 1));
        } else {
            const int target = made + reached;
            QCOMPARE(focused, header(target)->pushButton_fl);
            // The rows down to the one reached and those its view shows: a screen or two more.
            QVERIFY2(need::arr_line.size() <= rowsBefore + presses + 2 * (screenRows + 1) * 3,
                     qPrintable(QString::number(need::arr_line.size())));
            QCOMPARE(int(need::arr_line.size() + w->unmadeCategories().size()), kMany);
            QVERIFY(
                header(target)->geometry().intersects(viewIn(w, header(target)->parentWidget())));
            for (line* row : std::as_const(need::arr_line)) {
                if (row->geometry().intersects(viewIn(w, row->parentWidget())))
                    QVERIFY(row->isVisible());
            }
            const line* last = need::arr_line.last();
            QVERIFY(last->geometry().bottom() >= viewIn(w, last->parentWidget()).bottom());
        }
        QCOMPARE(allTitles(w), storedTitles());
    }

    // A category never opened keeps its items in the database: what is dropped on it and then
    // deleted from the results before it is opened must count and show once.
    void dropsAndDeletesOnACategoryNeverOpened()
    {
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QVERIFY(dropTextAcceptedOnDrop(header(0), f->pathOfNewFile(QStringLiteral("red-memo"))));
        QVERIFY(dropTextAcceptedOnDrop(header(1), f->pathOfNewFile(QStringLiteral("blue-memo"))));
        QVERIFY(dropTextAcceptedOnDrop(header(0), f->pathOfNewFile(QStringLiteral("green"))));
        QCOMPARE(title(0), QStringLiteral("常用软件 {2}"));
        QVERIFY(categoryPane(0)->madeTiles().isEmpty());

        search(w, QStringLiteral("memo"));
        QCOMPARE(tileTexts(searchPane()),
                 (QStringList{QStringLiteral("red-memo"), QStringLiteral("blue-memo")}));
        chooseFromContextMenu(searchPane()->tiles().first(), QStringLiteral("删除"));
        QCOMPARE(title(0), QStringLiteral("常用软件 {1}"));
        QCOMPARE(title(1), QStringLiteral("不常用软件 {1}"));

        w->pushButton_pan1->click();
        clickMarker(0);
        QCOMPARE(tileTexts(categoryPane(0)), QStringList{QStringLiteral("green")});
        QCOMPARE(title(0), QStringLiteral("常用软件 {1}"));
    }

    void anOpenedCategoryMakesTheTilesInViewAsItScrolls()
    {
        fillCatalogue();
        MyWindow* w = f->startShown();
        QVERIFY(w);
        settle();
        const QStringList names = storedNames(*f, 1);

        clickMarker(0);
        settle();
        line_next* pane = categoryPane(0);
        QCOMPARE(pane->tileCount(), kBig);
        QCOMPARE(title(0), headerTitle(QStringLiteral("常用软件"), kBig));
        const int screenRows = w->scrollArea->viewport()->height() / myQLabel::Side + 1;
        QVERIFY2(madeTiles(w).size() <= 4 * 3 * (screenRows + 1),
                 qPrintable(QString::number(madeTiles(w).size())));
        checkViewIsFilled(w, pane, names);
        // The pane is as high as all its rows, so the scroll range is that of every tile.
        QCOMPARE(pane->centralwidget_line_next->height(), 5 + 250 * myQLabel::Side + 5);

        QScrollBar* bar = w->scrollArea->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            settle();
            checkViewIsFilled(w, pane, names);
            if (QTest::currentTestFailed())
                return;
        }

        // Deleting a tile far down moves only what follows it, made or not.
        myQLabel* victim = nullptr;
        for (myQLabel* tile : pane->madeTiles()) {
            if (tile->text() == names.at(990))
                victim = tile;
        }
        QVERIFY(victim);
        chooseFromContextMenu(victim, QStringLiteral("删除"));
        settle();
        QStringList after = names;
        after.removeAt(990);
        checkViewIsFilled(w, pane, after);
        QCOMPARE(tileTexts(pane), after);
        QCOMPARE(title(0), headerTitle(QStringLiteral("常用软件"), kBig - 1));
    }
};

QTEST_MAIN(TestInView)
#include "tst_inview.moc"
