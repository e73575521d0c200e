// Tests app/undodeletion.cpp and the main menu's "撤销删除" in app/mywindow.cpp, with what it
// reaches: the rows taken and put back by storage/mysqlite.cpp, the tiles put back by
// widgets/line_next.cpp and the header rows by app/categorypage.cpp.
// Taking back a deletion: every way an item or an empty category is deleted, each undone into
// its old place in line.db and on the page, several undone newest first, the entry enabled only
// while there is something to undo, an undo that cannot be stored, and a session without a
// deletion that leaves line.db as it was.
#include "dbfiles.h"
#include "panehelpers.h"
#include "uihelpers.h"
#include "widgets/mybutton.h"

#include <QAction>
#include <QPointer>
#include <sqlite3.h>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

// Where the deleted item lives.
enum class Home
{
    Category,       // 不常用软件, the second header
    FixedPage,      // fixed page 2 (cid -3)
    Slot,           // the bottom slots (cid -1)
    UnmadeCategory, // the last of sixty categories, its row not made yet
};
// Which tile's menu deletes it.
enum class From
{
    Home,
    Search
};

// Every column of every item row, with its SQLite type: a row put back must read back
// identical.
QStringList itemRows(WindowFixture& f)
{
    return dbfiles::query(f.path(u"line.db"_s),
                          "SELECT ID, name, typeof(name), cid, typeof(cid), icon, typeof(icon), "
                          "type, typeof(type), filepath, typeof(filepath) FROM line_next "
                          "ORDER BY rowid");
}
QStringList categoryRows(WindowFixture& f)
{
    return dbfiles::query(f.path(u"line.db"_s),
                          "SELECT ID, name, typeof(name) FROM Line ORDER BY rowid");
}

void undo(MyWindow* w)
{
    ui::chooseFromMainMenu(w, u"撤销删除"_s);
}

bool undoEnabled(MyWindow* w)
{
    return w->undoAction() && w->undoAction()->isEnabled();
}

// The header titles in the order Tab reaches them from the search box.
QStringList tabChainTitles(MyWindow* w)
{
    QStringList result;
    for (QWidget* at = w->lineEdit1->nextInFocusChain(); at && at != w->lineEdit1;
         at = at->nextInFocusChain()) {
        auto* button = qobject_cast<QPushButton*>(at);
        if (button && button->objectName() == u"pushButton_fl"_s)
            result.append(button->text());
    }
    return result;
}

QList<qint64> headerIds()
{
    QList<qint64> ids;
    for (line* h : std::as_const(need::arr_line))
        ids.append(h->ID);
    return ids;
}
QList<qint64> paneIds()
{
    QList<qint64> ids;
    for (line_next* pane : std::as_const(need::arr_next))
        ids.append(pane->ID);
    return ids;
}

// The stored names of a pane's items in grid order, whatever their tiles show of them (a long
// name is cut), and the tile of the first named `name`.
QStringList namesIn(line_next* pane)
{
    QStringList names;
    const QList<Item> records = pane->records();
    for (const Item& item : records)
        names.append(item.name);
    return names;
}
myQLabel* tileOf(line_next* pane, const QString& name)
{
    return pane->tileAt(int(namesIn(pane).indexOf(name)));
}

int unmadeCount(MyWindow* w, qint64 cid)
{
    for (const MyWindow::CategoryRecord& record : w->unmadeCategories()) {
        if (record.ID == cid)
            return record.count;
    }
    return -1;
}

} // namespace

Q_DECLARE_METATYPE(Home)
Q_DECLARE_METATYPE(From)

class TestUndoDelete : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // The pane that shows `home`'s items (null for the slots and an unmade category).
    static line_next* homePane(Home home)
    {
        switch (home) {
        case Home::Category:
            return categoryPane(1);
        case Home::FixedPage:
            return fixedPane(1);
        case Home::Slot:
        case Home::UnmadeCategory:
            return nullptr;
        }
        return nullptr;
    }

    // Shows the page of `home` (opens its category).
    static void showHome(MyWindow* w, Home home)
    {
        if (home == Home::Category && !header(1)->pushButton_down->isChecked())
            clickMarker(1);
        else if (home == Home::FixedPage)
            w->pushButton_pan3->click();
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    // Each way an item is deleted, undone: its row reads back identical, and its tiles are
    // back where they stood with the counts as they were, in this session and the next.
    void anItemComesBackWhereItStood_data()
    {
        QTest::addColumn<Home>("home");
        QTest::addColumn<From>("from");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("searchedBefore"); // the results show it when deleted from home
        QTest::addColumn<bool>("turnedAway");     // its page closed or turned away before undo
        QTest::newRow("category tile in the middle")
            << Home::Category << From::Home << u"beta"_s << false << false;
        QTest::newRow("first category tile, the category closed before the undo")
            << Home::Category << From::Home << u"阿里"_s << false << true;
        QTest::newRow("category tile that the results still show")
            << Home::Category << From::Home << u"beta"_s << true << false;
        QTest::newRow("fixed page tile")
            << Home::FixedPage << From::Home << u"gamma"_s << false << false;
        QTest::newRow("fixed page tile, another page shown at the undo")
            << Home::FixedPage << From::Home << u"alpha"_s << false << true;
        QTest::newRow("search result of a category's item")
            << Home::Category << From::Search << u"beta"_s << true << false;
        // Last among the results, first in table order: back at its place in the results.
        QTest::newRow("search result found by pinyin")
            << Home::Category << From::Search << u"阿里"_s << true << false;
        QTest::newRow("search result of a fixed page's item, the page kept its tile")
            << Home::FixedPage << From::Search << u"beta"_s << true << false;
        QTest::newRow("search result of a slot's item, the slot kept it")
            << Home::Slot << From::Search << u"bottomButton3"_s << true << false;
        QTest::newRow("search result of an unmade category's item")
            << Home::UnmadeCategory << From::Search << u"beta"_s << true << false;
    }
    void anItemComesBackWhereItStood()
    {
        QFETCH(Home, home);
        QFETCH(From, from);
        QFETCH(QString, deleted);
        QFETCH(bool, searchedBefore);
        QFETCH(bool, turnedAway);
        int cid = home == Home::Category ? 2 : home == Home::FixedPage ? -3 : -1;
        if (home == Home::UnmadeCategory) {
            for (int i = 5; i <= 60; ++i)
                cid = int(f->db().InsertTableLine(u"c%1"_s.arg(i)));
        }
        const QStringList names =
            home == Home::Slot
                ? QStringList{u"bottomButton2"_s, u"bottomButton3"_s, u"bottomButton5"_s}
                : QStringList{u"阿里"_s, u"alpha"_s, u"beta"_s, u"gamma"_s};
        // Another container's match, before them in table order and in the results.
        addItem(*f, u"tea"_s, 1);
        for (const QString& name : names)
            addItem(*f, name, cid, u"/opt/"_s + name);
        const QString searchText = home == Home::Slot ? u"o"_s : u"a"_s;
        MyWindow* w = f->startShown();
        QVERIFY(w);
        if (home == Home::UnmadeCategory)
            QCOMPARE(unmadeCount(w, cid), 4);
        if (searchedBefore)
            search(w, searchText);
        const QList<qint64> resultsBefore = ui::tileIds(searchPane());
        if (from == From::Home)
            showHome(w, home);
        line_next* pane = homePane(home);
        const QList<qint64> homeBefore = pane ? ui::tileIds(pane) : QList<qint64>();
        const QStringList titlesBefore = titles();
        const QStringList rowsBefore = itemRows(*f);
        QVERIFY(!undoEnabled(w));

        line_next* deletedFrom = from == From::Search ? searchPane() : pane;
        chooseFromContextMenu(tileOf(deletedFrom, deleted), u"删除"_s);
        QCOMPARE(itemRows(*f).size(), rowsBefore.size() - 1);
        QVERIFY(undoEnabled(w));
        if (turnedAway) {
            if (home == Home::Category)
                clickMarker(1);
            else
                w->pushButton_pan1->click();
        }

        undo(w);

        QVERIFY(messagebox::shown().isEmpty());
        QVERIFY(!undoEnabled(w));
        QCOMPARE(itemRows(*f), rowsBefore);
        QCOMPARE(titles(), titlesBefore);
        QCOMPARE(ui::tileIds(searchPane()), resultsBefore);
        QCOMPARE(cells(searchPane()), readingOrder(int(resultsBefore.size())));
        if (pane) {
            showHome(w, home);
            QCOMPARE(ui::tileIds(pane), homeBefore);
            QCOMPARE(cells(pane), readingOrder(int(homeBefore.size())));
            QCOMPARE(namesIn(pane), names);
        }
        if (home == Home::Slot) {
            auto* slot = w->findChild<MyButton*>(u"bottomButton3"_s);
            QVERIFY(slot);
            QCOMPARE(slot->sub.filepath, std::optional<QString>(u"/opt/bottomButton3"_s));
        }
        if (home == Home::UnmadeCategory) {
            QCOMPARE(unmadeCount(w, cid), 4);
            w->makeAllRows();
            QCOMPARE(need::arr_line.last()->ID, qint64(cid));
            QCOMPARE(title(int(need::arr_line.size()) - 1), u"c60 {4}"_s);
            QCOMPARE(namesIn(need::arr_next.last()), names);
        }

        // The next start reads the same rows and shows the same.
        w = f->restart();
        QCOMPARE(itemRows(*f), rowsBefore);
        if (home != Home::UnmadeCategory)
            QCOMPARE(titles(), titlesBefore);
        search(w, searchText);
        if (searchedBefore)
            QCOMPARE(ui::tileIds(searchPane()), resultsBefore);
        if (pane)
            QCOMPARE(ui::tileIds(homePane(home)), homeBefore);
    }

    // Results are what their search found: an item taken back after another search is back in
    // its own pane, not in results that never held it.
    void resultsOfALaterSearchStayAsFound()
    {
        for (const QString& name : {u"apple"_s, u"apricot"_s, u"banana"_s})
            addItem(*f, name, 1);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        search(w, u"ap"_s);
        chooseFromContextMenu(tileOf(searchPane(), u"apple"_s), u"删除"_s);
        search(w, u"an"_s);
        QCOMPARE(namesIn(searchPane()), QStringList{u"banana"_s});

        undo(w);

        QCOMPARE(namesIn(searchPane()), QStringList{u"banana"_s});
        QCOMPARE(namesIn(categoryPane(0)), (QStringList{u"apple"_s, u"apricot"_s, u"banana"_s}));
        QCOMPARE(title(0), u"常用软件 {3}"_s);
        search(w, u"ap"_s);
        QCOMPARE(namesIn(searchPane()), (QStringList{u"apple"_s, u"apricot"_s}));
    }

    // An empty category deleted from its header's menu, undone: its row, its header row and its
    // pane are back in their place, closed, in the Tab chain where they were; the category that
    // was open stays open.
    void anEmptyCategoryComesBackWhereItStood_data()
    {
        QTest::addColumn<int>("categories"); // how many there are
        QTest::addColumn<int>("deleted");    // its index on the page
        QTest::addColumn<int>("open");       // the open one (-1: none)
        QTest::newRow("in the middle, another open") << 4 << 2 << 0;
        QTest::newRow("the first") << 4 << 0 << 3;
        QTest::newRow("the last") << 4 << 3 << -1;
        QTest::newRow("the last row made, rows below it not made yet") << 60 << -1 << 1;
    }
    void anEmptyCategoryComesBackWhereItStood()
    {
        QFETCH(int, categories);
        QFETCH(int, deleted);
        QFETCH(int, open);
        for (int i = 5; i <= categories; ++i)
            f->db().InsertTableLine(u"c%1"_s.arg(i));
        addItem(*f, u"kept"_s, 2);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        if (deleted < 0) {
            deleted = int(need::arr_line.size()) - 1;
            QVERIFY(!w->unmadeCategories().isEmpty());
        }
        if (open >= 0)
            clickMarker(open);
        const QList<qint64> idsBefore = headerIds();
        // The made rows, headers and panes; more may be made meanwhile, below them.
        const QStringList orderBefore = pageOrder(w).mid(0, 2 * idsBefore.size());
        const QStringList rowsBefore = categoryRows(*f);
        const qsizetype allBefore = idsBefore.size() + w->unmadeCategories().size();
        QCOMPARE(tabChainTitles(w), titles());
        QPointer<line> gone = header(deleted);

        chooseFromContextMenu(header(deleted), u"删除栏目"_s);
        QCOMPARE(categoryRows(*f).size(), rowsBefore.size() - 1);
        QVERIFY(!need::arr_line.contains(gone.data()));

        undo(w);

        QVERIFY(messagebox::shown().isEmpty());
        QVERIFY(!undoEnabled(w));
        QCOMPARE(categoryRows(*f), rowsBefore);
        QCOMPARE(pageOrder(w).mid(0, orderBefore.size()), orderBefore);
        QCOMPARE(headerIds().mid(0, idsBefore.size()), idsBefore);
        QCOMPARE(paneIds(), headerIds());
        QCOMPARE(need::arr_line.size() + w->unmadeCategories().size(), allBefore);
        QCOMPARE(tabChainTitles(w), titles());
        QCOMPARE(expandedIndex(), open);
        QVERIFY(header(deleted) != gone.data());
        QCOMPARE(header(deleted)->pane, categoryPane(deleted));
        QCOMPARE(categoryPane(deleted)->header, header(deleted));
        // It works as any header: it opens, and a drop on it lands in its own pane.
        clickMarker(deleted);
        QCOMPARE(expandedIndex(), deleted);
        QVERIFY(dropTextAcceptedOnDrop(header(deleted), f->pathOfNewFolder(u"dropped"_s)));
        QCOMPARE(tileTexts(categoryPane(deleted)), QStringList{u"dropped"_s});
        QCOMPARE(f->db().SelectTableLineNext(int(idsBefore.at(deleted))).size(), 1);

        w = f->restart();
        QVERIFY(w);
        QCOMPARE(categoryRows(*f), rowsBefore);
        w->makeAllRows();
        QCOMPARE(headerIds().mid(0, idsBefore.size()), idsBefore);
    }

    // Undone one by one, the newest first: an item, a fixed page's item, and a category emptied
    // by its last item's deletion and then deleted, which must come back before its item can.
    void severalDeletionsAreUndoneNewestFirst()
    {
        addItem(*f, u"one"_s, 1);
        addItem(*f, u"two"_s, 1);
        addItem(*f, u"page item"_s, -2);
        addItem(*f, u"lone"_s, 3);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        const QStringList itemsBefore = itemRows(*f);
        const QStringList categoriesBefore = categoryRows(*f);
        const QStringList orderBefore = pageOrder(w);
        clickMarker(0);
        chooseFromContextMenu(tileNamed(categoryPane(0), u"one"_s), u"删除"_s);
        w->pushButton_pan2->click();
        chooseFromContextMenu(tileNamed(fixedPane(0), u"page item"_s), u"删除"_s);
        w->pushButton_pan1->click();
        clickMarker(2);
        chooseFromContextMenu(tileNamed(categoryPane(2), u"lone"_s), u"删除"_s);
        QCOMPARE(title(2), u"常用网址 {0}"_s);
        chooseFromContextMenu(header(2), u"删除栏目"_s);
        QCOMPARE(titles(), (QStringList{u"常用软件 {1}"_s, u"不常用软件 {0}"_s, u"文件夹 {0}"_s}));

        undo(w); // the category
        QCOMPARE(titles(), (QStringList{u"常用软件 {1}"_s, u"不常用软件 {0}"_s, u"常用网址 {0}"_s,
                                        u"文件夹 {0}"_s}));
        QCOMPARE(categoryRows(*f), categoriesBefore);
        QVERIFY(undoEnabled(w));

        undo(w); // its item, into the category just put back
        QCOMPARE(title(2), u"常用网址 {1}"_s);
        QCOMPARE(tileTexts(categoryPane(2)), QStringList{u"lone"_s});
        QVERIFY(tileTexts(fixedPane(0)).isEmpty());
        QVERIFY(undoEnabled(w));

        undo(w); // the fixed page's item
        QCOMPARE(tileTexts(fixedPane(0)), QStringList{u"page item"_s});
        QCOMPARE(tileTexts(categoryPane(0)), QStringList{u"two"_s});
        QVERIFY(undoEnabled(w));

        undo(w); // the first deletion
        QCOMPARE(tileTexts(categoryPane(0)), (QStringList{u"one"_s, u"two"_s}));
        QCOMPARE(title(0), u"常用软件 {2}"_s);
        QVERIFY(!undoEnabled(w));
        QCOMPARE(itemRows(*f), itemsBefore);
        QCOMPARE(categoryRows(*f), categoriesBefore);
        QCOMPARE(pageOrder(w), orderBefore);

        // Nothing is left: the entry is disabled, and chosen all the same it does nothing.
        const QByteArray file = dbfiles::checksum(f->path(u"line.db"_s));
        undo(w);
        QCOMPARE(dbfiles::checksum(f->path(u"line.db"_s)), file);
        QCOMPARE(pageOrder(w), orderBefore);
    }

    // "撤销删除" is enabled exactly while this session has a deletion left to take back.
    void theEntryIsEnabledWhileADeletionIsLeft_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("enabled");
        using S = QStringList;
        QTest::newRow("at start") << S{} << false;
        QTest::newRow("after a deletion") << S{u"delete"_s} << true;
        QTest::newRow("after an empty category's deletion") << S{u"delete category"_s} << true;
        QTest::newRow("after two deletions and one undo")
            << S{u"delete"_s, u"delete category"_s, u"undo"_s} << true;
        QTest::newRow("after every deletion was undone")
            << S{u"delete"_s, u"delete category"_s, u"undo"_s, u"undo"_s} << false;
        QTest::newRow("after a refused category deletion") << S{u"refused category"_s} << false;
        QTest::newRow("after a deletion line.db refused") << S{u"failed delete"_s} << false;
        // Deleted from its category first, its result deletes no row: nothing more to undo.
        QTest::newRow("after a result whose row was deleted before, and one undo")
            << S{u"search"_s, u"delete"_s, u"delete result"_s, u"undo"_s} << false;
        QTest::newRow("after a deletion and a new start") << S{u"delete"_s, u"restart"_s} << false;
    }
    void theEntryIsEnabledWhileADeletionIsLeft()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, enabled);
        addItem(*f, u"apple"_s, 1);
        addItem(*f, u"pear"_s, 2);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(0);
        for (const QString& step : std::as_const(steps)) {
            if (step == u"delete") {
                chooseFromContextMenu(tileNamed(categoryPane(0), u"apple"_s), u"删除"_s);
            } else if (step == u"delete category") {
                chooseFromContextMenu(header(3), u"删除栏目"_s);
            } else if (step == u"refused category") {
                chooseFromContextMenu(header(1), u"删除栏目"_s);
                QCOMPARE(messagebox::shown().size(), 1);
            } else if (step == u"failed delete") {
                QVERIFY(dbfiles::exec(f->path(u"line.db"_s), "DROP TABLE line_next"));
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no such table"_s));
                chooseFromContextMenu(tileNamed(categoryPane(0), u"apple"_s), u"删除"_s);
                QCOMPARE(tileTexts(categoryPane(0)), QStringList{u"apple"_s});
            } else if (step == u"search") {
                search(w, u"apple"_s);
            } else if (step == u"delete result") {
                chooseFromContextMenu(tileNamed(searchPane(), u"apple"_s), u"删除"_s);
            } else if (step == u"undo") {
                undo(w);
            } else if (step == u"restart") {
                w = f->restart();
            }
        }
        QCOMPARE(undoEnabled(w), enabled);
        QCOMPARE(messagebox::shown().size(), steps.contains(u"refused category"_s) ? 1 : 0);
    }

    // An undo that cannot be stored says why in a message box, writes nothing and changes
    // nothing shown, and stays to be tried again: once the cause is gone it goes through.
    void anUndoThatCannotBeStoredStaysToBeTriedAgain_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("an item's ID taken by another writer")
            << u"item ID taken"_s << u"beta"_s << u"它原来的编号 %1 已被另一条记录占用"_s;
        QTest::newRow("a category's ID taken by another writer")
            << u"category ID taken"_s << u"常用网址"_s << u"它原来的编号 %1 已被另一条记录占用"_s;
        QTest::newRow("its slot given another item by a drop")
            << u"slot dropped on"_s << u"bottomButton3"_s << u"这个快速启动位已放了另一个项目"_s;
        QTest::newRow("line.db locked by another connection")
            << u"locked"_s << u"beta"_s << u"无法写入 line.db：line.db: database is locked"_s;
    }
    void anUndoThatCannotBeStoredStaysToBeTriedAgain()
    {
        QFETCH(QString, cause);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString file = f->path(u"line.db"_s);
        addItem(*f, u"alpha"_s, 1);
        addItem(*f, u"beta"_s, 1);
        addItem(*f, u"bottomButton3"_s, Cid::Slots, u"/opt/slot"_s);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(0);
        qint64 id = 0;
        if (cause == u"category ID taken") {
            id = header(2)->ID;
            chooseFromContextMenu(header(2), u"删除栏目"_s);
        } else if (cause == u"slot dropped on") {
            search(w, u"bottom"_s);
            id = searchPane()->tiles().first()->sub.ID;
            chooseFromContextMenu(searchPane()->tiles().first(), u"删除"_s);
        } else {
            id = tileNamed(categoryPane(0), u"beta"_s)->sub.ID;
            chooseFromContextMenu(tileNamed(categoryPane(0), u"beta"_s), u"删除"_s);
        }
        QVERIFY(undoEnabled(w));

        // Meanwhile, someone else.
        std::unique_ptr<sqlite3, decltype(&sqlite3_close)> lock(nullptr, &sqlite3_close);
        QByteArray undoCause;
        if (cause == u"item ID taken") {
            undoCause = "DELETE FROM line_next WHERE name = 'intruder'";
            QVERIFY(dbfiles::exec(file, "INSERT INTO line_next (ID, name, cid, icon, type, "
                                        "filepath) VALUES (" +
                                            QByteArray::number(id) +
                                            ", 'intruder', 4, '', 1, '/i')"));
        } else if (cause == u"category ID taken") {
            undoCause = "DELETE FROM Line WHERE name = 'intruder'";
            QVERIFY(dbfiles::exec(file, "INSERT INTO Line (ID, name) VALUES (" +
                                            QByteArray::number(id) + ", 'intruder')"));
        } else if (cause == u"slot dropped on") {
            undoCause = "DELETE FROM line_next WHERE filepath LIKE '%later'";
            auto* slot = w->findChild<MyButton*>(u"bottomButton3"_s);
            QVERIFY(dropTextAcceptedOnDrop(slot, f->pathOfNewFolder(u"later"_s)));
            QCOMPARE(f->db().SelectTableLineNext(Cid::Slots).size(), 1);
        } else {
            sqlite3* other = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
            lock.reset(other);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"database is locked"_s));
        }
        const QByteArray before = dbfiles::checksum(file);
        const QStringList orderBefore = pageOrder(w);
        const QStringList resultsBefore = namesIn(searchPane());
        const QStringList tilesBefore = tileTexts(categoryPane(0));

        undo(w);

        QCOMPARE(messagebox::shown().size(), 1);
        const messagebox::Shown box = messagebox::shown().first();
        QCOMPARE(box.title, u"撤销失败"_s);
        QCOMPARE(box.text, u"无法撤销删除：%1\n%2"_s.arg(
                               name, QString(reason).replace(u"%1"_s, QString::number(id))));
        QCOMPARE(box.buttons, QStringList{u"返回"_s});
        QCOMPARE(box.parent, w);
        QVERIFY(undoEnabled(w));
        if (lock)
            sqlite3_exec(lock.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        lock.reset();
        QCOMPARE(dbfiles::checksum(file), before);
        QCOMPARE(pageOrder(w), orderBefore);
        QCOMPARE(namesIn(searchPane()), resultsBefore);
        QCOMPARE(tileTexts(categoryPane(0)), tilesBefore);

        // The cause gone, the same entry goes through.
        if (!undoCause.isEmpty())
            QVERIFY(dbfiles::exec(file, undoCause.constData()));
        undo(w);
        QCOMPARE(messagebox::shown().size(), 1);
        QVERIFY(!undoEnabled(w));
        if (cause == u"category ID taken") {
            QCOMPARE(title(2), u"常用网址 {0}"_s);
        } else if (cause == u"slot dropped on") {
            QCOMPARE(namesIn(searchPane()), QStringList{u"bottomButton3"_s});
            QCOMPARE(f->db().SelectTableLineNext(Cid::Slots).value(0).ID, id);
        } else {
            QCOMPARE(tileTexts(categoryPane(0)), (QStringList{u"alpha"_s, u"beta"_s}));
            QCOMPARE(title(0), u"常用软件 {2}"_s);
        }
    }

    // Looking, searching, opening and the disabled entry itself write nothing: a session
    // without a deletion leaves line.db byte for byte as it found it.
    void aSessionWithoutADeletionLeavesTheFileAlone()
    {
        addItem(*f, u"apple"_s, 1);
        addItem(*f, u"pear"_s, -2);
        const QString file = f->path(u"line.db"_s);
        need::teardown();
        const QByteArray before = dbfiles::checksum(file);
        QVERIFY(!before.isEmpty());
        need::setup(f->dir.path());

        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(0);
        chooseFromContextMenu(tileNamed(categoryPane(0), u"apple"_s), u"取消"_s);
        chooseFromContextMenu(header(1), QString());
        search(w, u"p"_s);
        w->pushButton_pan2->click();
        undo(w);
        QVERIFY(!undoEnabled(w));
        f->window.reset();
        need::teardown();

        QCOMPARE(dbfiles::checksum(file), before);
    }
};

QTEST_MAIN(TestUndoDelete)
#include "tst_undodelete.moc"
