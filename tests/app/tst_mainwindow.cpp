// Tests app/pages.cpp (page tabs, search) and app/mywindow.cpp (window drag, main menu).
#include "dbfiles.h"
#include "uihelpers.h"
#include "windowfixture.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// ARGB32 holds colours that are not premultiplied, the same form the expected picture is converted
// to, so the two can be compared channel by channel. An icon may return a pixmap of another size
// than the one asked for; pictureDifference reports that as a size mismatch.
QImage pictureOf(const QIcon& icon, QSize size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The first pixel where two pictures differ by more than the rounding of a semi-transparent
// pixel: an icon keeps its pixels premultiplied, and how the conversion back rounds depends on
// the processor's vector instructions. Empty when they match.
QString pictureDifference(const QImage& actual, const QImage& expected)
{
    // The sizes must be compared first: the loops run over the actual picture's coordinates and
    // read the same ones from the expected picture, which would be out of range if that were
    // smaller.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            // One step per colour channel is forgiven for semi-transparent pixels alone. Where
            // 80ff0000 is expected, 80fe0000 passes; where the opaque ffff0000 is expected,
            // fffe0000 fails, because premultiplying with full alpha loses nothing.
            const int slack = qAlpha(e) == 255 || qAlpha(e) == 0 ? 0 : 1;
            // Alpha has to match exactly, since premultiplying does not change it. At alpha 0 the
            // colour channels are skipped: they cannot be seen, and their values do not survive
            // premultiplication.
            if (qAlpha(a) != qAlpha(e) || (qAlpha(e) != 0 && (qAbs(qRed(a) - qRed(e)) > slack ||
                                                              qAbs(qGreen(a) - qGreen(e)) > slack ||
                                                              qAbs(qBlue(a) - qBlue(e)) > slack)))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16, QLatin1Char('0'))
                    .arg(e, 8, 16, QLatin1Char('0'));
        }
    }
    // The empty string means a match, which is what the caller tests with isEmpty(). Any other
    // return is a text ready for the failure message.
    return {};
}

} // namespace

// The main window's own behaviour: page tabs, search, dragging the frameless window, and the
// main menu above the menu button.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test function, so the images are registered by the
    // time any fixture or row uses them.
    void initTestCase() { registerBuiltInImages(); }

    // ---- page tabs and search ------------------------------------------------------------

    void tabsAndSearchButton_data()
    {
        // The clicks are object names of buttons, pressed in the order listed. The checked tab
        // counts from 1 while the page is an index from 0, so the second tab gives 2 and 1; a
        // search gives 0 and 4.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("checkedTab"); // 1..4, 0 when no tab is checked
        QTest::addColumn<int>("page");

        QTest::newRow("no click: first tab on the category page") << QStringList{} << 1 << 0;
        QTest::newRow("second tab") << QStringList{u"pushButton_pan2"_s} << 2 << 1;
        QTest::newRow("third tab") << QStringList{u"pushButton_pan3"_s} << 3 << 2;
        QTest::newRow("fourth tab") << QStringList{u"pushButton_pan4"_s} << 4 << 3;
        QTest::newRow("checked first tab clicked again stays checked")
            << QStringList{u"pushButton_pan1"_s} << 1 << 0;
        QTest::newRow("another tab clicked twice stays checked")
            << QStringList{u"pushButton_pan3"_s, u"pushButton_pan3"_s} << 3 << 2;
        QTest::newRow("search unchecks every tab and shows the results page")
            << QStringList{u"pushButton_sceach"_s} << 0 << 4;
        QTest::newRow("search from another tab")
            << QStringList{u"pushButton_pan4"_s, u"pushButton_sceach"_s} << 0 << 4;
        QTest::newRow("search clicked twice")
            << QStringList{u"pushButton_sceach"_s, u"pushButton_sceach"_s} << 0 << 4;
        QTest::newRow("a tab after a search")
            << QStringList{u"pushButton_sceach"_s, u"pushButton_pan2"_s} << 2 << 1;
        QTest::newRow("first tab after a search")
            << QStringList{u"pushButton_sceach"_s, u"pushButton_pan1"_s} << 1 << 0;
        QTest::newRow("back to the first tab after several")
            << QStringList{u"pushButton_pan4"_s, u"pushButton_pan2"_s, u"pushButton_pan1"_s} << 1
            << 0;
    }
    void tabsAndSearchButton()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, checkedTab);
        QFETCH(int, page);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        // Buttons are looked up by object name, so a name missing from the window fails the row
        // with that name in the message instead of clicking a null pointer.
        for (const QString& name : std::as_const(clicks)) {
            auto* button = w->findChild<QPushButton*>(name);
            QVERIFY2(button, qPrintable(name));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        const QPushButton* tabs[] = {w->pushButton_pan1, w->pushButton_pan2, w->pushButton_pan3,
                                     w->pushButton_pan4};
        // Checking all four tabs proves that one alone is checked. With checkedTab 0 the
        // comparison i + 1 == 0 is false for each of them, so the search rows demand that no tab
        // is checked.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(tabs[i]->isChecked(), i + 1 == checkedTab);
        QVERIFY(!w->pushButton_sceach->isChecked());
        QCOMPARE(w->stackedWidget->currentIndex(), page);
        // The object names count from 1: index 4, the results page, must be page_5. This catches
        // pages that were reordered in the stack while their number stayed the same.
        QCOMPARE(w->stackedWidget->currentWidget()->objectName(),
                 QStringLiteral("page_%1").arg(page + 1));
    }

    // An empty search text matches every stored item, the rows of the bottom slots included,
    // and the tiles follow the order in which the items were stored.
    void emptySearchListsEveryItemInTableOrder()
    {
        WindowFixture f;
        // The categories are deliberately mixed and out of order, with slot rows in between, so a
        // result sorted or grouped by category or by name would differ from the order of storing.
        const struct
        {
            const char* name;
            int cid;
        } rows[] = {{"alpha", 2},
                    {"bottomButton2", Cid::Slots},
                    {"beta", Cid::FixedPage2},
                    {"gamma", 1},
                    {"bottomButton5", Cid::Slots},
                    {"delta", Cid::FixedPage3},
                    {"epsilon", Cid::FixedPage1}};
        QList<qint64> stored;
        // The second member of the returned pair is the id of the new row. The ids are collected
        // in the order of storing and later compared, as a list, with the ids of the tiles.
        for (const auto& row : rows)
            stored.append(f.db()
                              .InsertTableLineNext(QString::fromUtf8(row.name), row.cid,
                                                   folderIcon(), ItemType::Folder, f.dir.path())
                              .second);
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        QVERIFY(w->lineEdit1->text().isEmpty());
        QTest::mouseClick(w->pushButton_sceach, Qt::LeftButton);
        QCOMPARE(w->stackedWidget->currentIndex(), 4);
        QCOMPARE(ui::tileIds(need::arr_other.value(3)), stored);
    }

    void searchText_data()
    {
        // The expected names stand in the order in which searchText stores them, because the lists
        // are compared element by element. For a_c the names abc, axc and a_c match; ac is one
        // character too short and abbc one too long.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("underscore stands for exactly one character")
            << u"a_c"_s << QStringList{u"abc"_s, u"axc"_s, u"a_c"_s};
        QTest::newRow("percent stands for any run of characters")
            << u"a%c"_s << QStringList{u"abc"_s, u"axc"_s, u"a_c"_s, u"ac"_s, u"abbc"_s};
        QTest::newRow("plain text matches inside a name") << u"bb"_s << QStringList{u"abbc"_s};
        // None of the stored names contains a blank. If the text were trimmed before the search,
        // it would become the empty text, which matches every item, and the row would show six
        // names instead of none.
        QTest::newRow("text is used as typed, blanks included") << u" "_s << QStringList{};
        QTest::newRow("no match leaves the results page empty") << u"q"_s << QStringList{};
    }
    void searchText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        WindowFixture f;
        // Maps row ids back to names, so that the tiles can be compared with the readable lists of
        // the data rows. A tile with an id not stored here would yield an empty name and fail the
        // comparison.
        QHash<qint64, QString> names;
        for (const QString& name : {u"abc"_s, u"axc"_s, u"a_c"_s, u"ac"_s, u"abbc"_s, u"xyz"_s}) {
            const qint64 id = f.db()
                                  .InsertTableLineNext(name, Cid::FixedPage1, folderIcon(),
                                                       ItemType::Folder, f.dir.path())
                                  .second;
            names.insert(id, name);
        }
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        QTest::keyClicks(w->lineEdit1, text);
        QTest::mouseClick(w->pushButton_sceach, Qt::LeftButton);
        QStringList shown;
        const QList<qint64> ids = ui::tileIds(need::arr_other.value(3));
        for (qint64 id : ids)
            shown.append(names.value(id));
        QCOMPARE(shown, found);
        QCOMPARE(w->stackedWidget->currentIndex(), 4);
    }

    // Results are a snapshot: switching pages keeps them, items stored meanwhile appear only
    // after the next search.
    void searchPaneKeepsItsTilesUntilTheNextSearch()
    {
        WindowFixture f;
        const qint64 first =
            f.db()
                .InsertTableLineNext(u"one"_s, 1, folderIcon(), ItemType::Folder, f.dir.path())
                .second;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        line_next* results = need::arr_other.value(3);
        QTest::mouseClick(w->pushButton_sceach, Qt::LeftButton);
        QCOMPARE(ui::tileIds(results), QList<qint64>{first});
        // A QPointer turns null when its object is destroyed. The later comparison therefore fails
        // if the tile was deleted and made again, even if the new one happened to get the same
        // address.
        const QPointer<myQLabel> tile = results->tiles().first();

        QTest::mouseClick(w->pushButton_pan3, Qt::LeftButton);
        // Stored while another page is showing. The pane must not pick this item up on the page
        // change that follows, only on the next click on the search button.
        const qint64 second =
            f.db()
                .InsertTableLineNext(u"two"_s, 2, folderIcon(), ItemType::Folder, f.dir.path())
                .second;
        QTest::mouseClick(w->pushButton_pan1, Qt::LeftButton);
        QCOMPARE(ui::tileIds(results), QList<qint64>{first});
        QCOMPARE(results->tiles().first(), tile.data());

        QTest::mouseClick(w->pushButton_sceach, Qt::LeftButton);
        QCOMPARE(ui::tileIds(results), (QList<qint64>{first, second}));
    }

    // A search after a search reuses the tiles already made for its results; what it shows
    // must be exactly what the same search shows in an empty results page: the same items in
    // the same cells, texts, records and pictures, and no tile left over.
    void repeatedSearchShowsWhatAFreshSearchShows_data()
    {
        // Each row is a sequence of searches, the last of which is examined. Of the nine items
        // stored by the test, the empty text finds nine, alpha four and zzz none, so the rows make
        // the pane shrink, grow, fill from nothing and empty itself.
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("fewer results than before") << QStringList{u""_s, u"alpha"_s};
        QTest::newRow("more results than before") << QStringList{u"alpha"_s, u""_s};
        QTest::newRow("no results, then some") << QStringList{u"zzz"_s, u"alpha"_s};
        QTest::newRow("some, then none") << QStringList{u""_s, u"zzz"_s};
        QTest::newRow("the same search twice") << QStringList{u"beta"_s, u"beta"_s};
        QTest::newRow("other items in the same number of tiles")
            << QStringList{u"alpha"_s, u"beta"_s};
    }
    void repeatedSearchShowsWhatAFreshSearchShows()
    {
        QFETCH(QStringList, texts);
        WindowFixture f;
        QVERIFY(writeFile(f.path(u"a.txt"_s)));
        // Alternating pictures, among them none at all, so that a kept tile changes picture.
        const QString pictures[] = {folderIcon(), u":/skn/images/网页.png"_s, QString(),
                                    u":/skn/images/add.png"_s};
        // Odd numbers become alpha and even ones beta, while the picture repeats every four items.
        // After the empty text the first tile shows item 0 with the folder icon; after alpha the
        // same cell shows item 1 with the second picture. Type and category vary from 1 to 3, and
        // item 3 has the overlong name, so text, type and picture all have to be refreshed on a
        // reused tile.
        for (int i = 0; i < 9; ++i) {
            const QString name = (i % 2 ? u"alpha "_s : u"beta "_s) + QString::number(i) +
                                 (i == 3 ? u" with a name far too long for its tile"_s : QString());
            f.db().InsertTableLineNext(name, i % 3 + 1, pictures[i % 4], i % 3 + 1,
                                       f.path(u"a.txt"_s));
        }
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        line_next* results = need::arr_other.value(3);
        auto search = [&](const QString& text) {
            w->lineEdit1->setText(text);
            QTest::mouseClick(w->pushButton_sceach, Qt::LeftButton);
        };
        // Holds copies of everything compared, not pointers to tiles, because the tiles of the
        // first snapshot are gone by the time the second one is taken.
        struct Shown
        {
            QList<qint64> ids;
            QStringList texts;
            QStringList filepaths;
            QStringList types;
            QList<QPoint> cells;
            QList<QImage> pictures;
        };
        auto shown = [&] {
            Shown r;
            const QList<myQLabel*> tiles = results->tiles();
            for (myQLabel* tile : tiles) {
                r.ids.append(tile->sub.ID);
                r.texts.append(tile->text());
                r.filepaths.append(tile->sub.filepath);
                r.types.append(tile->sub.type);
                // getItemPosition reports where the layout put the tile by grid cell. The cell is
                // stored as a point with the column as x and the row as y, so a tile with the
                // right data in the wrong place is still noticed.
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                results->gridLayout->getItemPosition(results->gridLayout->indexOf(tile), &row,
                                                     &column, &rowSpan, &columnSpan);
                r.cells.append({column, row});
                // Grabbing renders the tile itself, which also catches a stale picture or text
                // that the fields read above would not show.
                r.pictures.append(tile->grab().toImage());
            }
            return r;
        };

        QList<QPointer<myQLabel>> before;
        // The list is refilled before each search, so after the loop it holds the tiles that
        // existed just before the last one. The QPointers can then tell which of them were
        // destroyed.
        for (const QString& text : std::as_const(texts)) {
            before.clear();
            const QList<myQLabel*> tiles = results->tiles();
            for (myQLabel* tile : tiles)
                before.append(tile);
            search(text);
        }
        QCOMPARE(w->stackedWidget->currentIndex(), 4);
        // Objects released with deleteLater() live until their DeferredDelete event is handled,
        // and a test function does not return to the event loop by itself. Sending these events
        // now lets the checks below see which tiles are really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const Shown repeated = shown();
        // Tiles beyond the new results are gone, not hidden somewhere in the pane.
        const int kept = int(std::min(before.size(), repeated.ids.size()));
        // Tiles up to the smaller of the two counts may be reused; those after it must be
        // destroyed. Going from nine results to four, kept is 4 and the tiles 4 to 8 must be null.
        // When the results grow, the loop does not run.
        for (int i = kept; i < before.size(); ++i)
            QVERIFY2(before.at(i).isNull(), qPrintable(u"tile %1 left over"_s.arg(i)));
        QCOMPARE(results->gridLayout->count(), repeated.ids.size());

        // Empties the pane, and the pending deletions are carried out before the search is
        // repeated. The second snapshot therefore comes from tiles made anew and serves as the
        // reference for the reused ones.
        results->deletenewico();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        search(texts.last());
        const Shown fresh = shown();
        QCOMPARE(repeated.ids, fresh.ids);
        QCOMPARE(repeated.texts, fresh.texts);
        QCOMPARE(repeated.filepaths, fresh.filepaths);
        QCOMPARE(repeated.types, fresh.types);
        QCOMPARE(repeated.cells, fresh.cells);
        QCOMPARE(repeated.pictures, fresh.pictures);
        // Compares with the database's own answer as well. Without this, a mistake that affects
        // the reused and the new tiles alike would go unnoticed.
        QList<qint64> expected;
        const QList<Item> stored = f.db().SceashLineNext(texts.last());
        for (const Item& item : stored)
            expected.append(item.ID);
        QCOMPARE(repeated.ids, expected);
    }

    // The first frame after the results page turns shows the final layout: every tile in its
    // own cell, the page as tall as its rows. (Laid out later, the first frame squeezed all
    // tiles into the page's old height and painted every one of them.)
    void resultsPageIsLaidOutWhenItTurns()
    {
        WindowFixture f;
        // Enough items for fifteen rows of four, so that the page has to grow well beyond the
        // height of an empty one.
        const int count = 60;
        for (int i = 0; i < count; ++i)
            f.db().InsertTableLineNext(u"item %1"_s.arg(i), 1, folderIcon(), ItemType::Folder,
                                       f.dir.path());
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        line_next* results = need::arr_other.value(3);

        w->pushButton_sceach->click(); // no event is handled between the click and the check
        const QList<myQLabel*> tiles = results->tiles();
        QCOMPARE(tiles.size(), count);
        // A step of 13 visits the tiles 0, 13, 26, 39 and 52, which covers all four columns and
        // rows from top to bottom. Rows are 72 pixels apart below a margin of 5: tile 13 is in row
        // 3 at y 221, tile 52 in row 13 at y 941.
        for (int i = 0; i < count; i += 13) {
            const QPoint at = tiles.at(i)->mapTo(results, QPoint(0, 0));
            QCOMPARE(at.y(), 5 + 72 * (i / 4));
        }
        // Sixty tiles in rows of four need 15 rows, so at least 1080 pixels. Integer division
        // suffices because 60 is a multiple of 4; another count would need rounding up.
        QVERIFY(w->scrollAreaWidgetContents_5->height() >= 72 * (count / 4));
    }

    // A search whose query fails stops there: the old results are gone, the page stays.
    void failedSearchEmptiesTheResultsAndStaysOnThePage()
    {
        WindowFixture f;
        f.db().InsertTableLineNext(u"one"_s, 1, folderIcon(), ItemType::Folder, f.dir.path());
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        QTest::mouseClick(w->pushButton_sceach, Qt::LeftButton);
        QCOMPARE(ui::tileIds(need::arr_other.value(3)).size(), 1);
        QTest::mouseClick(w->pushButton_pan2, Qt::LeftButton);
        QVERIFY(dbfiles::exec(f.path(u"line.db"_s), "DROP TABLE line_next"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no such table"_s));
        QTest::mouseClick(w->pushButton_sceach, Qt::LeftButton);
        QCOMPARE(need::arr_other.value(3)->tileCount(), 0);
        QCOMPARE(w->stackedWidget->currentIndex(), 1);
    }

    void enterInTheSearchBoxDoesNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterInTheSearchBoxDoesNothing()
    {
        QFETCH(int, key);
        WindowFixture f;
        const qint64 abc =
            f.db()
                .InsertTableLineNext(u"abc"_s, 1, folderIcon(), ItemType::Folder, f.dir.path())
                .second;
        // A second item that does not match the first text. If Enter did search, the results would
        // change from abc to xyz in the second half of the test.
        f.db().InsertTableLineNext(u"xyz"_s, 1, folderIcon(), ItemType::Folder, f.dir.path());
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        line_next* results = need::arr_other.value(3);

        // On the category page: no page change, no search.
        QTest::keyClicks(w->lineEdit1, u"abc"_s);
        QTest::keyClick(w->lineEdit1, Qt::Key(key));
        QCOMPARE(w->stackedWidget->currentIndex(), 0);
        QVERIFY(w->pushButton_pan1->isChecked());
        QCOMPARE(results->tileCount(), 0);

        // On the results page: the shown results stay those of the last search.
        QTest::mouseClick(w->pushButton_sceach, Qt::LeftButton);
        QCOMPARE(ui::tileIds(results), QList<qint64>{abc});
        // The box now holds a text that would find the other item, while the pane still shows abc
        // from the last click on the search button.
        w->lineEdit1->clear();
        QTest::keyClicks(w->lineEdit1, u"xyz"_s);
        QTest::keyClick(w->lineEdit1, Qt::Key(key));
        QCOMPARE(w->stackedWidget->currentIndex(), 4);
        QCOMPARE(ui::tileIds(results), QList<qint64>{abc});
    }

    // ---- dragging the window -------------------------------------------------------------

    void windowDrag_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<bool>("dragStaysAfterRelease"); // a release the target accepts

        QTest::newRow("left drag on the banner") << u"banner"_s << Qt::LeftButton << true << false;
        QTest::newRow("right drag on the banner")
            << u"banner"_s << Qt::RightButton << true << false;
        QTest::newRow("middle drag on the banner")
            << u"banner"_s << Qt::MiddleButton << true << false;
        QTest::newRow("left drag on the tab row")
            << u"tab row"_s << Qt::LeftButton << true << false;
        QTest::newRow("left drag from the minimise button")
            << u"minimise button"_s << Qt::LeftButton << false << false;
        QTest::newRow("left drag from the search button")
            << u"search button"_s << Qt::LeftButton << false << false;
        QTest::newRow("left drag from the search box")
            << u"search box"_s << Qt::LeftButton << false << false;
        QTest::newRow("right drag from the minimise button")
            << u"minimise button"_s << Qt::RightButton << true << false;
        QTest::newRow("left drag from a tile") << u"tile"_s << Qt::LeftButton << true << true;
    }
    void windowDrag()
    {
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, moves);
        QFETCH(bool, dragStaysAfterRelease);
        WindowFixture f;
        f.db().InsertTableLineNext(u"tile"_s, Cid::FixedPage1, folderIcon(), ItemType::Folder,
                                   f.dir.path());
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {200, 150}));
        const QHash<QString, QWidget*> targets{
            {u"banner"_s, w->label_icon},
            {u"tab row"_s, w->frame},
            {u"minimise button"_s, w->pushButton_min},
            {u"search button"_s, w->pushButton_sceach},
            {u"search box"_s, w->lineEdit1},
        };
        QWidget* receiver = targets.value(target);
        if (target == u"tile"_s) {
            QTest::mouseClick(w->pushButton_pan2, Qt::LeftButton);
            receiver = need::arr_other.value(0)->tiles().value(0);
        }
        QVERIFY(receiver);
        // Tiles made when their page is first shown appear once the event loop has run.
        QTRY_VERIFY(receiver->isVisible());

        const QPoint start = w->pos();
        const QPoint press = receiver->mapToGlobal(QPoint(5, 5));
        // Two moves: the window follows each one, so the total is the pointer's travel.
        const QPoint via = press + QPoint(7, 3);
        const QPoint end = press + QPoint(43, -17);
        ui::sendMouse(receiver, QEvent::MouseButtonPress, press, button, button);
        ui::sendMouse(receiver, QEvent::MouseMove, via, Qt::NoButton, button);
        ui::sendMouse(receiver, QEvent::MouseMove, end, Qt::NoButton, button);
        QCOMPARE(w->pos(), moves ? start + (end - press) : start);
        ui::sendMouse(receiver, QEvent::MouseButtonRelease, end, button, Qt::NoButton);
        QCOMPARE(w->old_pos.has_value(), dragStaysAfterRelease);
        QCOMPARE(w->pos(), moves ? start + (end - press) : start);
        // The release still reaches the tile, but a press that moved the window is no click:
        // nothing is opened.
        QVERIFY(f.shell.launched.isEmpty());
        QVERIFY(!w->isMinimized());
    }

    // Where the window system moves windows itself (Wayland, an X11 window manager), a drag is
    // handed to it once the pointer has left the press by the drag distance; before that the
    // press may still be a click. The window first catches up with the pointer's travel so far,
    // so that it keeps the press's offset under the pointer. Where the window system refuses,
    // the window follows the pointer itself.
    void systemMove_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QList<QPoint>>("moves"); // pointer travel from the press, in order
        QTest::addColumn<bool>("accepted");       // what the window system answers
        QTest::addColumn<int>("asked");
        QTest::addColumn<QPoint>("windowTravel");
        QTest::addColumn<int>("launches"); // after the release, where one reaches the window

        const int d = QApplication::startDragDistance();
        const QList<QPoint> drag{{2, 1}, {d + 5, 3}, {d + 40, -12}};
        QTest::newRow("accepted on the banner: the window system moves the window")
            << u"banner"_s << Qt::LeftButton << drag << true << 1 << QPoint(d + 5, 3) << 0;
        QTest::newRow("accepted on a right-button drag")
            << u"banner"_s << Qt::RightButton << drag << true << 1 << QPoint(d + 5, 3) << 0;
        QTest::newRow("refused: the window follows the pointer from the press")
            << u"banner"_s << Qt::LeftButton << drag << false << 1 << QPoint(d + 40, -12) << 0;
        QTest::newRow("refused on a right-button drag")
            << u"banner"_s << Qt::RightButton << drag << false << 1 << QPoint(d + 40, -12) << 0;
        QTest::newRow("exactly the drag distance is a drag")
            << u"banner"_s << Qt::LeftButton << QList<QPoint>{{d, 0}} << true << 1 << QPoint(d, 0)
            << 0;
        QTest::newRow("a press that goes less than the drag distance asks nothing")
            << u"banner"_s << Qt::LeftButton << QList<QPoint>{{d - 1, 0}, {0, d - 1}} << true << 0
            << QPoint() << 0;
        QTest::newRow("a tile clicked with a shaking hand still opens its item")
            << u"tile"_s << Qt::LeftButton << QList<QPoint>{{1, 1}, {-2, 1}} << true << 0
            << QPoint() << 1;
        QTest::newRow("a left drag from the search box asks nothing")
            << u"search box"_s << Qt::LeftButton << drag << true << 0 << QPoint() << 0;
    }
    void systemMove()
    {
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QList<QPoint>, moves);
        QFETCH(bool, accepted);
        QFETCH(int, asked);
        QFETCH(QPoint, windowTravel);
        QFETCH(int, launches);
        WindowFixture f;
        f.db().InsertTableLineNext(u"tile"_s, Cid::FixedPage1, folderIcon(), ItemType::Folder,
                                   f.dir.path());
        MyWindow* w = f.start();
        int asks = 0;
        w->systemMove = [&] {
            ++asks;
            return accepted;
        };
        QVERIFY(ui::showAt(w, {200, 150}));
        QWidget* receiver =
            target == u"banner"_s ? static_cast<QWidget*>(w->label_icon) : w->lineEdit1;
        if (target == u"tile"_s) {
            QTest::mouseClick(w->pushButton_pan2, Qt::LeftButton);
            receiver = need::arr_other.value(0)->tiles().value(0);
        }
        QVERIFY(receiver);
        QTRY_VERIFY(receiver->isVisible());

        const QPoint start = w->pos();
        const QPoint press = receiver->mapToGlobal(QPoint(10, 10));
        ui::sendMouse(receiver, QEvent::MouseButtonPress, press, button, button);
        for (const QPoint& travel : std::as_const(moves))
            ui::sendMouse(receiver, QEvent::MouseMove, press + travel, Qt::NoButton, button);
        QCOMPARE(asks, asked);
        QCOMPARE(w->pos(), start + windowTravel);
        if (asked && accepted) {
            // Handed on, the drag is over for the window: the window system has the pointer,
            // and the release goes to it.
            QVERIFY(!w->old_pos.has_value());
            return;
        }
        ui::sendMouse(receiver, QEvent::MouseButtonRelease, press + moves.last(), button,
                      Qt::NoButton);
        QCOMPARE(f.shell.launched.size(), launches);
    }

    // Every drag asks anew (a window manager may have started since), and a drag handed on
    // asks no more on the moves that still reach the window.
    void eachDragAsksOnce()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QList<bool> answers{true, false};
        int asks = 0;
        w->systemMove = [&] { return answers.value(asks++); };
        QVERIFY(ui::showAt(w, {200, 150}));
        const QPoint start = w->pos();
        const QPoint at = w->label_icon->mapToGlobal(QPoint(10, 10));
        const QPoint far(40, 30);
        for (int drag = 0; drag < 2; ++drag) {
            ui::sendMouse(w->label_icon, QEvent::MouseButtonPress, at, Qt::LeftButton,
                          Qt::LeftButton);
            for (int step = 1; step <= 3; ++step)
                ui::sendMouse(w->label_icon, QEvent::MouseMove, at + far * step, Qt::NoButton,
                              Qt::LeftButton);
            ui::sendMouse(w->label_icon, QEvent::MouseButtonRelease, at + far * 3, Qt::LeftButton,
                          Qt::NoButton);
        }
        QCOMPARE(asks, 2);
        // The accepted first drag moved the window only to catch up with the pointer's first
        // move; the refused second one by the pointer's whole travel.
        QCOMPARE(w->pos(), start + far + far * 3);
    }

    // Qt delivers a double click as press, release, double click, release: the double click
    // itself must not start a drag that the following moves would act on.
    void doubleClickStartsNoDrag()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {200, 150}));
        const QPoint start = w->pos();
        const QPoint at = w->label_icon->mapToGlobal(QPoint(10, 10));
        ui::sendMouse(w->label_icon, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        ui::sendMouse(w->label_icon, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!w->old_pos.has_value());
        ui::sendMouse(w->label_icon, QEvent::MouseButtonDblClick, at, Qt::LeftButton,
                      Qt::LeftButton);
        QVERIFY(!w->old_pos.has_value());
        // Moves with the left button still held after the double click. If the double click had
        // set old_pos like a press, the window would follow this move.
        ui::sendMouse(w->label_icon, QEvent::MouseMove, at + QPoint(30, 20), Qt::NoButton,
                      Qt::LeftButton);
        QCOMPARE(w->pos(), start);
    }

    // ---- main menu -----------------------------------------------------------------------

    void mainMenuEntries()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(w->popMenu);
        QVERIFY(!w->popMenu->parent());
        const QList<QAction*> actions = w->popMenu->actions();
        // Without a tray (the offscreen platform has none) "最小化到托盘" is not offered.
        QCOMPARE(actions.size(), 11);
        QVERIFY(actions.at(3)->isSeparator());
        QVERIFY(actions.at(5)->isSeparator());
        const struct
        {
            int index;
            QString label;
            QString icon;
        } entries[] = {
            {0, u"关于"_s, {}},        {1, u"新增栏目"_s, u":/skn/images/add.png"_s},
            {2, u"拼音搜索"_s, {}},    {4, u"赞助开发"_s, u":/skn/images/赞助开发.png"_s},
            {6, u"撤销删除"_s, {}},    {7, u"开机启动"_s, {}},
            {8, u"全局快捷键…"_s, {}}, {9, u"窗口置顶"_s, {}}};
        // The pinyin switch, autostart and "窗口置顶" alone can be checked; the switch is on for
        // a file without its row, the window is not kept on top.
        for (int i = 0; i < actions.size(); ++i)
            QCOMPARE(actions.at(i)->isCheckable(), i == 2 || i == 7 || i == 9);
        QVERIFY(actions.at(2)->isChecked());
        QVERIFY(!actions.at(7)->isChecked());
        QVERIFY(!actions.at(9)->isChecked());
        // The last entry opens the language choices, "跟随系统" checked for a file without the
        // row; one choice alone is checked at a time.
        const QMenu* languages = actions.at(10)->menu();
        QVERIFY(languages);
        QCOMPARE(actions.at(10)->text(), u"语言 / Language"_s);
        const QList<QAction*> choices = languages->actions();
        QCOMPARE(choices.size(), 3);
        const QString choiceLabels[] = {u"简体中文"_s, u"English"_s, u"跟随系统"_s};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(choices.at(i)->text(), choiceLabels[i]);
            QVERIFY(choices.at(i)->isCheckable());
            QCOMPARE(choices.at(i)->isChecked(), i == 2);
            QVERIFY(choices.at(i)->actionGroup() && choices.at(i)->actionGroup()->isExclusive());
        }
        for (const auto& entry : entries) {
            const QAction* action = actions.at(entry.index);
            QCOMPARE(action->text(), entry.label);
            QCOMPARE(action->iconText(), entry.label);
            QCOMPARE(action->parent(), w);
            if (entry.icon.isEmpty()) {
                QVERIFY(action->icon().isNull());
            } else {
                QVERIFY(!action->icon().isNull());
                const QImage expected(entry.icon);
                QVERIFY(!expected.isNull());
                const QString difference =
                    pictureDifference(pictureOf(action->icon(), expected.size()),
                                      expected.convertToFormat(QImage::Format_ARGB32));
                QVERIFY2(difference.isEmpty(), qPrintable(difference));
            }
        }
    }

    // The menu opens just above the menu button: left edge one pixel in, bottom edge five
    // pixels above the button.
    void mainMenuOpensAboveTheMenuButton()
    {
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {150, 60}));
        // The empty label chooses no entry, so the menu is opened and dismissed. The checks that
        // follow look at where it appeared and at what did not open.
        ui::chooseFromMainMenu(w, QString());
        QCOMPARE(popup::lastMenu(), w->popMenu);
        const int h = w->popMenu->sizeHint().height();
        QVERIFY(h > 0);
        // A popup is placed by its top left corner, so its own height has to be subtracted. With a
        // height of 120 the corner lies 125 pixels above the button's top, which leaves the gap of
        // 5.
        QCOMPARE(popup::lastPos(), w->pushButton1->mapToGlobal(QPoint(1, -h - 5)));
        // Dismissed: nothing opened.
        QVERIFY(!w->fabout->isVisible());
        QVERIFY(!w->fsupport->isVisible());
        QVERIFY(!w->child_window->isVisible());
    }

    void mainMenuEntryEffects_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("opened"); // object name of the window the entry shows
        QTest::newRow("about") << u"关于"_s << u"about_Dialog"_s;
        QTest::newRow("support") << u"赞助开发"_s << u"support_Dialog"_s;
        QTest::newRow("new category") << u"新增栏目"_s << u"modiForm"_s;
        QTest::newRow("global key") << u"全局快捷键…"_s << u"keyForm"_s;
    }
    void mainMenuEntryEffects()
    {
        QFETCH(QString, label);
        QFETCH(QString, opened);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {137, 71}));
        ui::chooseFromMainMenu(w, label);
        QWidget* children[] = {w->fabout, w->fsupport, w->child_window, w->fset, w->fkey};
        for (QWidget* child : children) {
            const bool expected = child->objectName() == opened;
            QCOMPARE(child->isVisible(), expected);
            if (expected)
                QCOMPARE(child->pos(), ui::centredOver(w, child->size()));
        }
        if (opened == u"modiForm"_s) {
            QCOMPARE(w->ctrol, 1);
            QCOMPARE(w->child_window->label_a1->text(), u"新增栏目->栏目名称？"_s);
            QCOMPARE(w->child_window->Edit_modif->placeholderText(), u"输入栏目名称"_s);
        } else {
            QCOMPARE(w->ctrol, -1);
        }
    }

    // The window has no context menu of its own, on the banner or anywhere else that has
    // none of its own.
    void noContextMenuOfTheWindow_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("banner") << u"label_icon"_s;
        QTest::newRow("tab row") << u"frame"_s;
        QTest::newRow("empty category page") << u"scrollAreaWidgetContents"_s;
        QTest::newRow("the window itself") << QString();
    }
    void noContextMenuOfTheWindow()
    {
        QFETCH(QString, target);
        WindowFixture f;
        MyWindow* w = f.start();
        QVERIFY(ui::showAt(w, {100, 50}));
        // Besides handling the event itself, a widget could react through its policy, by showing
        // its actions as a menu or by emitting customContextMenuRequested. The default policy, the
        // empty action list and the two signal spies rule these out.
        QCOMPARE(w->contextMenuPolicy(), Qt::DefaultContextMenu);
        QVERIFY(w->actions().isEmpty());
        QWidget* receiver = target.isEmpty() ? w : w->findChild<QWidget*>(target);
        QVERIFY(receiver);
        ui::MenuWatcher watcher;
        QSignalSpy windowRequests(w, &QWidget::customContextMenuRequested);
        QSignalSpy receiverRequests(receiver, &QWidget::customContextMenuRequested);
        const QPoint local(5, 5);
        // Sent through the application, so a receiver that ignores the event passes it on to its
        // parents. The banner row thus also tests the widgets above the banner, up to the window.
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, receiver->mapToGlobal(local));
        QApplication::sendEvent(receiver, &event);
        // Gives a menu opened by a queued call the chance to appear before the watcher's count is
        // read.
        QCoreApplication::processEvents();
        QCOMPARE(watcher.shown, 0);
        QCOMPARE(windowRequests.size(), 0);
        QCOMPARE(receiverRequests.size(), 0);
    }
};

// Creates the QApplication that widgets need and runs the test functions of the class. The moc
// output is included below because a class with Q_OBJECT defined in a source file needs it in the
// same translation unit.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
