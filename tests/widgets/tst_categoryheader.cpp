// Tests widgets/line.cpp (the category header) and forms/line.ui, with app/categorypage.cpp.
// The category header row: one category open at a time, the animated title click, the count in
// the title, its context menu, and deleting a category (only an empty one).
#include "panehelpers.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

using namespace panes;
using namespace Qt::StringLiterals;

// Each test drives the real window through a fixture that is built fresh before it and destroyed
// after it. A test first stores categories and items, then calls startShown(), because the titles
// take their counts at that point; anything stored later reaches a title by another path. From
// then on headers and panes are addressed by index into the global lists need::arr_line and
// need::arr_next, which run in parallel. Actions go through simulated clicks, drops and menu
// choices, and the results are checked in the widgets, in those lists and in the database.
class TestCategoryHeader : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

private Q_SLOTS:
    // The tests close and destroy windows over and over. Without this, Qt could take the closing
    // of the last one as a reason to quit while later tests still need the application.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    // The old fixture has to go before init() runs again: assigning to f builds the new fixture
    // first and destroys the old one after, so two would briefly share the global header and pane
    // lists.
    void cleanup() { f.reset(); }

    void startUpListsCategoriesCollapsed()
    {
        // The last argument is the category's ID, which starts at 1, while header(),
        // categoryPane() and title() count from 0. Both items therefore show up in the title at
        // index 1.
        addItem(*f, QStringLiteral("a"), 2);
        addItem(*f, QStringLiteral("b"), 2);
        f->db().InsertTableLine(QStringLiteral("自定义"));
        MyWindow* w = f->startShown();
        QVERIFY(w);
        // The page alternates header and pane, so the category at index i takes entries 2*i and
        // 2*i+1. The added category comes last and counts 0, although the four before it are
        // already there.
        QCOMPARE(pageOrder(w),
                 (QStringList{QStringLiteral("常用软件 {0}"), QStringLiteral("pane 1"),
                              QStringLiteral("不常用软件 {2}"), QStringLiteral("pane 2"),
                              QStringLiteral("常用网址 {0}"), QStringLiteral("pane 3"),
                              QStringLiteral("文件夹 {0}"), QStringLiteral("pane 4"),
                              QStringLiteral("自定义 {0}"), QStringLiteral("pane 5")}));
        // An index of -1 stands for no open category; the tests below use the same value for that
        // state.
        QCOMPARE(expandedIndex(), -1);
        // The header and the pane at one index must carry the same category ID. The other tests
        // rely on this pairing whenever they click a header and look at the pane of the same
        // index.
        for (int i = 0; i < need::arr_line.size(); ++i)
            QCOMPARE(header(i)->ID, categoryPane(i)->ID);
    }

    void markerClicksKeepOneCategoryOpen()
    {
        QVERIFY(f->startShown());
        clickMarker(0);
        QCOMPARE(expandedIndex(), 0);
        QVERIFY(categoryPane(0)->isVisible());

        clickMarker(2); // expanding another collapses the first
        QCOMPARE(expandedIndex(), 2);
        QVERIFY(!categoryPane(0)->isVisible());

        clickMarker(2); // the open one closes, and every category is closed
        QCOMPARE(expandedIndex(), -1);
        // Asks every pane itself, since expandedIndex() alone gives one number. isHidden() reports
        // a pane's own state, whereas isVisible() would also be false if a parent were not shown.
        for (line_next* pane : std::as_const(need::arr_next))
            QVERIFY(pane->isHidden());
        // The fixed pages and the search pane are no category panes: never touched.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!need::arr_other.value(i)->isHidden());
    }

    void titleClickAnimatesTheMarker_data()
    {
        // The clicked header is index 1 in all rows; what varies is the state before the click:
        // nothing open (-1), another category open (3), or the clicked one itself.
        QTest::addColumn<int>("openBefore");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("openAfter");
        QTest::newRow("nothing open: it opens") << -1 << 1 << 1;
        QTest::newRow("another open: it opens, the other closes") << 3 << 1 << 1;
        QTest::newRow("this one open: every category closes") << 1 << 1 << -1;
    }
    void titleClickAnimatesTheMarker()
    {
        QFETCH(int, openBefore);
        QFETCH(int, clicked);
        QFETCH(int, openAfter);
        QVERIFY(f->startShown());
        // The starting state is made with the marker, whose effect can be checked right away on
        // the next line, so that the title click below is the one delayed step.
        if (openBefore >= 0)
            clickMarker(openBefore);
        QCOMPARE(expandedIndex(), openBefore);

        QTest::mouseClick(header(clicked)->pushButton_fl, Qt::LeftButton);

        // The marker shows pressed first; the toggle follows when the animated press ends.
        QVERIFY(header(clicked)->pushButton_down->isDown());
        // The toggle comes from the event loop some time after the click, so a plain compare here
        // would still see openBefore. The release of the marker is awaited separately, which
        // leaves open which of the two comes first.
        QTRY_COMPARE(expandedIndex(), openAfter);
        QTRY_VERIFY(!header(clicked)->pushButton_down->isDown());
    }

    // The rewrite changes the count that ends the title and nothing before it.
    void countRewriteKeepsTheName_data()
    {
        // The columns are the title before, the new count, and the whole title expected after.
        // Comparing the whole string also catches a change in the name part: "Top 10 工具 {0}" with
        // 1 must keep its 10.
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("plain name") << u"常用软件 {3}"_s << 4 << u"常用软件 {4}"_s;
        QTest::newRow("digits in the middle") << u"Top 10 工具 {0}"_s << 1 << u"Top 10 工具 {1}"_s;
        QTest::newRow("leading digits") << u"10 Tools {2}"_s << 12 << u"10 Tools {12}"_s;
        QTest::newRow("trailing digits") << u"Tools 2024 {5}"_s << 0 << u"Tools 2024 {0}"_s;
        QTest::newRow("only digits") << u"2024 {1}"_s << 2 << u"2024 {2}"_s;
        QTest::newRow("a braced number inside") << u"Plan {3} B {3}"_s << 9 << u"Plan {3} B {9}"_s;
        QTest::newRow("a name ending in a count of its own")
            << u"Backlog {3} {3}"_s << 4 << u"Backlog {3} {4}"_s;
        // The blank before the brace is enough to mark a count even when no name stands before it.
        QTest::newRow("empty name") << u" {7}"_s << 6 << u" {6}"_s;
        // The new count may be shorter than the old one: all four digits of 1000 must go, not just
        // the first.
        QTest::newRow("many digits to one") << u"x {1000}"_s << 7 << u"x {7}"_s;
        // No count of ours at the end: nothing in it is ours to change.
        QTest::newRow("the form's text, no blank") << u"全部软件{0}"_s << 3 << u"全部软件{0}"_s;
        QTest::newRow("no count at all") << u"Top 10"_s << 3 << u"Top 10"_s;
        QTest::newRow("braces without digits") << u"Top 10 {}"_s << 3 << u"Top 10 {}"_s;
        QTest::newRow("something after the count") << u"Top {1} x"_s << 3 << u"Top {1} x"_s;
        // Unicode counts the full-width １ as a digit too, so a digit test that is not limited to
        // 0-9 would wrongly rewrite this title.
        QTest::newRow("full-width digits are no count") << u"Top {１}"_s << 3 << u"Top {１}"_s;
    }
    void countRewriteKeepsTheName()
    {
        QFETCH(QString, title);
        QFETCH(int, k);
        QFETCH(QString, rewritten);
        // Calls the rewrite directly, with no window started, so a failure here points at the
        // string handling and not at the widgets.
        QCOMPARE(rewriteCount(title, k), rewritten);
    }

    // The count in the title is taken at start-up, and the pane reads its items when first
    // opened: when another writer changed line.db in between, the title follows what the pane
    // then shows.
    void theCountFollowsTheFirstRead_data()
    {
        QTest::addColumn<int>("added");   // by another writer, after the start
        QTest::addColumn<int>("removed"); // the same
        QTest::newRow("nothing changed") << 0 << 0;
        QTest::newRow("one added") << 1 << 0;
        QTest::newRow("one removed") << 0 << 1;
        QTest::newRow("all removed") << 0 << 2;
        QTest::newRow("one removed, three added") << 3 << 1;
    }
    void theCountFollowsTheFirstRead()
    {
        QFETCH(int, added);
        QFETCH(int, removed);
        // The IDs are kept so that the rows with removals can delete exactly these items later.
        const qint64 first = addItem(*f, u"one"_s, 2);
        const qint64 second = addItem(*f, u"two"_s, 2);
        QVERIFY(f->startShown());
        QCOMPARE(title(1), u"不常用软件 {2}"_s);
        for (int i = 0; i < added; ++i)
            addItem(*f, u"later %1"_s.arg(i), 2);
        // mid(0, removed) takes that many IDs from the front: none for 0, the first for 1, both
        // for 2. The deletion goes straight to the database, so the running window is not told of
        // it.
        for (qint64 id : QList<qint64>{first, second}.mid(0, removed))
            f->db().deleteTableLineNext(id);

        // This first opening makes the pane read its items; until then the title still shows the 2
        // from the start.
        clickMarker(1);

        // With one removed and three added this gives 2 + 3 - 1 = 4, which both the tiles and the
        // title must show.
        const int count = 2 + added - removed;
        QCOMPARE(categoryPane(1)->tileCount(), count);
        QCOMPARE(title(1), u"不常用软件 {%1}"_s.arg(count));
        // Read once: closing and opening again reads nothing more.
        clickMarker(1);
        // The first click closed the pane and this one opens it again, so the title is checked
        // after a second opening.
        clickMarker(1);
        QCOMPARE(title(1), u"不常用软件 {%1}"_s.arg(count));
    }

    // A category named with digits keeps its name through everything that changes its count;
    // the stored name is never touched, and the next start shows the same title.
    void digitsInTheNameStay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("count"); // after the action; three items before it
        // The names put digits and braced numbers at the start, in the middle and at the end,
        // where a careless rewrite could hit them. "Backlog {3}" is the hardest: with three items
        // its title reads "Backlog {3} {3}", and just the last number may change.
        const QString names[] = {u"Top 10 工具"_s, u"10 Tools"_s,    u"Tools 2024"_s, u"2024"_s,
                                 u"Plan {3} B"_s,  u"Backlog {3}"_s, u"v{7}"_s};
        const std::pair<const char*, int> actions[] = {
            {"drop on the header", 4},
            {"drop on the pane", 4},
            {"delete in the category", 2},
            {"delete from the search page", 2},
            {"delete from the search page, category never opened", 2}};
        // Crosses every name with every action, 7 times 5 rows, so a failing row tells both the
        // name and the path that changed the count.
        for (const QString& name : names) {
            for (const auto& [action, count] : actions) {
                QTest::addRow("%s, %s", qPrintable(name), action)
                    << name << QString::fromLatin1(action) << count;
            }
        }
    }
    void digitsInTheNameStay()
    {
        QFETCH(QString, name);
        QFETCH(QString, action);
        QFETCH(int, count);
        const qint64 id = f->db().InsertTableLine(name);
        for (int i = 1; i <= 3; ++i)
            addItem(*f, u"entry%1"_s.arg(i), int(id));
        MyWindow* w = f->startShown();
        QVERIFY(w);
        // The new category is appended after the built-in ones, so it has the last index.
        const int index = int(need::arr_line.size()) - 1;
        QCOMPARE(header(index)->title(), headerTitle(name, 3)); // whole at start-up

        if (action == u"drop on the header") {
            // The category is still closed here, so the title has to go from 3 to 4 without its
            // pane having been opened. The next branch opens the pane first and drops on that.
            QVERIFY(dropTextAcceptedOnDrop(header(index), f->pathOfNewFile(u"fourth"_s)));
        } else if (action == u"drop on the pane") {
            clickMarker(index);
            QVERIFY(dropTextAcceptedOnDrop(categoryPane(index), f->pathOfNewFile(u"fourth"_s)));
        } else if (action == u"delete in the category") {
            clickMarker(index);
            chooseFromContextMenu(tileNamed(categoryPane(index), u"entry2"_s), u"删除"_s);
        } else {
            // Opening and closing makes the pane read its items, so it holds a tile for entry2
            // when the search page deletes it. In the "never opened" row the pane has read
            // nothing, and the title must still drop to 2.
            if (!action.endsWith(u"never opened")) {
                clickMarker(index);
                clickMarker(index);
            }
            search(w, u"entry2"_s);
            // Exactly one hit is required, because the next line takes the first tile and must not
            // delete some other item.
            QCOMPARE(searchPane()->tileCount(), 1);
            chooseFromContextMenu(searchPane()->tiles().first(), u"删除"_s);
        }

        // The database count, the live title and the stored name are checked apart: a right title
        // could hide a wrong row count, or a name that was saved with the count in it.
        QCOMPARE(f->db().SelectLineNextCount(int(id)), count);
        QCOMPARE(header(index)->title(), headerTitle(name, count));
        QCOMPARE(f->db().SelectTableLine().last().name, name);
        f->restart();
        // The header is looked up again after the restart, since the restarted window fills the
        // list with its own headers. Its count is taken from the database, not carried over from
        // the rewrite.
        QCOMPARE(need::arr_line.last()->title(), headerTitle(name, count));
    }

    // A button reads "&" as a keyboard shortcut mark; a name shows exactly as typed, through
    // start-up, a drop (the count rewrite) and a rename.
    void ampersandsShowAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("one ampersand") << QStringLiteral("R&D");
        QTest::newRow("doubled ampersand") << QStringLiteral("A&&B");
        QTest::newRow("trailing ampersand") << QStringLiteral("Tools &");
    }
    void ampersandsShowAsTyped()
    {
        QFETCH(QString, name);
        f->db().InsertTableLine(name);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        line* h = need::arr_line.last();
        // title() gives the name as typed, with single ampersands; the doubled form exists just in
        // the button's text, checked below.
        QCOMPARE(h->title(), name + QStringLiteral(" {0}"));
        // What the button draws: each "&" doubled, so none is taken as a shortcut mark.
        QString drawn = name + QStringLiteral(" {0}");
        // replace() changes drawn in place and returns it. For "A&&B" the button text must be
        // "A&&&&B {0}", which is drawn as "A&&B {0}".
        QCOMPARE(h->pushButton_fl->text(), drawn.replace(u'&', QStringLiteral("&&")));

        // The rewrite has to start from the typed title. If it took the button's text, the
        // ampersands would be doubled once more with every change of the count.
        QVERIFY(dropTextAcceptedOnDrop(h, f->pathOfNewFile(QStringLiteral("tool"))));
        QCOMPARE(h->title(), name + QStringLiteral(" {1}"));

        w->show_child(NameMode::RenameCategory, QStringLiteral("prompt"), QString(), h);
        // Doubling the name gives a new one that still has ampersands; "Tools &" becomes "Tools
        // &Tools &", which puts one in the middle as well as at the end.
        w->child_window->Edit_modif->setText(name + name);
        w->confirmclick();
        // The rename replaces the name and keeps the count from the drop, while the database gets
        // the name without any count.
        QCOMPARE(h->title(), name + name + QStringLiteral(" {1}"));
        QCOMPARE(f->db().SelectTableLine().last().name, name + name);
    }

    void deletingAnEmptyCategory_data()
    {
        // The rows place the open category before, at and after the deleted one, because the index
        // of the open category moves only in the last case.
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("openBefore");
        QTest::newRow("collapsed, another expanded") << 2 << 1;
        QTest::newRow("the expanded one itself") << 1 << 1;
        QTest::newRow("first, nothing expanded") << 0 << -1;
        QTest::newRow("just above the open last one") << 3 << 4;
    }
    void deletingAnEmptyCategory()
    {
        QFETCH(int, deleted);
        QFETCH(int, openBefore);
        // A fifth category holds an item: its tile must survive every deletion.
        addItem(*f, QStringLiteral("kept"), int(f->db().InsertTableLine(QStringLiteral("自定义"))));
        MyWindow* w = f->startShown();
        QVERIFY(w);
        if (openBefore >= 0)
            clickMarker(openBefore);
        // The expected page is derived from the real one before the deletion. Deleting index 2
        // removes entries 4 and 5, its header and its pane, and the rest must keep its order.
        QStringList expectedOrder = pageOrder(w);
        expectedOrder.remove(2 * deleted, 2);
        QStringList expectedTitles = titles();
        expectedTitles.removeAt(deleted);
        // The ID is read now because the header leaves the list, and later memory, once the entry
        // is chosen.
        const qint64 deletedId = header(deleted)->ID;
        QList<qint64> expectedIds;
        for (const Category& c : f->db().SelectTableLine()) {
            if (c.ID != deletedId)
                expectedIds.append(c.ID);
        }
        // A QPointer turns null when its object is destroyed, so the test can tell "taken out of
        // the page" from "destroyed" without touching a dangling pointer.
        QPointer<line> gone = header(deleted);
        QPointer<line_next> goneAlso = categoryPane(deleted);
        // Deleting the open category leaves none open. If the open one stood below, it moves up by
        // one: with 4 open and 3 deleted, 3 is expected. Otherwise the index stays.
        const int expectedOpen = openBefore == deleted  ? -1
                                 : openBefore > deleted ? openBefore - 1
                                                        : openBefore;

        chooseFromContextMenu(header(deleted), QStringLiteral("删除栏目"));

        // At once: row, header and pane are out of the page and the registry.
        QVERIFY(messagebox::shown().isEmpty());
        QCOMPARE(pageOrder(w), expectedOrder);
        QCOMPARE(titles(), expectedTitles);
        QCOMPARE(need::arr_next.size(), need::arr_line.size());
        // Both widgets must still exist at this point, though without a parent and out of the
        // lists. The menu belongs to the header being deleted, so destroying it at once would pull
        // it away under its own handler.
        QVERIFY(gone && !gone->parent() && !need::arr_line.contains(gone.data()));
        QVERIFY(goneAlso && !goneAlso->parent() && !need::arr_next.contains(goneAlso.data()));
        QList<qint64> ids;
        // Checks that header and pane were removed at the same index; equal list sizes alone would
        // not show a shifted pairing.
        for (int i = 0; i < need::arr_line.size(); ++i) {
            ids.append(header(i)->ID);
            QCOMPARE(categoryPane(i)->ID, header(i)->ID);
        }
        QCOMPARE(ids, expectedIds);
        QList<qint64> storedIds;
        for (const Category& c : f->db().SelectTableLine())
            storedIds.append(c.ID);
        QCOMPARE(storedIds, expectedIds);
        QCOMPARE(expandedIndex(), expectedOpen);
        if (expectedOpen >= 0)
            QVERIFY(categoryPane(expectedOpen)->isVisible());
        // Waiting runs the event loop, which carries out the postponed destruction. As neither
        // widget has a parent any more, no parent would free them if this did not happen.
        QTRY_VERIFY(gone.isNull() && goneAlso.isNull());
        QCOMPARE(tileTexts(need::arr_next.last()), QStringList{QStringLiteral("kept")});
    }

    void deletingANonEmptyCategoryIsRefused_data()
    {
        // The flag moves the storing of the item from before the start to after it, so that in the
        // second row the title was built while the category was still empty.
        QTest::addColumn<bool>("storedAfterStart");
        QTest::newRow("one stored item with its tile") << false;
        // The test asks the database, not the tiles on screen.
        QTest::newRow("item stored after start-up, no tile") << true;
    }
    void deletingANonEmptyCategoryIsRefused()
    {
        QFETCH(bool, storedAfterStart);
        if (!storedAfterStart)
            addItem(*f, QStringLiteral("only"), 2);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        if (storedAfterStart)
            addItem(*f, QStringLiteral("only"), 2);
        clickMarker(1);
        // The page and the stored categories are copied before the attempt, so the refusal can be
        // shown to have changed neither.
        const QStringList order = pageOrder(w);
        const QList<Category> stored = f->db().SelectTableLine();

        chooseFromContextMenu(header(1), QStringLiteral("删除栏目"));

        // The size is checked first because first() on an empty list is not allowed; it also rules
        // out a second message.
        QCOMPARE(messagebox::shown().size(), 1);
        const messagebox::Shown box = messagebox::shown().first();
        QCOMPARE(box.title, QStringLiteral("错误提示"));
        QCOMPARE(box.text, QStringLiteral("该栏目内容不为空，不允许删除。"));
        QCOMPARE(box.buttons, QStringList{QStringLiteral("返回")});
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.parent, header(1));
        QCOMPARE(pageOrder(w), order);
        QCOMPARE(f->db().SelectTableLine(), stored);
        QCOMPARE(expandedIndex(), 1);
        QCOMPARE(need::arr_line.size(), 4);
        QCOMPARE(need::arr_next.size(), 4);
    }

    void menuEntriesAndCancel_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("choice");
        QTest::newRow("on the header, cancel")
            << QStringLiteral("header") << QStringLiteral("取消");
        QTest::newRow("on the title, cancel") << QStringLiteral("title") << QStringLiteral("取消");
        QTest::newRow("on the marker, cancel")
            << QStringLiteral("marker") << QStringLiteral("取消");
        // The null string stands for a menu closed without choosing an entry, which must have the
        // same effect as the cancel entry.
        QTest::newRow("on the header, dismissed") << QStringLiteral("header") << QString();
    }
    void menuEntriesAndCancel()
    {
        QFETCH(QString, where);
        QFETCH(QString, choice);
        addItem(*f, QStringLiteral("a"), 3);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(2);
        line* h = header(2);
        // The casts give the three branches one common type, which the conditional operator needs
        // for unrelated pointer types.
        QWidget* target = where == QLatin1String("title") ? static_cast<QWidget*>(h->pushButton_fl)
                          : where == QLatin1String("marker")
                              ? static_cast<QWidget*>(h->pushButton_down)
                              : static_cast<QWidget*>(h);
        const QStringList order = pageOrder(w);
        const QList<Category> stored = f->db().SelectTableLine();

        chooseFromContextMenu(target, choice);

        QMenu* menu = popup::lastMenu();
        QVERIFY(menu);
        QCOMPARE(menu, h->menu());
        // The right click may land on a child button, but the menu is the header's. The point is
        // mapped from the child to the header and then to the screen, so the menu must open where
        // the click was.
        QCOMPARE(popup::lastPos(), h->mapToGlobal(target->mapTo(h, target->rect().center())));
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 5);
        const QStringList labels{QStringLiteral("栏目改名"), QStringLiteral("新增栏目"),
                                 QStringLiteral("删除栏目"), QString(), QStringLiteral("取消")};
        // Index 3 is the separator, with empty text. The three entries before it have icons; the
        // separator and the cancel entry after it have none.
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->isSeparator(), i == 3);
            QCOMPARE(actions[i]->text(), labels[i]);
            QCOMPARE(actions[i]->icon().isNull(), i >= 3);
            if (!actions[i]->isSeparator())
                QCOMPARE(actions[i]->parent(), h);
        }
        // The menu has no parent, so Qt's parent-child cleanup does not free it, unlike its
        // entries, which the header owns.
        QCOMPARE(menu->parent(), nullptr);

        QCOMPARE(pageOrder(w), order);
        QCOMPARE(f->db().SelectTableLine(), stored);
        QCOMPARE(expandedIndex(), 2);
        QVERIFY(!w->child_window->isVisible());
        // The name entry sets ctrol to its mode, 2 for a rename and 1 for a new category in the
        // next test; -1 shows that none was started.
        QCOMPARE(w->ctrol, -1);
        QVERIFY(messagebox::shown().isEmpty());
    }

    void menuOpensTheNameEntry_data()
    {
        // targeted tells whether the entry acts on the clicked header: a rename does, a new
        // category does not, although both are chosen from the same header's menu.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("targeted");
        QTest::newRow("rename") << QStringLiteral("栏目改名") << 2 << QStringLiteral("栏目改名？")
                                << QStringLiteral("输入一个名称") << true;
        QTest::newRow("new category")
            << QStringLiteral("新增栏目") << 1 << QStringLiteral("新增栏目->栏目名称？")
            << QStringLiteral("输入栏目名称") << false;
    }
    void menuOpensTheNameEntry()
    {
        QFETCH(QString, entry);
        QFETCH(int, mode);
        QFETCH(QString, prompt);
        QFETCH(QString, placeholder);
        QFETCH(bool, targeted);
        addItem(*f, QStringLiteral("a"), 2);
        addItem(*f, QStringLiteral("b"), 2);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(1);

        chooseFromContextMenu(header(1), entry);

        QVERIFY(w->child_window->isVisible());
        QCOMPARE(w->ctrol, mode);
        QCOMPARE(w->child_window->label_a1->text(), prompt);
        QCOMPARE(w->child_window->Edit_modif->placeholderText(), placeholder);
        if (targeted)
            QCOMPARE(w->obj.data(), header(1));

        // The digit at the end of the name checks that it is kept apart from the count, as in
        // "Renamed 7 {2}".
        w->child_window->Edit_modif->setText(QStringLiteral("Renamed 7"));
        QTest::mouseClick(w->child_window->Button_confirm, Qt::LeftButton);

        QVERIFY(!w->child_window->isVisible());
        if (targeted) {
            QCOMPARE(title(1), QStringLiteral("Renamed 7 {2}"));
            QCOMPARE(need::arr_line.size(), 4);
        } else {
            // The new category goes to the end with count 0, and the header whose menu was used
            // keeps its own name and count.
            QCOMPARE(need::arr_line.size(), 5);
            QCOMPARE(title(4), QStringLiteral("Renamed 7 {0}"));
            QCOMPARE(title(1), QStringLiteral("不常用软件 {2}"));
            QVERIFY(categoryPane(4)->isHidden());
        }
        QCOMPARE(expandedIndex(), 1); // the open category stays open
    }
};

// Supplies main() with an application object and runs the slots above. The include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCategoryHeader)
#include "tst_categoryheader.moc"
