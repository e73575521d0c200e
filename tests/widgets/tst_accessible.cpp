// Tests widgets/accessible.cpp and app/controlnames.cpp: what a screen reader is told of the
// tiles, the headers, the slots, the tabs and the search page, read through the interfaces Qt
// hands it, as the AT-SPI and UI Automation bridges read them.
#include "panehelpers.h"
#include "widgets/accessible.h"
#include "widgets/mybutton.h"

#include <QAccessible>
#include <QFile>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_WIN
const QString ProgramFile = QStringLiteral("tool.exe");
#else
const QString ProgramFile = QStringLiteral("tool.sh");
#endif

QAccessibleInterface* face(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QObject* object)
{
    QAccessibleInterface* i = face(object);
    return i ? i->text(QAccessible::Name) : u"(no interface)"_s;
}

QString descriptionOf(QObject* object)
{
    QAccessibleInterface* i = face(object);
    return i ? i->text(QAccessible::Description) : u"(no interface)"_s;
}

enum class Place
{
    Category,  // the tile in its category's pane
    FixedPage, // the tile on the second tab's page
    Search     // the tile found by a search
};

} // namespace

Q_DECLARE_METATYPE(Place)

class TestAccessible : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // Runs a search for `text` from the search button, as a user does.
    static void search(MyWindow* w, const QString& text)
    {
        w->lineEdit1->setText(text);
        w->pushButton_sceach->click();
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    // A tile is a button read by its item's whole name, even when the label shows it cut
    // short, and described by the item's kind and the place it belongs to.
    void tileReadsAsItsItem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("target"); // "@" stands for the test's folder
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("description");
        const QString longName = QString(30, QChar(0x957f));
        // A program is an executable file on POSIX, one of the program suffixes on Windows.
        QTest::newRow("program") << u"工具"_s << ItemType::File << u"@/"_s + ProgramFile
                                 << Place::Category << u"程序，常用软件"_s;
        QTest::newRow("document") << u"说明"_s << ItemType::File << u"@/说明.txt"_s
                                  << Place::Category << u"文件，常用软件"_s;
        QTest::newRow("missing file") << u"旧文件"_s << ItemType::File << u"/nowhere/旧.txt"_s
                                      << Place::Category << u"文件，常用软件"_s;
        QTest::newRow("folder") << u"资料"_s << ItemType::Folder << u"@"_s << Place::Category
                                << u"文件夹，常用软件"_s;
        QTest::newRow("web address")
            << u"示例"_s << ItemType::WebAddress << u"https://example.org/"_s << Place::Category
            << u"网址，常用软件"_s;
        QTest::newRow("name cut short on the tile")
            << longName << ItemType::Folder << u"@"_s << Place::Category << u"文件夹，常用软件"_s;
        QTest::newRow("name with markup and a placeholder")
            << u"<b>%1 & %2</b>"_s << ItemType::Folder << u"@"_s << Place::Category
            << u"文件夹，常用软件"_s;
        QTest::newRow("fixed page")
            << u"网盘"_s << ItemType::WebAddress << u"https://example.org/"_s << Place::FixedPage
            << u"网址，工具箱"_s;
        QTest::newRow("search result of a category")
            << u"说明"_s << ItemType::File << u"@/说明.txt"_s << Place::Search
            << u"文件，常用软件"_s;
    }
    void tileReadsAsItsItem()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, target);
        QFETCH(Place, place);
        QFETCH(QString, description);
        target.replace(u"@"_s, f->path(u"in"_s));
        QVERIFY(QFile::setPermissions(f->pathOfNewFile(ProgramFile),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        f->pathOfNewFile(u"说明.txt"_s);
        const int cid = place == Place::FixedPage ? Cid::fixedPage(0) : 1;
        f->db().InsertTableLineNext(name, cid, folderIcon(), type, target);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        line_next* pane = categoryPane(0);
        if (place == Place::Category) {
            clickMarker(0);
        } else if (place == Place::FixedPage) {
            w->pushButton_pan2->click();
            pane = fixedPane(0);
        } else {
            search(w, name);
            pane = searchPane();
        }
        myQLabel* tile = pane->tiles().value(0);
        QVERIFY(tile);

        QAccessibleInterface* i = face(tile);
        QVERIFY(i);
        QCOMPARE(i->role(), QAccessible::Button);
        QCOMPARE(i->text(QAccessible::Name), name);
        QCOMPARE(i->text(QAccessible::Description), description);
        QVERIFY(i->state().focusable);
        // What shows stays as it was: the name, cut short where it does not fit.
        QVERIFY(tile->text() == name || tile->text().endsWith(u"…"_s));
        if (name.size() == 30)
            QVERIFY(tile->text() != name);
        // The keys focus it, and the reader is told it is the focused one.
        tile->setFocus(Qt::OtherFocusReason);
        QVERIFY(i->state().focused);
    }

    // The press action opens the item as Return does, after-open action and all; so does a
    // press through a tile that a search reused for another item.
    void tilePressOpensItsItem_data()
    {
        QTest::addColumn<bool>("fromSearch");
        QTest::newRow("category tile") << false;
        QTest::newRow("search tile given another item") << true;
    }
    void tilePressOpensItsItem()
    {
        QFETCH(bool, fromSearch);
        addItem(*f, u"甲"_s, 1, u"/opt/甲"_s);
        addItem(*f, u"乙"_s, 1, u"/opt/乙"_s);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        need::getSet = {true, false, false, true, false}; // single click, minimise after
        line_next* pane = categoryPane(0);
        if (fromSearch) {
            search(w, u"甲"_s);
            search(w, u"乙"_s);
            pane = searchPane();
        } else {
            clickMarker(0);
        }
        myQLabel* tile = tileNamed(pane, u"乙"_s);
        QVERIFY(tile);
        QAccessibleActionInterface* actions = face(tile)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f->shell.launched, QStringList{u"/opt/乙"_s});
        QTRY_VERIFY(w->isMinimized());
    }

    // A header's title is read with its category's whole name, its count and whether it is
    // open, and follows each change; its arrow is named by the category.
    void headerReadsItsCategoryCountAndState_data()
    {
        QTest::addColumn<QString>("category");
        QTest::newRow("seeded name") << u"常用软件"_s;
        // "&" is doubled on the button so that it shows, "%1" is no placeholder, and digits
        // and braces in the name are not the count.
        QTest::newRow("ampersand, placeholder, digits") << u"R&D %1 {7}"_s;
        QTest::newRow("name cut short on the row") << QString(40, QChar(0x957f));
    }
    void headerReadsItsCategoryCountAndState()
    {
        QFETCH(QString, category);
        f->db().updateTableLine(1, category);
        addItem(*f, u"甲"_s, 1);
        addItem(*f, u"乙"_s, 1);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        line* row = header(0);
        QAccessibleInterface* title = face(row->pushButton_fl);
        QVERIFY(title);
        QCOMPARE(title->role(), QAccessible::Button);
        QCOMPARE(title->text(QAccessible::Name), category + u"，2 项，已收起"_s);
        QVERIFY(title->state().expandable);
        QVERIFY(title->state().collapsed);
        QVERIFY(!title->state().expanded);
        QCOMPARE(nameOf(row->pushButton_down), u"展开或收起"_s + category);

        clickMarker(0);
        QCOMPARE(title->text(QAccessible::Name), category + u"，2 项，已展开"_s);
        QVERIFY(title->state().expanded);
        QVERIFY(!title->state().collapsed);

        // A tile deleted from its menu: the count read is the one shown.
        myQLabel* tile = categoryPane(0)->tiles().value(0);
        QVERIFY(tile);
        chooseFromContextMenu(tile, u"删除"_s);
        QTRY_COMPARE(title->text(QAccessible::Name), category + u"，1 项，已展开"_s);

        // Closed by opening another category.
        clickMarker(1);
        QCOMPARE(title->text(QAccessible::Name), category + u"，1 项，已收起"_s);

        // The press action opens it as Return does.
        QAccessibleActionInterface* actions = title->actionInterface();
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(row->pushButton_down->isChecked());
        QVERIFY(!categoryPane(0)->isHidden());
    }

    // The controls that show only a picture are named; the tabs are tabs, the one whose page
    // shows selected.
    void controlsAreNamed_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        const int button = int(QAccessible::Button);
        const int tab = int(QAccessible::PageTab);
        QTest::newRow("minimise") << u"pushButton_min"_s << u"最小化"_s << button;
        QTest::newRow("close") << u"pushButton_max"_s << u"关闭"_s << button;
        QTest::newRow("search box")
            << u"lineEdit1"_s << u"搜索"_s << int(QAccessible::EditableText);
        QTest::newRow("search button") << u"pushButton_sceach"_s << u"开始搜索"_s << button;
        QTest::newRow("tab 1") << u"pushButton_pan1"_s << u"软件"_s << tab;
        QTest::newRow("tab 2") << u"pushButton_pan2"_s << u"工具箱"_s << tab;
        QTest::newRow("tab 3") << u"pushButton_pan3"_s << u"网页"_s << tab;
        QTest::newRow("tab 4") << u"pushButton_pan4"_s << u"文件夹"_s << tab;
        QTest::newRow("main menu") << u"pushButton_1"_s << u"主菜单"_s << button;
        QTest::newRow("settings") << u"pushButton_2"_s << u"设置"_s << button;
    }
    void controlsAreNamed()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(int, role);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        auto* widget = w->findChild<QWidget*>(objectName);
        QVERIFY(widget);
        QAccessibleInterface* i = face(widget);
        QVERIFY(i);
        QCOMPARE(i->text(QAccessible::Name), name);
        QCOMPARE(int(i->role()), role);
    }

    void selectedTabFollowsThePage()
    {
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QPushButton* tabs[] = {w->pushButton_pan1, w->pushButton_pan2, w->pushButton_pan3,
                               w->pushButton_pan4};
        for (QPushButton* chosen : tabs) {
            chosen->click();
            for (QPushButton* tab : tabs)
                QCOMPARE(face(tab)->state().selected, tab == chosen);
        }
        // Pressed through the reader, a tab turns the page as a click does.
        face(w->pushButton_pan3)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w->currentPage(), Page::FixedPage2);
    }

    // A slot is read by what it holds, or as empty.
    void slotReadsWhatItHolds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("empty") << 0 << QString() << u"空"_s << QString();
        QTest::newRow("file") << ItemType::File << u"/nowhere/报告.txt"_s << u"报告.txt"_s
                              << u"文件"_s;
        QTest::newRow("folder") << ItemType::Folder << u"/srv/共享"_s << u"共享"_s << u"文件夹"_s;
        QTest::newRow("root folder") << ItemType::Folder << u"/"_s << u"/"_s << u"文件夹"_s;
        QTest::newRow("web address") << ItemType::WebAddress << u"https://example.org/a?b"_s
                                     << u"https://example.org/a?b"_s << u"网址"_s;
    }
    void slotReadsWhatItHolds()
    {
        QFETCH(int, type);
        QFETCH(QString, target);
        QFETCH(QString, name);
        QFETCH(QString, description);
        if (!target.isEmpty())
            f->db().InsertTableLineNext(Slot::name(2), Cid::Slots, folderIcon(), type, target);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        auto* slot = w->findChild<MyButton*>(Slot::name(2));
        QVERIFY(slot);
        QCOMPARE(nameOf(slot), name);
        QCOMPARE(descriptionOf(slot), description);
        // The other slots stay empty.
        QCOMPARE(nameOf(w->findChild<MyButton*>(Slot::name(1))), u"空"_s);
    }

    // After each search the results page is read with its count.
    void searchPageReadsItsCount()
    {
        addItem(*f, u"报告一"_s, 1);
        addItem(*f, u"报告二"_s, 2);
        addItem(*f, u"其他"_s, 1);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        QWidget* page = w->stackedWidget->widget(pageIndex(Page::Search));
        search(w, u"报告"_s);
        QCOMPARE(nameOf(page), u"搜索结果：2 项"_s);
        search(w, u"没有这个"_s);
        QCOMPARE(nameOf(page), u"搜索结果：0 项"_s);
        search(w, QString());
        QCOMPARE(nameOf(page), u"搜索结果：3 项"_s);
    }
};

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
