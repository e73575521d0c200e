// Tests the hover look after popup menus and child windows (widgets/pointer.cpp and its callers).
// A popup menu or a modal window holds the pointer while it is open, so the widgets below never
// hear it leave them: when it closes, what the pointer has left loses its hover look, and what
// is still under the pointer keeps it.
#include "panehelpers.h"
#include "uihelpers.h"
#include "widgets/mybutton.h"

#include <QCursor>
#include <QMenu>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

enum class Opened
{
    TileMenu,
    MainMenu
};

// Puts the pointer at `global` and lets Qt deliver what that does.
void pointAt(QPoint global)
{
    QCursor::setPos(global);
    QCoreApplication::processEvents();
}

QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

Q_DECLARE_METATYPE(Opened)

class TestHover : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void aMenuClosedLeavesNoStaleHover_data()
    {
        QTest::addColumn<Opened>("opened");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("hovered"); // what Qt still takes for under the pointer
        QTest::addColumn<bool>("pointerStays");

        for (const bool stays : {false, true}) {
            const char* where = stays ? "pointer still on it" : "pointer gone";
            QTest::addRow("tile menu, 取消, %s", where)
                << Opened::TileMenu << u"取消"_s << u"tile"_s << stays;
            QTest::addRow("tile menu, 修改名称, %s", where)
                << Opened::TileMenu << u"修改名称"_s << u"tile"_s << stays;
            QTest::addRow("tile menu, dismissed, %s", where)
                << Opened::TileMenu << QString() << u"tile"_s << stays;
            QTest::addRow("main menu, 关于, menu button, %s", where)
                << Opened::MainMenu << u"关于"_s << u"menu button"_s << stays;
            QTest::addRow("main menu, 新增栏目, menu button, %s", where)
                << Opened::MainMenu << u"新增栏目"_s << u"menu button"_s << stays;
            QTest::addRow("main menu, 关于, a slot, %s", where)
                << Opened::MainMenu << u"关于"_s << u"slot"_s << stays;
        }
        // The menu's tile is gone; the one left in the pane was passed over meanwhile.
        QTest::newRow("tile menu, 删除, another tile, pointer gone")
            << Opened::TileMenu << u"删除"_s << u"other tile"_s << false;
    }
    void aMenuClosedLeavesNoStaleHover()
    {
        QFETCH(Opened, opened);
        QFETCH(QString, entry);
        QFETCH(QString, hovered);
        QFETCH(bool, pointerStays);
        addItem(*f, u"one"_s, 1, u"/opt/one"_s);
        addItem(*f, u"two"_s, 1, u"/opt/two"_s);
        addItem(*f, u"bottomButton3"_s, Cid::Slots, u"/opt/slot"_s);
        MyWindow* w = f->startShown();
        QVERIFY(w);
        clickMarker(0);
        const QList<myQLabel*> tiles = categoryPane(0)->tiles();
        QCOMPARE(tiles.size(), 2);
        QTRY_VERIFY(tiles[1]->isVisible());
        const QHash<QString, QWidget*> widgets{
            {u"tile"_s, tiles[0]},
            {u"other tile"_s, tiles[1]},
            {u"menu button"_s, w->pushButton1},
            {u"slot"_s, w->findChild<MyButton*>(u"bottomButton3"_s)},
        };
        QWidget* widget = widgets.value(hovered);
        QVERIFY(widget);
        // Tiles draw their own hover look: its picture under the pointer and without it.
        const bool tile = qobject_cast<myQLabel*>(widget) != nullptr;
        const QImage plain = widget->grab().toImage();
        widget->setAttribute(Qt::WA_UnderMouse, true);
        const QImage hoveredLook = widget->grab().toImage();
        widget->setAttribute(Qt::WA_UnderMouse, false);
        QVERIFY(!tile || hoveredLook != plain);

        const QPoint away = w->geometry().bottomRight() + QPoint(80, 80);
        pointAt(pointerStays ? centreOf(widget) : away);
        QCOMPARE(widget->rect().contains(widget->mapFromGlobal(QCursor::pos())), pointerStays);
        // While the menu is open the pointer is the menu's: the widget keeps whatever hover
        // Qt gave it, whichever way the pointer has gone since.
        QMenu* menu = opened == Opened::TileMenu ? tiles[0]->menu() : w->popMenu;
        QVERIFY(menu);
        const auto marking = [widget] { widget->setAttribute(Qt::WA_UnderMouse, true); };
        QMetaObject::Connection whileOpen = connect(menu, &QMenu::triggered, widget, marking);
        if (entry.isEmpty())
            marking(); // dismissed: nothing is triggered
        if (opened == Opened::TileMenu)
            chooseFromContextMenu(tiles[0], entry);
        else
            ui::chooseFromMainMenu(w, entry);
        disconnect(whileOpen);

        QCOMPARE(widget->underMouse(), pointerStays);
        if (tile)
            QCOMPARE(widget->grab().toImage(), pointerStays ? hoveredLook : plain);

        // A child window the entry opened holds the pointer the same way until it closes.
        QWidget* child = nullptr;
        if (entry == u"修改名称"_s || entry == u"新增栏目"_s)
            child = w->child_window.get();
        else if (entry == u"关于"_s)
            child = w->fabout.get();
        if (child) {
            QVERIFY(child->isVisible());
            widget->setAttribute(Qt::WA_UnderMouse, true);
            child->close();
            QCOMPARE(widget->underMouse(), pointerStays);
        }
    }
};

QTEST_MAIN(TestHover)
#include "tst_hover.moc"
