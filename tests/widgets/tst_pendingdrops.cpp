// Tests the pending side of drops (widgets/droppath.cpp, widgets/pendingtile.cpp, the panes'
// and slots' pending state) in the whole window with its drop queue: a page the test server
// holds back stands for a slow page, so each test says when the lookup ends.
#include "httptestserver.h"
#include "intake/dropqueue.h"
#include "panehelpers.h"
#include "widgets/mybutton.h"
#include "widgets/pendingtile.h"

#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

CannedReply titled(const QByteArray& title, bool held)
{
    CannedReply reply{200, {}, "<html><head><title>" + title + "</title></head></html>", -1, 0};
    reply.held = held;
    return reply;
}

// A page held back, then its two fetches answered with `title` (an empty title: none).
QList<CannedReply> slowPage(const QByteArray& title)
{
    if (title.isEmpty()) {
        CannedReply first{200, {}, "<p>no title</p>", -1, 0};
        first.held = true;
        return {first, CannedReply{200, {}, "<p>no title</p>", -1, 0}};
    }
    return {titled(title, true), titled(title, false)};
}

// The drop is delivered and answered; what it stores comes later.
bool dropNow(QWidget* target, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    return deliverDrop(target, mime, false).acceptedOnDrop;
}

QStringList pendingTexts(line_next* pane)
{
    QStringList texts;
    for (const PendingTile* tile : pane->pendingTiles())
        texts.append(tile->text());
    return texts;
}

// Grid cell indexes (row * columns + column) of the pane's pending tiles.
QList<int> pendingCells(line_next* pane)
{
    QList<int> result;
    for (PendingTile* tile : pane->pendingTiles()) {
        int row = 0, column = 0, rows = 0, columns = 0;
        pane->gridLayout->getItemPosition(pane->gridLayout->indexOf(tile), &row, &column, &rows,
                                          &columns);
        result.append(row * line_next::Columns + column);
    }
    return result;
}

QString noticeText(MyWindow* w)
{
    const auto* notice = w->findChild<QLabel*>(u"dropNotice"_s);
    return notice && notice->isVisible() ? notice->text() : QString();
}

// A click delivered through the event loop, as the window system delivers one.
void postClick(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget,
                                new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

enum class Target
{
    Header,
    CategoryPane,
    FixedPage1,
};

} // namespace

Q_DECLARE_METATYPE(Target)

class TestPendingDrops : public QObject
{
    Q_OBJECT
    std::unique_ptr<WindowFixture> f;

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        qputenv("no_proxy", "*");
        qputenv("NO_PROXY", "*");
    }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    // A drop shows at once a pending tile where its tile will appear, with the dropped text
    // shortened; the count follows only what is stored; the tile takes the pending tile's place.
    void thePendingTileBecomesTheTile_data()
    {
        QTest::addColumn<Target>("target");
        QTest::newRow("collapsed category, dropped on its header") << Target::Header;
        QTest::newRow("open category pane") << Target::CategoryPane;
        QTest::newRow("fixed page") << Target::FixedPage1;
    }
    void thePendingTileBecomesTheTile()
    {
        QFETCH(Target, target);
        const int cid = target == Target::FixedPage1 ? -2 : 2;
        addItem(*f, u"before"_s, cid);
        HttpTestServer server(slowPage("Slow page"));
        QVERIFY(server.isListening());
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QWidget* dropOn = header(1);
        line_next* pane = categoryPane(1);
        if (target == Target::CategoryPane) {
            clickMarker(1);
            dropOn = pane;
        } else if (target == Target::FixedPage1) {
            w->pushButton_pan2->click();
            dropOn = pane = fixedPane(0);
        }
        const QString url = server.url(u"/a/rather/long/path/to/a/slow/page.html"_s);

        QVERIFY(dropNow(dropOn, url));
        QCOMPARE(pendingTexts(pane), QStringList{url});
        const PendingTile* pending = pane->pendingTiles().at(0);
        QVERIFY(pending->shownText().size() < url.size());
        QCOMPARE(pending->cursor().shape(), Qt::BusyCursor);
        QVERIFY(pending->findChild<BusyMark*>());
        if (target != Target::Header) {
            pane->load();
            QCOMPARE(pendingCells(pane), QList<int>{1}); // after the one tile
            // Shown from the event loop, in its cell rather than at the grid's corner.
            QTRY_VERIFY(pending->isVisible());
            QVERIFY(pane->gridLayout->cellRect(0, 1).contains(pending->geometry().center()));
        }
        if (target != Target::FixedPage1)
            QCOMPARE(title(1), u"不常用软件 {1}"_s);
        QCOMPARE(storedNames(*f, cid), QStringList{u"before"_s});
        QTRY_VERIFY(server.holding());

        server.release();
        QVERIFY(settleDrops());
        QCOMPARE(pendingTexts(pane), QStringList());
        QCOMPARE(storedNames(*f, cid), (QStringList{u"before"_s, u"Slow page"_s}));
        QCOMPARE(tileTexts(pane), (QStringList{u"before"_s, u"Slow page"_s}));
        if (target != Target::FixedPage1)
            QCOMPARE(title(1), u"不常用软件 {2}"_s);
        QCOMPARE(noticeText(w), QString());
    }

    // A drop that comes while an earlier one is still looked up waits behind it: the pending
    // tiles and then the tiles and rows keep the order of the drops.
    void overlappingDropsKeepTheirOrder()
    {
        HttpTestServer server(slowPage("Slow page"));
        QVERIFY(server.isListening());
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(0);
        line_next* pane = categoryPane(0);
        const QString url = server.url(u"/slow"_s);
        const QString a = f->pathOfNewFile(u"a.txt"_s), b = f->pathOfNewFile(u"b.txt"_s);

        QVERIFY(dropNow(pane, url));
        QVERIFY(dropNow(header(0), a + u'\n' + b));
        QCOMPARE(pendingTexts(pane), (QStringList{url, a, b}));
        QCOMPARE(pendingCells(pane), (QList<int>{0, 1, 2}));
        QTRY_VERIFY(server.holding());
        // The files are found, and wait for the page.
        QCOMPARE(storedTotal(*f), 0);
        QCOMPARE(tileTexts(pane), QStringList());

        server.release();
        QVERIFY(settleDrops());
        const QStringList order{u"Slow page"_s, u"a"_s, u"b"_s};
        QCOMPARE(storedNames(*f, 1), order);
        QCOMPARE(tileTexts(pane), order);
        QCOMPARE(pendingTexts(pane), QStringList());
        QCOMPARE(title(0), u"常用软件 {3}"_s);
    }

    // A lookup that fails removes its pending tile, stores nothing and is told; the tiles of
    // a drop behind it move up into its place.
    void aFailureRemovesThePendingTile()
    {
        HttpTestServer server(slowPage(QByteArray()));
        QVERIFY(server.isListening());
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(1);
        line_next* pane = categoryPane(1);
        const QString file = f->pathOfNewFile(u"after.txt"_s);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"title"_s));

        QVERIFY(dropNow(pane, server.url(u"/notitle"_s)));
        QVERIFY(dropNow(pane, file));
        QCOMPARE(pendingCells(pane), (QList<int>{0, 1}));
        QTRY_VERIFY(server.holding());

        server.release();
        QVERIFY(settleDrops());
        QCOMPARE(pendingTexts(pane), QStringList());
        QCOMPARE(storedNames(*f, 2), QStringList{u"after"_s});
        QCOMPARE(cells(pane), readingOrder(1));
        QCOMPARE(title(1), u"不常用软件 {1}"_s);
        QCOMPARE(noticeText(w), u"未添加：网页没有标题"_s);
    }

    // A slot shows the lookup with a busy mark and keeps its item until the new one is stored.
    // (A slot's item keeps the slot's name, so no page title is fetched for it: a file, whose
    // picture is captured after the drop, is what a slot waits for.)
    void aSlotKeepsItsItemUntilTheNewOneIsStored()
    {
        MyWindow* w = f->startShown();
        QVERIFY(w);
        auto* slot = w->findChild<MyButton*>(u"bottomButton2"_s);
        const QString kept = f->pathOfNewFile(u"kept.txt"_s);
        QVERIFY(dropTextAcceptedOnDrop(slot, kept));
        QCOMPARE(slot->sub.filepath, kept);
        const QString next = f->pathOfNewFile(u"next.txt"_s);

        QVERIFY(dropNow(slot, next));
        QVERIFY(slot->isPending());
        QCOMPARE(slot->cursor().shape(), Qt::BusyCursor);
        const auto* mark = slot->findChild<BusyMark*>();
        QVERIFY(mark && mark->isVisible());
        QCOMPARE(slot->sub.filepath, kept);
        QCOMPARE(f->db().SelectTableLineNext(Cid::Slots).value(0).filepath, kept);

        QVERIFY(settleDrops());
        QVERIFY(!slot->isPending());
        QVERIFY(!mark->isVisible());
        QCOMPARE(slot->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(slot->sub.filepath, next);
        const QList<Item> rows = f->db().SelectTableLineNext(Cid::Slots);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).filepath, next);
        QCOMPARE(rows.at(0).name, u"bottomButton2"_s);
    }

    // A drop on a closed category waits unseen in its pane: the header shows a busy mark until
    // the drop is settled, and leaves it to the pending tile while the category is open.
    void aClosedCategoryShowsItsPendingDropOnItsHeader()
    {
        HttpTestServer server(slowPage("Slow page"));
        QVERIFY(server.isListening());
        MyWindow* w = f->startShown();
        QVERIFY(w);
        line* row = header(2);
        // Seen as the busy mark, and heard as the title's busy state: both or neither.
        auto markShown = [row] {
            const auto* mark = row->findChild<BusyMark*>();
            const QAccessibleInterface* title =
                QAccessible::queryAccessibleInterface(row->pushButton_fl);
            return std::make_pair(mark && mark->isVisible(), title && title->state().busy);
        };
        const auto both = std::make_pair(true, true), neither = std::make_pair(false, false);
        QCOMPARE(markShown(), neither);

        QVERIFY(dropNow(row, server.url(u"/slow"_s)));
        QTRY_VERIFY(server.holding());
        QCOMPARE(markShown(), both);
        const auto* mark = row->findChild<BusyMark*>();
        QVERIFY(row->rect().contains(
            mark->geometry().translated(mark->parentWidget()->mapTo(row, QPoint(0, 0)))));

        clickMarker(2);
        QCOMPARE(expandedIndex(), 2);
        QCOMPARE(markShown(), neither);
        QCOMPARE(pendingTexts(categoryPane(2)), QStringList{server.url(u"/slow"_s)});
        clickMarker(2);
        QCOMPARE(expandedIndex(), -1);
        QCOMPARE(markShown(), both);

        server.release();
        QVERIFY(settleDrops());
        QCOMPARE(markShown(), neither);
        QCOMPARE(storedNames(*f, 3), QStringList{u"Slow page"_s});
    }

    // While a page is fetched the window answers: a click on a header, delivered through the
    // event loop, opens its category before the page has answered.
    void theWindowAnswersWhileAPageIsFetched()
    {
        HttpTestServer server(slowPage("Slow page"));
        QVERIFY(server.isListening());
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QVERIFY(dropNow(header(2), server.url(u"/slow"_s)));
        QTRY_VERIFY(server.holding());

        postClick(header(1)->pushButton_down);
        QTRY_COMPARE(expandedIndex(), 1);
        QVERIFY(server.holding());
        QCOMPARE(storedTotal(*f), 0);

        server.release();
        QVERIFY(settleDrops());
        QCOMPARE(storedNames(*f, 3), QStringList{u"Slow page"_s});
        QCOMPARE(title(2), u"常用网址 {1}"_s);
    }

    // The launcher ends while a page is fetched: the fetch is given up (the server sees the
    // client go) and nothing is stored, not even when the page answers after all.
    void closingWhileADropIsPendingStoresNothing()
    {
        HttpTestServer server(slowPage("Never stored"));
        QVERIFY(server.isListening());
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QVERIFY(dropNow(header(0), server.url(u"/slow"_s)));
        QVERIFY(dropNow(header(0), f->pathOfNewFile(u"behind.txt"_s)));
        QTRY_VERIFY(server.holding());
        QVERIFY(w->findChild<intake::DropQueue*>());

        f->window.reset();
        QCOMPARE(dropsInFlight(), 0);
        QTRY_VERIFY(!server.holding());
        server.release();
        QCOMPARE(storedTotal(*f), 0);
        f->restart();
        QCOMPARE(storedTotal(*f), 0);
    }
};

QTEST_MAIN(TestPendingDrops)
#include "tst_pendingdrops.moc"
