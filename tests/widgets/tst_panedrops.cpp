// Tests the drops of widgets/line.cpp and widgets/line_next.cpp, through widgets/droppath.cpp.
// Drops on the category headers and the item panes: what is stored, where its tile goes, which
// title counts, and the drops that must store nothing (search pane, empty text, several files,
// a web address whose title cannot be fetched).
#include "panehelpers.h"
#include "widgets/mybutton.h"

#include <QHostAddress>
#include <QLabel>
#include <QRegularExpression>
#include <QTcpServer>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

// A port on 127.0.0.1 that was free a moment ago: a connection to it is refused at once.
quint16 closedLocalPort()
{
    // The probe stops listening when it is destroyed on return, so the caller gets a port nobody
    // listens on. Asking for port 0 lets the system choose one; a result of 0 means listening
    // failed.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Places a drop can land. prepare() turns each into the widget that gets the events and the values
// the checks need.
enum class Target
{
    Header,
    CategoryPane,
    TileInCategoryPane,
    FixedPage1,
    FixedPage3,
    Slot
};

bool noticeShown(MyWindow* w)
{
    const QWidget* notice = w->findChild<QWidget*>(QStringLiteral("dropNotice"));
    return notice && notice->isVisible();
}

QString noticeText(MyWindow* w)
{
    const auto* notice = w->findChild<QLabel*>(QStringLiteral("dropNotice"));
    return notice ? notice->text() : QString();
}

// For a tile, `widget` and `pane` differ: the tile gets the events, while the pane around it must
// gain the new tile.
struct Where
{
    QWidget* widget = nullptr;
    // Null for Target::Slot, so a test that reads the pane's tile count cannot take that target.
    line_next* pane = nullptr;
    // The category id under which the item is stored. Header 1 goes with id 2, fixed panes 0 and 2
    // with -2 and -4.
    int cid = 0;
    int headerIndex = -1; // the title that counts, -1 for none
};

} // namespace

// Lets addColumn() and QFETCH carry the type in a QVariant. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(panes::Payload)

class TestPaneDrops : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // Opens what the user would see before dropping on `target`.
    Where prepare(MyWindow* w, Target target)
    {
        // The header target leaves its category closed, while the two pane targets open it first
        // with a click on the marker.
        switch (target) {
        case Target::Header:
            return {header(1), categoryPane(1), 2, 1};
        case Target::CategoryPane:
            clickMarker(1);
            return {categoryPane(1), categoryPane(1), 2, 1};
        case Target::TileInCategoryPane:
            clickMarker(1);
            // Needs an item already stored in category 2. On an empty pane value(0) gives null,
            // which the callers catch by checking `widget`.
            return {categoryPane(1)->tiles().value(0), categoryPane(1), 2, 1};
        case Target::FixedPage1:
            w->pushButton_pan2->click();
            return {fixedPane(0), fixedPane(0), -2, -1};
        case Target::FixedPage3:
            w->pushButton_pan4->click();
            return {fixedPane(2), fixedPane(2), -4, -1};
        case Target::Slot:
            return {w->findChild<MyButton*>(QStringLiteral("bottomButton3")), nullptr, Cid::Slots,
                    -1};
        }
        return {};
    }

private Q_SLOTS:
    // Qt by default quits the application once its last window closes, but later rows still need
    // it running.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // QtTest calls this before each data row, so the stored totals expected below count just what
    // that row added.
    void init() { f = std::make_unique<WindowFixture>(); }
    // Runs after a failed row too. Without it the assignment in init() would build the next
    // fixture before the old one is destroyed.
    void cleanup() { f.reset(); }

    // Five targets, three payloads and two kinds of path make 30 rows. The slot is left out
    // because it has no pane to count tiles in.
    void dropStoresOneItem_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<Payload>("payload");
        QTest::addColumn<bool>("folder");
        const struct
        {
            const char* name;
            Target target;
        } targets[] = {{"header", Target::Header},
                       {"category pane", Target::CategoryPane},
                       {"tile in a category pane", Target::TileInCategoryPane},
                       {"fixed page 1", Target::FixedPage1},
                       {"fixed page 3", Target::FixedPage3}};
        const struct
        {
            const char* name;
            Payload payload;
        } payloads[] = {{"plain path", Payload::Path},
                        {"file URL text", Payload::FileUrlText},
                        {"URL list only", Payload::UrlsOnly}};
        for (const auto& t : targets) {
            for (const auto& p : payloads) {
                for (bool folder : {false, true}) {
                    QTest::addRow("%s, %s, %s", t.name, p.name, folder ? "folder" : "file")
                        << t.target << p.payload << folder;
                }
            }
        }
    }
    void dropStoresOneItem()
    {
        QFETCH(Target, target);
        QFETCH(Payload, payload);
        QFETCH(bool, folder);
        // Gives the tile target something to be dropped on, and makes the category targets append
        // behind an existing item.
        addItem(*f, QStringLiteral("before"), 2);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        const Where where = prepare(w, target);
        QVERIFY(where.widget);
        // Read after prepare(), so that any difference found later comes from the drop and not
        // from opening the page.
        const QStringList titlesBefore = titles();
        const int tilesBefore = where.pane->tileCount();
        // A blank in the name: file URLs escape it, and the path must come back whole.
        const QString path = folder ? f->pathOfNewFolder(QStringLiteral("my stuff"))
                                    : f->pathOfNewFile(QStringLiteral("my tool"));

        QVERIFY(dropPath(where.widget, path, payload));

        // The new item is expected last in its category: for id 2 the list is "before" and then
        // the dropped one.
        const QList<Item> stored = f->db().SelectTableLineNext(where.cid);
        QVERIFY(!stored.isEmpty());
        const Item item = stored.last();
        QCOMPARE(item.filepath, path);
        QCOMPARE(item.type, folder ? ItemType::Folder : ItemType::File);
        QCOMPARE(item.name, folder ? QStringLiteral("my stuff") : QStringLiteral("my tool"));
        // "before" plus the dropped item. A second copy stored under some other category would
        // show up here.
        QCOMPARE(storedTotal(*f), 2);
        QCOMPARE(where.pane->tileCount(), tilesBefore + 1);
        const QList<myQLabel*> tiles = where.pane->tiles();
        QCOMPARE(tiles.last()->text(), item.name);
        // The tile must carry the database ID of the row just stored, not merely the same name and
        // path.
        QCOMPARE(tiles.last()->sub.ID, item.ID);
        QCOMPARE(tiles.last()->sub.filepath, path);
        // The new tile takes the next cell in reading order. A category pane that held one tile
        // must now fill the first two cells.
        QCOMPARE(cells(where.pane), readingOrder(tilesBefore + 1));
        QStringList expectedTitles = titlesBefore;
        // The number in braces is the item count, here "before" plus the new one. The other titles
        // must stay as they were, and for a fixed page, with headerIndex -1, that means all of
        // them.
        if (where.headerIndex >= 0)
            expectedTitles[where.headerIndex] = QStringLiteral("不常用软件 {2}");
        QCOMPARE(titles(), expectedTitles);
        // A drop never opens or closes a category.
        QCOMPARE(header(1)->pushButton_down->isChecked(),
                 target == Target::CategoryPane || target == Target::TileInCategoryPane);
    }

    void searchPaneRefusesDrops_data()
    {
        QTest::addColumn<Payload>("payload");
        QTest::newRow("plain path") << Payload::Path;
        QTest::newRow("file URL text") << Payload::FileUrlText;
        QTest::newRow("URL list only") << Payload::UrlsOnly;
    }
    void searchPaneRefusesDrops()
    {
        QFETCH(Payload, payload);
        addItem(*f, QStringLiteral("tool one"), 1);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        search(w, QStringLiteral("tool"));
        QCOMPARE(tileTexts(searchPane()), QStringList{QStringLiteral("tool one")});
        QVERIFY(!searchPane()->acceptDrops());
        // This name would match the search for "tool" as well, so a wrongly stored item could also
        // turn up among the results.
        const QString file = f->pathOfNewFile(QStringLiteral("tool two"));

        // Both the pane and a tile on it are tried, because the tile is a widget of its own that
        // could take the drop by itself.
        QVERIFY(!dropPath(searchPane(), file, payload));
        QVERIFY(!dropPath(searchPane()->tiles().first(), file, payload));

        QCOMPARE(storedTotal(*f), 1);
        QCOMPARE(tileTexts(searchPane()), QStringList{QStringLiteral("tool one")});
        // Picture folders are named after the category id, as in severalFilesStoreNothing(); a
        // refused drop must not leave one behind for -5.
        QVERIFY(!QFileInfo::exists(f->path(QStringLiteral("skn/images/-5"))));
    }

    // A drag is answered as a copy, never as the move a source may propose (Qt proposes one
    // while Shift is held): a file manager deletes what it was told has moved. Every drop
    // target answers so on entering, on each move over it and on the drop. A drag that offers
    // neither copy nor link is refused.
    void dropAnsweredAsCopy_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<Qt::DropActions>("offered");
        QTest::addColumn<Qt::DropAction>("proposed");
        QTest::addColumn<Qt::DropAction>("answer"); // IgnoreAction: refused, nothing stored
        const struct
        {
            const char* name;
            Target target;
        } targets[] = {{"header", Target::Header},
                       {"category pane", Target::CategoryPane},
                       {"tile in a category pane", Target::TileInCategoryPane},
                       {"fixed page", Target::FixedPage1},
                       {"quick-launch slot", Target::Slot}};
        for (const auto& t : targets) {
            QTest::addRow("%s, move proposed, copy offered", t.name)
                << t.target << Qt::DropActions(Qt::CopyAction | Qt::MoveAction) << Qt::MoveAction
                << Qt::CopyAction;
            QTest::addRow("%s, link and move offered", t.name)
                << t.target << Qt::DropActions(Qt::LinkAction | Qt::MoveAction) << Qt::MoveAction
                << Qt::LinkAction;
            QTest::addRow("%s, every action offered, link proposed", t.name)
                << t.target << Qt::DropActions(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
                << Qt::LinkAction << Qt::CopyAction;
            QTest::addRow("%s, only move offered", t.name)
                << t.target << Qt::DropActions(Qt::MoveAction) << Qt::MoveAction
                << Qt::IgnoreAction;
        }
    }
    void dropAnsweredAsCopy()
    {
        QFETCH(Target, target);
        QFETCH(Qt::DropActions, offered);
        QFETCH(Qt::DropAction, proposed);
        QFETCH(Qt::DropAction, answer);
        addItem(*f, QStringLiteral("before"), 2);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        const Where where = prepare(w, target);
        QVERIFY(where.widget);
        QMimeData mime;
        mime.setText(f->pathOfNewFile(QStringLiteral("tool")));
        const QPoint at = where.widget->rect().center();

        QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        enter.setDropAction(proposed);
        QApplication::sendEvent(where.widget, &enter);
        // A move arrives proposing the source's action again, not yet accepted.
        QDragMoveEvent move(at + QPoint(1, 1), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        move.setDropAction(proposed);
        move.ignore();
        QApplication::sendEvent(where.widget, &move);
        QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        drop.setDropAction(proposed);
        QApplication::sendEvent(where.widget, &drop);
        QVERIFY(settleDrops());

        const bool taken = answer != Qt::IgnoreAction;
        QCOMPARE(enter.isAccepted(), taken);
        QCOMPARE(move.isAccepted(), taken);
        QCOMPARE(drop.isAccepted(), taken);
        if (taken) {
            QCOMPARE(enter.dropAction(), answer);
            QCOMPARE(move.dropAction(), answer);
            QCOMPARE(drop.dropAction(), answer);
        }
        QCOMPARE(storedTotal(*f), taken ? 2 : 1);
    }

    void emptyTextOnHeaderStopsThere_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty text") << QString();
        // A marker, not dropped text: for this row the mime data gets no text format, while the
        // row above sets one that is empty.
        QTest::newRow("no text at all") << QStringLiteral("<no text>");
    }
    void emptyTextOnHeaderStopsThere()
    {
        QFETCH(QString, text);
        QVERIFY(f->startShown());
        const QStringList before = titles();
        QMimeData mime;
        if (text != QLatin1String("<no text>"))
            mime.setText(text);

        // Not even offered to the intake, so the drop is not taken.
        QVERIFY(!dropMimeAcceptedOnDrop(header(0), mime));

        QCOMPARE(titles(), before);
        QCOMPARE(storedTotal(*f), 0);
        QCOMPARE(categoryPane(0)->tileCount(), 0);
    }

    void severalEntriesBecomeSeveralItems_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("form");
        for (const auto& [name, target] :
             {std::pair{"header", Target::Header}, std::pair{"category pane", Target::CategoryPane},
              std::pair{"fixed page", Target::FixedPage1}}) {
            QTest::addRow("%s, URL list", name) << target << QStringLiteral("urls");
            QTest::addRow("%s, paths on lines", name) << target << QStringLiteral("paths");
            QTest::addRow("%s, file URLs on CRLF lines", name)
                << target << QStringLiteral("urltext");
        }
    }
    // What a file manager's multi-selection sends: each line one item, in the order given.
    void severalEntriesBecomeSeveralItems()
    {
        QFETCH(Target, target);
        QFETCH(QString, form);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        const Where where = prepare(w, target);
        const QStringList paths = {f->pathOfNewFile(QStringLiteral("second")),
                                   f->pathOfNewFolder(QStringLiteral("a folder")),
                                   f->pathOfNewFile(QStringLiteral("first"))};
        QList<QUrl> urls;
        QStringList urlLines;
        for (const QString& path : paths) {
            urls.append(QUrl::fromLocalFile(path));
            urlLines.append(urls.last().toString() + QStringLiteral("\r\n"));
        }

        bool accepted = false;
        if (form == QLatin1String("urls"))
            accepted = dropUrlsAcceptedOnDrop(where.widget, urls);
        else if (form == QLatin1String("paths"))
            accepted = dropTextAcceptedOnDrop(where.widget, paths.join(QLatin1Char('\n')));
        else
            accepted = dropTextAcceptedOnDrop(where.widget, urlLines.join(QString()));

        QVERIFY(accepted);
        const QStringList expected = {u"second"_s, u"a folder"_s, u"first"_s};
        QCOMPARE(storedNames(*f, where.cid), expected);
        QCOMPARE(tileTexts(where.pane), expected);
        if (where.headerIndex >= 0)
            QCOMPARE(title(where.headerIndex), u"不常用软件 {3}"_s);
        QVERIFY(!noticeShown(w));
        QVERIFY(f->shell.launched.isEmpty());
    }

    // Each line goes through the intake on its own; what stores nothing is told, with why. The
    // drag source hears at once: a copy when some line can become an item by its form (an
    // existing path, an http(s) address), even one that fails later; a refusal when none can.
    void entriesThatStoreNothingAreTold_data()
    {
        QTest::addColumn<QStringList>("lines"); // {file} and {folder} name made ones
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("notice"); // empty: none
        const QString notNamed = u"拖入的不是文件、文件夹或以 http:// 或 https:// 开头的网址"_s;
        QTest::newRow("one missing path among files")
            << QStringList{u"{file}"_s, u"/no/such/thing.txt"_s, u"{folder}"_s} << true
            << QStringList{u"tool"_s, u"stuff"_s} << u"已添加 2 项，1 项未添加："_s + notNamed;
        QTest::newRow("blank lines are no entries")
            << QStringList{u"{file}"_s, QString(), u"   "_s, u"{folder}"_s} << true
            << QStringList{u"tool"_s, u"stuff"_s} << QString();
        QTest::newRow("address without a scheme and plain words")
            << QStringList{u"www.example.com"_s, u"just some words"_s} << false << QStringList()
            << u"2 项都未添加："_s + notNamed;
        QTest::newRow("a path with blanks around it")
            << QStringList{u" {file} "_s} << false << QStringList() << u"未添加："_s + notNamed;
        QTest::newRow("an address with a fragment")
            << QStringList{u"http://example.com/a#top"_s} << false << QStringList()
            << u"未添加："_s + notNamed;
        QTest::newRow("an unreachable page before a file")
            << QStringList{u"http://127.0.0.1:{closed}/"_s, u"{file}"_s} << true
            << QStringList{u"tool"_s} << u"已添加 1 项，1 项未添加：打不开这个网页"_s;
        QTest::newRow("two reasons, each told once")
            << QStringList{u"plain"_s, u"http://127.0.0.1:{closed}/"_s, u"words"_s} << true
            << QStringList() << u"3 项都未添加："_s + notNamed + u"；打不开这个网页"_s;
    }
    void entriesThatStoreNothingAreTold()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, accepted);
        QFETCH(QStringList, stored);
        QFETCH(QString, notice);
        const quint16 closed = closedLocalPort();
        QVERIFY(closed != 0);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        const QString file = f->pathOfNewFile(QStringLiteral("tool"));
        const QString folder = f->pathOfNewFolder(QStringLiteral("stuff"));
        for (QString& line : lines) {
            // The failed lookup is reported on stderr too.
            if (line.contains(u"{closed}"_s))
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"127.0.0.1"_s));
            line.replace(u"{file}"_s, file).replace(u"{folder}"_s, folder);
            line.replace(u"{closed}"_s, QString::number(closed));
        }

        QCOMPARE(dropTextAcceptedOnDrop(header(1), lines.join(QLatin1Char('\n'))), accepted);

        QCOMPARE(storedNames(*f, 2), stored);
        QCOMPARE(tileTexts(categoryPane(1)), stored);
        QCOMPARE(title(1), u"不常用软件 {%1}"_s.arg(stored.size()));
        QCOMPARE(noticeShown(w) ? noticeText(w) : QString(), notice);
    }

    // A slot holds one item: a drop of several is refused whole, and the slot keeps its item.
    void severalEntriesOntoASlotAreRefused()
    {
        MyWindow* w = f->startShown();
        QVERIFY(w);
        auto* slot = w->findChild<MyButton*>(QStringLiteral("bottomButton3"));
        const QString kept = f->pathOfNewFile(QStringLiteral("kept"));
        QVERIFY(dropTextAcceptedOnDrop(slot, kept));
        const QList<Item> before = f->db().SelectTableLineNext(Cid::Slots);

        const QString a = f->pathOfNewFile(QStringLiteral("a")), b = f->pathOfNewFile(u"b"_s);
        QVERIFY(!dropUrlsAcceptedOnDrop(slot, {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}));

        QCOMPARE(f->db().SelectTableLineNext(Cid::Slots), before);
        QVERIFY(noticeShown(w));
        QCOMPARE(noticeText(w), u"未添加：每个快速启动位只能放一个项目"_s);
    }

    // The notice lies over the pages without taking the pointer from what is below it, and a
    // later notice replaces it.
    void theNoticeIsNoObstacle()
    {
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QVERIFY(!dropTextAcceptedOnDrop(header(0), u"plain words"_s));
        QVERIFY(noticeShown(w));
        const QWidget* notice = w->findChild<QWidget*>(u"dropNotice"_s);
        const QRect area = w->stackedWidget->rect();
        QVERIFY(area.contains(notice->geometry()));
        QCOMPARE(notice->geometry().bottom(), area.bottom() - 6);
        const QPoint middle = notice->geometry().center();
        QVERIFY(w->stackedWidget->childAt(middle) != notice);
        QCOMPARE(notice->accessibleName(), noticeText(w));

        QVERIFY(!dropTextAcceptedOnDrop(header(0), u"http://a/~b\nwords"_s));
        QCOMPARE(w->findChildren<QWidget*>(u"dropNotice"_s).size(), 1);
        QVERIFY(noticeText(w).startsWith(u"2 项都未添加"_s));
    }

    // Whether a page has a title is known only after its fetch, long after the drag source
    // was answered: the drop is taken, and stores nothing.
    void failedTitleLookupStoresNothing()
    {
        const quint16 port = closedLocalPort();
        QVERIFY(port != 0);
        QVERIFY(f->startShown());
        const QStringList before = titles();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".*"_s));
        QVERIFY(
            dropTextAcceptedOnDrop(header(2), QStringLiteral("http://127.0.0.1:%1/").arg(port)));

        QCOMPARE(storedTotal(*f), 0);
        QCOMPARE(categoryPane(2)->tileCount(), 0);
        QCOMPARE(titles(), before);
    }
};

QTEST_MAIN(TestPaneDrops)
#include "tst_panedrops.moc"
