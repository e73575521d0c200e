// Tests widgets/titlebutton.cpp and app/categorypage.cpp: category names of any length. The
// category page scrolls only up and down, a title too long for its row is cut short before its
// count, which always shows whole, and neither the keys nor a restart bring the page's
// sideways scrolling back.
#include "panehelpers.h"
#include "widgets/titlebutton.h"
#include "widgets/widgetcontext.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QToolTip>

using namespace panes;
using namespace Qt::StringLiterals;

namespace {

const QString cjk37 = QString(37, QChar(0x957f)); // 长 … 长

TitleButton* titleButton(line* row)
{
    return qobject_cast<TitleButton*>(row->pushButton_fl);
}

// What a screen reader reads for `widget`.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// What the tooltip shows when the pointer rests on `widget`; empty when none shows.
QString toolTipShown(QWidget* widget)
{
    QToolTip::hideText();
    const QPoint at = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    if (!QToolTip::isVisible())
        return {};
    return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
}

// Why `shown`, the painted title of `name` with `count` (" {6}"), is wrong; empty when it is
// right: the whole title, or when `tooLong` a start of the name, an ellipsis and the whole count.
QString shownFault(const QString& shown, const QString& name, const QString& count, bool tooLong)
{
    if (!tooLong)
        return shown == name + count ? QString() : u"cut although it fits: "_s + shown;
    if (!shown.endsWith(count))
        return u"count not whole: "_s + shown;
    QString head = shown.chopped(count.size());
    if (head.endsWith(u"…"_s))
        head.chop(1);
    else if (head.endsWith(u"..."_s)) // a font without the ellipsis character
        head.chop(3);
    else
        return u"no ellipsis: "_s + shown;
    if (head.isEmpty() || head.size() >= name.size() || !name.startsWith(head))
        return u"not a start of the name: "_s + shown;
    return {};
}

// The category page is as wide as its view, and no header, tile or scroll bar reaches past it.
void checkPageFitsView(MyWindow* w)
{
    QScrollArea* area = w->scrollArea;
    QWidget* view = area->viewport();
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
    QCOMPARE(area->widget()->x(), 0);
    QCOMPARE(area->widget()->width(), view->width());
    QVERIFY(w->rect().contains(QRect(area->mapTo(w, QPoint()), area->size())));
    if (area->verticalScrollBar()->isVisible()) {
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY(w->rect().contains(QRect(bar->mapTo(w, QPoint()), bar->size())));
    }
    for (line* row : std::as_const(need::arr_line)) {
        QWidget* title = row->pushButton_fl;
        const QRect at(title->mapTo(view, QPoint()), title->size());
        QVERIFY2(at.left() >= 0 && at.right() < view->width(),
                 qPrintable(row->title() + u" at x %1 to %2 in a view %3 wide"_s.arg(at.left())
                                               .arg(at.right())
                                               .arg(view->width())));
        if (row->pane->isHidden())
            continue;
        // Four tiles want 288 pixels; a view narrowed by its vertical scroll bar has a few
        // less, which the grid takes from its columns alike: a pixel or two of each tile.
        const QList<myQLabel*> tiles = row->pane->tiles();
        for (myQLabel* tile : tiles) {
            const QRect cell(tile->mapTo(view, QPoint()), tile->size());
            const int shown = qMin(cell.right(), view->width() - 1) - cell.left() + 1;
            QVERIFY2(
                cell.left() >= 0 && shown >= tile->width() * 9 / 10,
                qPrintable(tile->text() + u" at x %1 to %2 in a view %3 wide"_s.arg(cell.left())
                                              .arg(cell.right())
                                              .arg(view->width())));
        }
    }
}

// Every header but `except` shows its whole title.
void checkOtherTitlesWhole(const line* except)
{
    for (line* row : std::as_const(need::arr_line)) {
        if (row != except)
            QCOMPARE(titleButton(row)->shownText(), row->title());
    }
}

} // namespace

class TestLongNames : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // The first category holds `items` tiles and is open; the window is shown and active.
    MyWindow* startWithOpenCategory(int items)
    {
        for (int i = 0; i < items; ++i)
            addItem(*f, u"t%1"_s.arg(i), 1, u"/opt/t%1"_s.arg(i));
        return showWithOpenCategory(f->startShown());
    }
    MyWindow* showWithOpenCategory(MyWindow* w)
    {
        if (!w)
            return nullptr;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowExposed(w) || !QTest::qWaitForWindowActive(w))
            return nullptr;
        clickMarker(0);
        QApplication::processEvents();
        return w;
    }
    void rename(MyWindow* w, line* row, const QString& name)
    {
        chooseFromContextMenu(row, u"栏目改名"_s);
        QVERIFY(w->child_window->isVisible());
        w->child_window->Edit_modif->setText(name);
        QTest::mouseClick(w->child_window->Button_confirm, Qt::LeftButton);
        QVERIFY(!w->child_window->isVisible());
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    // "fill" grows the name with its own characters, then with "i", for as long as the whole
    // title fits its button; "overfill" adds one "i" more.
    void titleFitsItsRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("short name") << u"常用软件"_s << QString() << false;
        QTest::newRow("16 CJK characters") << QString(16, QChar(0x957f)) << QString() << false;
        QTest::newRow("as long as fits, to a narrow letter")
            << QString(16, QChar(0x957f)) << u"fill"_s << false;
        QTest::newRow("one narrow letter more than fits")
            << QString(16, QChar(0x957f)) << u"overfill"_s << true;
        QTest::newRow("37 CJK characters") << cjk37 << QString() << true;
        QTest::newRow("long Latin without spaces")
            << u"Abcdefghijklmnopqrstuvwxyz"_s.repeated(3) << QString() << true;
        QTest::newRow("mixed scripts and blanks")
            << u"项目 Project 资料汇总 Summary 报告模板 ReportTemplate 最终版"_s << QString()
            << true;
        QTest::newRow("ampersands")
            << u"R&D 研发部 & Q&A 常见问题解答汇总与技术支持文档"_s << QString() << true;
    }
    void titleFitsItsRow()
    {
        QFETCH(QString, name);
        QFETCH(QString, fill);
        QFETCH(bool, tooLong);
        MyWindow* w = startWithOpenCategory(6);
        QVERIFY(w);
        const QString count = u" {6}"_s;
        TitleButton* button = titleButton(header(0));
        QVERIFY(button);
        if (!fill.isEmpty()) {
            const QFontMetrics metrics = button->fontMetrics();
            const auto fits = [&](const QString& more) {
                return metrics.horizontalAdvance(name + more + count) <= button->width();
            };
            while (fits(name.right(1)))
                name += name.right(1);
            while (fits(u"i"_s))
                name += u"i"_s;
            if (fill == u"overfill"_s)
                name += u"i"_s;
        }

        // Renamed as the user would, and then read back from line.db by a restart.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0) {
                rename(w, header(0), name);
                if (QTest::currentTestFailed())
                    return;
            } else {
                w = showWithOpenCategory(f->restart());
                QVERIFY(w);
            }
            const QString title = name + count;
            button = titleButton(header(0));
            QCOMPARE(header(0)->title(), title);
            QCOMPARE(button->text(), QString(title).replace(u"&"_s, u"&&"_s));
            const QString shown = button->shownText();
            const QString fault = shownFault(shown, name, count, tooLong);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QVERIFY(button->fontMetrics().horizontalAdvance(shown) <= button->width());
            // A long title takes the place across the row a short one has, and leaves the marker
            // its own. (Its height follows the script, as any button's does.)
            QCOMPARE(button->x(), header(1)->pushButton_fl->x());
            QCOMPARE(button->width(), header(1)->pushButton_fl->width());
            QCOMPARE(header(0)->pushButton_down->geometry(),
                     header(1)->pushButton_down->geometry());
            // A screen reader reads the whole name, with the count and the open state.
            QCOMPARE(accessibleName(button), name + u"，6 项，已展开"_s);
            QCOMPARE(toolTipShown(button), tooLong ? title : QString());
            checkPageFitsView(w);
            if (QTest::currentTestFailed())
                return;
            checkOtherTitlesWhole(header(0));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The count is the part that changes; it shows whole after every change, and the name gives
    // up the room a longer count needs.
    void countStaysWholeWhenItChanges()
    {
        MyWindow* w = startWithOpenCategory(9);
        QVERIFY(w);
        rename(w, header(0), cjk37);
        if (QTest::currentTestFailed())
            return;
        TitleButton* button = titleButton(header(0));
        const QString before = button->shownText();
        QVERIFY(before.endsWith(u" {9}"_s));

        QVERIFY(dropTextAcceptedOnDrop(header(0), fileUrl(f->pathOfNewFile(u"ten.txt"_s))));
        QCOMPARE(header(0)->title(), cjk37 + u" {10}"_s);
        const QString after = button->shownText();
        QVERIFY2(shownFault(after, cjk37, u" {10}"_s, true).isEmpty(), qPrintable(after));
        QVERIFY(button->fontMetrics().horizontalAdvance(after) <= button->width());
        QVERIFY(after.size() <= before.size());
        checkPageFitsView(w);
    }

    // The header alone, made wider and narrower: it shortens the title to the width it has now.
    void titleFollowsTheRowsWidth()
    {
        WidgetContext context;
        line row(context);
        row.setTitle(cjk37 + u" {12}"_s);
        row.resize(200, 30);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        auto* button = titleButton(&row);
        QStringList shownAt;
        for (int width : {200, 120, 400, 1000}) {
            row.resize(width, 30);
            QTRY_COMPARE(row.width(), width);
            QTRY_VERIFY(button->geometry().right() < width);
            QTRY_VERIFY(button->width() > width - 60);
            const QString shown = button->shownText();
            shownAt.append(shown);
            QVERIFY(button->fontMetrics().horizontalAdvance(shown) <= button->width());
            if (width < 1000) {
                QVERIFY2(shownFault(shown, cjk37, u" {12}"_s, true).isEmpty(), qPrintable(shown));
            }
        }
        QVERIFY(shownAt.at(1).size() < shownAt.at(0).size());
        QVERIFY(shownAt.at(2).size() > shownAt.at(0).size());
        QCOMPARE(shownAt.at(3), cjk37 + u" {12}"_s);
        QCOMPARE(row.title(), cjk37 + u" {12}"_s);
    }

    // The keys scroll a focused header or tile into view, up and down only: the page never
    // moves sideways, and the other headers keep their whole titles.
    void keysNeverScrollSideways_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("lands");
        using K = QList<int>;
        QTest::newRow("tab to the long header") << K{Qt::Key_Tab} << u"header 0"_s;
        QTest::newRow("tab on to the next header") << K{Qt::Key_Tab, Qt::Key_Tab} << u"header 1"_s;
        QTest::newRow("to the 4th tile")
            << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << u"tile t3"_s;
        QTest::newRow("end, the last tile") << K{Qt::Key_Down, Qt::Key_End} << u"tile t11"_s;
        QTest::newRow("down past the tiles to the next header")
            << K{Qt::Key_Down, Qt::Key_End, Qt::Key_Down} << u"header 1"_s;
    }
    void keysNeverScrollSideways()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, lands);
        f->db().updateTableLine(1, cjk37);
        MyWindow* w = startWithOpenCategory(12);
        QVERIFY(w);
        w->lineEdit1->setFocus();
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        QWidget* focused = QApplication::focusWidget();
        if (lands.startsWith(u"header "_s)) {
            QCOMPARE(focused, header(lands.mid(7).toInt())->pushButton_fl);
        } else {
            auto* tile = qobject_cast<myQLabel*>(focused);
            QVERIFY(tile);
            QCOMPARE(u"tile "_s + tile->text(), lands);
        }
        checkPageFitsView(w);
        if (QTest::currentTestFailed())
            return;
        checkOtherTitlesWhole(header(0));
        QVERIFY(titleButton(header(0))->shownText().endsWith(u" {12}"_s));
    }
};

QTEST_MAIN(TestLongNames)
#include "tst_longnames.moc"
