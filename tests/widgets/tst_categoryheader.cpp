// Tests widgets/line.cpp (the category header) and forms/line.ui, with app/categorypage.cpp.
// The category header row: one category open at a time, the animated title click, the count in
// the title, its context menu, and deleting a category (only an empty one).
#include "panehelpers.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

using namespace panes;

namespace {

// Which header is expanded (-1: none), checked through both the markers and the panes.
int expandedIndex()
{
    int open = -1;
    for (int i = 0; i < need::arr_line.size(); ++i) {
        const bool checked = header(i)->pushButton_down->isChecked();
        const bool shown = !categoryPane(i)->isHidden();
        if (checked != shown)
            return -100 - i; // marker and pane disagree
        if (checked) {
            if (open != -1)
                return -200; // two open
            open = i;
        }
    }
    return open;
}

// The category page's list, as the header titles and "pane" markers in layout order.
QStringList pageOrder(MyWindow* w)
{
    QStringList result;
    for (int i = 0; i < w->verticalLayout_2->count(); ++i) {
        QWidget* widget = w->verticalLayout_2->itemAt(i)->widget();
        if (auto* h = qobject_cast<line*>(widget))
            result.append(h->pushButton_fl->text());
        else if (auto* p = qobject_cast<line_next*>(widget))
            result.append(QStringLiteral("pane %1").arg(p->ID));
        else
            result.append(QStringLiteral("?"));
    }
    return result;
}

} // namespace

class TestCategoryHeader : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void startUpListsCategoriesCollapsed()
    {
        addItem(*f, QStringLiteral("a"), 2);
        addItem(*f, QStringLiteral("b"), 2);
        f->db().InsertTableLine(QStringLiteral("自定义"));
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QCOMPARE(pageOrder(w),
                 (QStringList{QStringLiteral("常用软件 {0}"), QStringLiteral("pane 1"),
                              QStringLiteral("不常用软件 {2}"), QStringLiteral("pane 2"),
                              QStringLiteral("常用网址 {0}"), QStringLiteral("pane 3"),
                              QStringLiteral("文件夹 {0}"), QStringLiteral("pane 4"),
                              QStringLiteral("自定义 {0}"), QStringLiteral("pane 5")}));
        QCOMPARE(expandedIndex(), -1);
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
        for (line_next* pane : std::as_const(need::arr_next))
            QVERIFY(pane->isHidden());
        // The fixed pages and the search pane are no category panes: never touched.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!need::arr_other.value(i)->isHidden());
    }

    void titleClickAnimatesTheMarker_data()
    {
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
        if (openBefore >= 0)
            clickMarker(openBefore);
        QCOMPARE(expandedIndex(), openBefore);

        QTest::mouseClick(header(clicked)->pushButton_fl, Qt::LeftButton);

        // The marker shows pressed first; the toggle follows when the animated press ends.
        QVERIFY(header(clicked)->pushButton_down->isDown());
        QTRY_COMPARE(expandedIndex(), openAfter);
        QTRY_VERIFY(!header(clicked)->pushButton_down->isDown());
    }

    void digitsInTheNameFollowTheCount()
    {
        const qint64 id = f->db().InsertTableLine(QStringLiteral("Top 10"));
        for (int i = 0; i < 3; ++i)
            addItem(*f, QStringLiteral("item%1").arg(i), int(id));
        QVERIFY(f->startShown());
        const int index = int(need::arr_line.size()) - 1;
        QCOMPARE(title(index), QStringLiteral("Top 10 {3}")); // whole at start-up

        QVERIFY(dropTextAcceptedOnDrop(header(index), f->pathOfNewFile(QStringLiteral("fourth"))));

        QCOMPARE(title(index), QStringLiteral("Top 4 {4}"));
        QCOMPARE(f->db().SelectTableLine().last().name, QStringLiteral("Top 10"));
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
        QCOMPARE(h->title(), name + QStringLiteral(" {0}"));
        // What the button draws: each "&" doubled, so none is taken as a shortcut mark.
        QString drawn = name + QStringLiteral(" {0}");
        QCOMPARE(h->pushButton_fl->text(), drawn.replace(u'&', QStringLiteral("&&")));

        QVERIFY(dropTextAcceptedOnDrop(h, f->pathOfNewFile(QStringLiteral("tool"))));
        QCOMPARE(h->title(), name + QStringLiteral(" {1}"));

        w->show_child(NameMode::RenameCategory, QStringLiteral("prompt"), QString(), h);
        w->child_window->Edit_modif->setText(name + name);
        w->confirmclick();
        QCOMPARE(h->title(), name + name + QStringLiteral(" {1}"));
        QCOMPARE(f->db().SelectTableLine().last().name, name + name);
    }

    void deletingAnEmptyCategory_data()
    {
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
        QStringList expectedOrder = pageOrder(w);
        expectedOrder.remove(2 * deleted, 2);
        QStringList expectedTitles = titles();
        expectedTitles.removeAt(deleted);
        const qint64 deletedId = header(deleted)->ID;
        QList<qint64> expectedIds;
        for (const Category& c : f->db().SelectTableLine()) {
            if (c.ID != deletedId)
                expectedIds.append(c.ID);
        }
        QPointer<line> gone = header(deleted);
        QPointer<line_next> goneAlso = categoryPane(deleted);
        const int expectedOpen = openBefore == deleted  ? -1
                                 : openBefore > deleted ? openBefore - 1
                                                        : openBefore;

        chooseFromContextMenu(header(deleted), QStringLiteral("删除栏目"));

        // At once: row, header and pane are out of the page and the registry.
        QVERIFY(messagebox::shown().isEmpty());
        QCOMPARE(pageOrder(w), expectedOrder);
        QCOMPARE(titles(), expectedTitles);
        QCOMPARE(need::arr_next.size(), need::arr_line.size());
        QVERIFY(gone && !gone->parent() && !need::arr_line.contains(gone.data()));
        QVERIFY(goneAlso && !goneAlso->parent() && !need::arr_next.contains(goneAlso.data()));
        QList<qint64> ids;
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
        QTRY_VERIFY(gone.isNull() && goneAlso.isNull());
        QCOMPARE(tileTexts(need::arr_next.last()), QStringList{QStringLiteral("kept")});
    }

    void deletingANonEmptyCategoryIsRefused_data()
    {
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
        const QStringList order = pageOrder(w);
        const QList<Category> stored = f->db().SelectTableLine();

        chooseFromContextMenu(header(1), QStringLiteral("删除栏目"));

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
        QCOMPARE(popup::lastPos(), h->mapToGlobal(target->mapTo(h, target->rect().center())));
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 5);
        const QStringList labels{QStringLiteral("栏目改名"), QStringLiteral("新增栏目"),
                                 QStringLiteral("删除栏目"), QString(), QStringLiteral("取消")};
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->isSeparator(), i == 3);
            QCOMPARE(actions[i]->text(), labels[i]);
            QCOMPARE(actions[i]->icon().isNull(), i >= 3);
            if (!actions[i]->isSeparator())
                QCOMPARE(actions[i]->parent(), h);
        }
        QCOMPARE(menu->parent(), nullptr);

        QCOMPARE(pageOrder(w), order);
        QCOMPARE(f->db().SelectTableLine(), stored);
        QCOMPARE(expandedIndex(), 2);
        QVERIFY(!w->child_window->isVisible());
        QCOMPARE(w->ctrol, -1);
        QVERIFY(messagebox::shown().isEmpty());
    }

    void menuOpensTheNameEntry_data()
    {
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

        w->child_window->Edit_modif->setText(QStringLiteral("Renamed 7"));
        QTest::mouseClick(w->child_window->Button_confirm, Qt::LeftButton);

        QVERIFY(!w->child_window->isVisible());
        if (targeted) {
            QCOMPARE(title(1), QStringLiteral("Renamed 7 {2}"));
            QCOMPARE(need::arr_line.size(), 4);
        } else {
            QCOMPARE(need::arr_line.size(), 5);
            QCOMPARE(title(4), QStringLiteral("Renamed 7 {0}"));
            QCOMPARE(title(1), QStringLiteral("不常用软件 {2}"));
            QVERIFY(categoryPane(4)->isHidden());
        }
        QCOMPARE(expandedIndex(), 1); // the open category stays open
    }
};

QTEST_MAIN(TestCategoryHeader)
#include "tst_categoryheader.moc"
