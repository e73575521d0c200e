// Tests widgets/keynav.cpp (the keys of the search box, titles and tiles) and app/windowkeys.cpp.
// The launcher without the mouse: Down from the search box to the page's first tile, the arrows
// through the grid and across the headers, Return and Space launching as a click does, the menu
// key, Escape back to the search box, typing into it from a tile, the header titles as the Tab
// chain; and a mouse user never sees a focused tile or title.
#include "panehelpers.h"

#include <QLineEdit>
#include <QStyle>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

// Read afresh at each call, because a key may move the focus or take it away. It is null when no
// widget of the application has the focus, so callers check it.
QWidget* focused()
{
    return QApplication::focusWidget();
}

// A key as the window system delivers it: to the focus widget, shortcuts first.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    // QVERIFY returns from this helper alone: without a focus widget the failure is recorded, but
    // the calling test runs on until its own next check.
    QWidget* target = focused();
    QVERIFY(target);
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key(key), modifiers);
    else
        QTest::keyClick(target, text.at(0).toLatin1(), modifiers);
}

// Turns the focus into a string, so a data row can name the expected landing place and a failed
// QCOMPARE prints the actual one. A widget that is neither tile, header title nor search box gives
// its class name, and no focus at all gives "none".
QString focusName()
{
    if (auto* tile = qobject_cast<myQLabel*>(focused()))
        return u"tile "_s + tile->text();
    for (line* header : std::as_const(need::arr_line)) {
        if (focused() == header->pushButton_fl)
            return u"header "_s + header->title();
    }
    if (need::myshow && focused() == need::myshow->lineEdit1)
        return u"search"_s;
    return focused() ? QString::fromLatin1(focused()->metaObject()->className()) : u"none"_s;
}

// Exactly one of the third and fourth flags is set: false gives {true, false, true, false, false},
// true gives {true, false, false, true, false}. The first two are the reverse of those the
// double-click cases use.
QList<bool> singleClickFlags(bool minimise)
{
    return {true, false, !minimise, minimise, false};
}

} // namespace

// Plays keys on a shown, active window and compares where the focus lands. Items a case needs
// beyond the standard twelve must be added before startWithGrid, which fills the catalogue and
// then starts the window.
class TestKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // Ten tiles "t0".."t9" in the first category and two in the second; the first is open.
    MyWindow* startWithGrid(bool open = true)
    {
        for (int i = 0; i < 10; ++i)
            addItem(*f, u"t%1"_s.arg(i), 1, u"/opt/t%1"_s.arg(i));
        addItem(*f, u"s0"_s, 2, u"/opt/s0"_s);
        addItem(*f, u"s1"_s, 2, u"/opt/s1"_s);
        MyWindow* w = f->startShown();
        // QVERIFY cannot be used in a function that returns a pointer, so a failed start comes
        // back as null and each test checks the result itself.
        if (!w)
            return nullptr;
        w->activateWindow();
        // QApplication::focusWidget() reports a widget only while a window of the application is
        // active, so without this wait the first key could find no target.
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        if (open)
            clickMarker(0);
        // Comes after the click on the marker, so the keys start from the search box whatever that
        // click did to the focus.
        w->lineEdit1->setFocus();
        return w;
    }

private Q_SLOTS:
    // Windows close between the rows; Qt would otherwise take the last one closing as a request to
    // quit the application.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Runs before each data row, not just each test function, so a launch or deletion in one row
    // does not show in the next row's fixture.
    void init() { f = std::make_unique<WindowFixture>(); }
    // Destroys the old fixture before init makes the next; assigning over it there would build the
    // new one while the old still lived.
    void cleanup() { f.reset(); }

    // The keys start in the search box with the first category open. Its ten tiles stand four to a
    // row: t0 to t3, t4 to t7, then t8 and t9. Up and Down therefore change the tile number by 4
    // where such a tile exists.
    void arrowsMoveThroughTheGridAndAcrossHeaders_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("lands");
        using K = QList<int>;
        QTest::newRow("down from the search box") << K{Qt::Key_Down} << u"tile t0"_s;
        QTest::newRow("right along the row")
            << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Right} << u"tile t2"_s;
        // End goes to t9 and Home back to t0; of the four Rights, three reach t3 at the row's end
        // and the fourth wraps to t4.
        QTest::newRow("right past the row's end")
            << K{Qt::Key_Down,  Qt::Key_End,   Qt::Key_Home, Qt::Key_Right,
                 Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
            << u"tile t4"_s;
        QTest::newRow("left at the first tile stays")
            << K{Qt::Key_Down, Qt::Key_Left} << u"tile t0"_s;
        QTest::newRow("down a row") << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Down} << u"tile t5"_s;
        // From t3, Down gives t7. The place below would be t11, which does not exist, so the focus
        // takes the last tile, t9.
        QTest::newRow("down into the shorter last row")
            << K{Qt::Key_Down,  Qt::Key_Right, Qt::Key_Right,
                 Qt::Key_Right, Qt::Key_Down,  Qt::Key_Down}
            << u"tile t9"_s;
        // End lands on t9, in the second column of the last row; one row up is 9 - 4 = 5.
        QTest::newRow("up a row") << K{Qt::Key_Down, Qt::Key_End, Qt::Key_Up} << u"tile t5"_s;
        QTest::newRow("up from the first row to the header")
            << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Up} << u"header 常用软件 {10}"_s;
        QTest::newRow("up from the first header to the search box")
            << K{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << u"search"_s;
        QTest::newRow("down from the last row to the next header")
            << K{Qt::Key_Down, Qt::Key_End, Qt::Key_Down} << u"header 不常用软件 {2}"_s;
        // Up from the second header enters the open pane at its last tile instead of jumping to
        // the first header.
        QTest::newRow("up from a header into the open pane above")
            << K{Qt::Key_Down, Qt::Key_End, Qt::Key_Down, Qt::Key_Up} << u"tile t9"_s;
        QTest::newRow("down along closed headers")
            << K{Qt::Key_Down, Qt::Key_End, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
            << u"header 文件夹 {0}"_s;
        QTest::newRow("down past the last header stays")
            << K{Qt::Key_Down, Qt::Key_End, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
            << u"header 文件夹 {0}"_s;
        QTest::newRow("escape from a tile")
            << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Escape} << u"search"_s;
        QTest::newRow("escape from a header") << K{Qt::Key_Tab, Qt::Key_Escape} << u"search"_s;
        // The first category is open, yet Tab goes from its header straight to the next one: tiles
        // are reached by the arrows and are not stops in the Tab chain.
        QTest::newRow("tab to the headers in order")
            << K{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab} << u"header 常用网址 {0}"_s;
        QTest::newRow("shift tab back")
            << K{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab} << u"header 常用软件 {10}"_s;
    }
    void arrowsMoveThroughTheGridAndAcrossHeaders()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, lands);
        QVERIFY(startWithGrid());
        for (int key : keys) {
            // Key_Backtab in the table stands for Shift+Tab and is sent as Tab with the Shift
            // modifier, which Qt also treats as a step backwards.
            const bool back = key == Qt::Key_Backtab;
            press(back ? Qt::Key_Tab : key, back ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QCOMPARE(focusName(), lands);
        // Moving the focus opens, closes and launches nothing.
        QVERIFY(f->shell.launched.isEmpty());
        QVERIFY(!categoryPane(0)->isHidden());
        QVERIFY(categoryPane(1)->isHidden());
    }

    void downFindsTheFirstTileOfThePageShown_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("lands");
        QTest::newRow("an open category") << 0 << true << u"tile t0"_s;
        // With every category closed there is no tile to land on, so Down takes the first header.
        QTest::newRow("no category open") << 0 << false << u"header 常用软件 {10}"_s;
        QTest::newRow("a fixed page") << 1 << false << u"tile f0"_s;
        // This page has neither tiles nor headers, so the focus has to stay where it was.
        QTest::newRow("an empty fixed page") << 2 << false << u"search"_s;
        QTest::newRow("the results") << 4 << false << u"tile t3"_s;
    }
    void downFindsTheFirstTileOfThePageShown()
    {
        QFETCH(int, page);
        QFETCH(bool, open);
        QFETCH(QString, lands);
        // Added before the window starts, and to the first fixed page alone, which leaves the
        // second one empty for its row.
        addItem(*f, u"f0"_s, Cid::fixedPage(0));
        MyWindow* w = startWithGrid(open);
        QVERIFY(w);
        QPushButton* tabs[] = {w->pushButton_pan1, w->pushButton_pan2, w->pushButton_pan3,
                               w->pushButton_pan4, w->pushButton_sceach};
        // The text must be in place before the click below, since for this page the button clicked
        // is the one that runs the search. Among the items, "t3" matches a single tile.
        if (page == 4)
            w->lineEdit1->setText(u"t3"_s);
        tabs[page]->click();
        QCOMPARE(focusName(), u"search"_s);
        press(Qt::Key_Down);
        QCOMPARE(focusName(), lands);
    }

    void returnAndSpaceLaunchAsAClickDoes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("doubleClickMode");
        QTest::addColumn<bool>("minimise");
        QTest::newRow("return") << int(Qt::Key_Return) << false << false;
        QTest::newRow("enter") << int(Qt::Key_Enter) << false << false;
        QTest::newRow("space") << int(Qt::Key_Space) << false << false;
        QTest::newRow("return in double-click mode") << int(Qt::Key_Return) << true << false;
        QTest::newRow("return, then minimise") << int(Qt::Key_Return) << false << true;
    }
    void returnAndSpaceLaunchAsAClickDoes()
    {
        QFETCH(int, key);
        QFETCH(bool, doubleClickMode);
        QFETCH(bool, minimise);
        MyWindow* w = startWithGrid();
        QVERIFY(w);
        need::getSet = singleClickFlags(minimise);
        // Return must launch at once even when a mouse click would not.
        if (doubleClickMode)
            need::getSet = {false, true, true, false, false};
        press(Qt::Key_Down);
        press(Qt::Key_Right);
        press(key);
        // Comparing the whole list also catches a second launch, and t1 instead of t0 shows that
        // the focused tile is launched, not simply the first.
        QCOMPARE(f->shell.launched, QStringList(u"/opt/t1"_s));
        QCOMPARE(w->isMinimized(), minimise);
    }

    void aFailedLaunchIsShown()
    {
        QVERIFY(startWithGrid());
        f->shell.failLaunch = true;
        press(Qt::Key_Down);
        // Emptied just before the key, so the count of 1 below belongs to this launch.
        messagebox::shown().clear();
        press(Qt::Key_Return);
        QCOMPARE(messagebox::shown().size(), 1);
        QVERIFY(messagebox::shown().first().text.contains(u"/opt/t0"_s));
    }

    void theMenuKeyOpensTheTileMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("shift F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void theMenuKeyOpensTheTileMenu()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(startWithGrid());
        press(Qt::Key_Down);
        press(Qt::Key_Right);
        auto* tile = qobject_cast<myQLabel*>(focused());
        QVERIFY(tile);
        // Menu and position are read before the key, because the entry chosen deletes the item and
        // the tile may go with it. Afterwards the menu pointer is compared, not followed.
        QMenu* menu = tile->menu();
        const QPoint at = tile->mapToGlobal(tile->rect().center());
        // The choice has to be set up before the key, which opens the menu while press is still
        // running.
        popup::chooseNext(u"删除"_s);
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(popup::lastMenu(), menu);
        QCOMPARE(popup::lastPos(), at);
        QCOMPARE(storedNames(*f, 1).size(), 9);
        QVERIFY(!storedNames(*f, 1).contains(u"t1"_s));
    }

    void escapeInTheSearchBoxClearsIt()
    {
        MyWindow* w = startWithGrid();
        QVERIFY(w);
        w->lineEdit1->setText(u"t"_s);
        // The first Escape, pressed on a tile, just brings the focus back and keeps the text; the
        // second, pressed in the box, clears it.
        press(Qt::Key_Down);
        press(Qt::Key_Escape);
        QCOMPARE(focusName(), u"search"_s);
        QCOMPARE(w->lineEdit1->text(), u"t"_s);
        press(Qt::Key_Escape);
        QCOMPARE(w->lineEdit1->text(), QString());
        // Return there still searches nothing and turns no page.
        w->lineEdit1->setText(u"t"_s);
        press(Qt::Key_Return);
        QCOMPARE(w->stackedWidget->currentIndex(), 0);
        QCOMPARE(searchPane()->tileCount(), 0);
    }

    void typingOnATileGoesToTheSearchBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selected");
        QTest::newRow("a letter") << u"b"_s << int(Qt::NoModifier) << u"ab"_s << false;
        QTest::newRow("a capital") << u"B"_s << int(Qt::ShiftModifier) << u"aB"_s << false;
        // Ctrl+F adds no character: it selects the text already there, so that whatever is typed
        // next replaces it.
        QTest::newRow("ctrl F") << u"f"_s << int(Qt::ControlModifier) << u"a"_s << true;
    }
    void typingOnATileGoesToTheSearchBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, selected);
        MyWindow* w = startWithGrid();
        QVERIFY(w);
        w->lineEdit1->setText(u"a"_s);
        press(Qt::Key_Down);
        QCOMPARE(focusName(), u"tile t0"_s);
        QTest::keyClicks(focused(), typed, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(focusName(), u"search"_s);
        QCOMPARE(w->lineEdit1->text(), text);
        QCOMPARE(w->lineEdit1->hasSelectedText(), selected);
    }

    void returnAndSpaceOnAHeaderOpenAndClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void returnAndSpaceOnAHeaderOpenAndClose()
    {
        QFETCH(int, key);
        QVERIFY(startWithGrid(false));
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), u"header 不常用软件 {2}"_s);
        press(key);
        // Polled, as the pane may open after the key press has returned.
        QTRY_VERIFY(!categoryPane(1)->isHidden());
        QVERIFY(header(1)->pushButton_down->isChecked());
        // Down enters the pane just opened and Up returns to its header, so the same key then
        // closes it from there.
        press(Qt::Key_Down);
        QCOMPARE(focusName(), u"tile s0"_s);
        press(Qt::Key_Up);
        press(key);
        QTRY_VERIFY(categoryPane(1)->isHidden());
        QCOMPARE(focusName(), u"header 不常用软件 {2}"_s);
    }

    // A focused tile shows exactly what it shows under the pointer (border, ground, picture
    // and name in their places), and exactly what it showed before once the focus moves on.
    void theFocusedTileLooksHovered()
    {
        QVERIFY(startWithGrid());
        myQLabel* tile = categoryPane(0)->tiles().at(1);
        const QImage plain = tile->grab().toImage();
        // Imitates the pointer resting on the tile without moving a real one. It is reset before
        // the keys, so the later match can come from the focus alone.
        tile->setAttribute(Qt::WA_UnderMouse, true);
        const QImage hovered = tile->grab().toImage();
        tile->setAttribute(Qt::WA_UnderMouse, false);
        // If both pictures were equal, the comparisons below would pass without proving anything.
        QVERIFY(hovered != plain);

        press(Qt::Key_Down);
        press(Qt::Key_Right);
        QCOMPARE(focused(), tile);
        QCOMPARE(tile->grab().toImage(), hovered);
        press(Qt::Key_Right);
        QCOMPARE(tile->grab().toImage(), plain);
    }

    // Clicks never move the focus to a tile or a header title, and take it from a tile.
    void theMouseFocusesNothing()
    {
        MyWindow* w = startWithGrid();
        QVERIFY(w);
        need::getSet = {false, true, true, false, false}; // a click launches nothing
        QTest::mouseClick(categoryPane(0)->tiles().at(2), Qt::LeftButton);
        QCOMPARE(focusName(), u"search"_s);
        QTest::mouseClick(header(1)->pushButton_fl, Qt::LeftButton);
        QCOMPARE(focusName(), u"search"_s);
        QTest::mouseClick(w->pushButton_pan2, Qt::LeftButton);
        QCOMPARE(focusName(), u"search"_s);
        // Returns to the category page, which the click on the second tab had left, so that Down
        // finds t0 again.
        w->pushButton_pan1->click();
        press(Qt::Key_Down);
        QCOMPARE(focusName(), u"tile t0"_s);
        // A press without a release: the focus has to leave the tile as soon as the button goes
        // down.
        QTest::mousePress(categoryPane(0)->tiles().at(2), Qt::LeftButton);
        QCOMPARE(focusName(), u"search"_s);
    }
};

// Creates the QApplication and runs the private slots as tests. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
