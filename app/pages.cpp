#include "mywindow.h"

#include "core/runguarded.h"
#include "need.h"
#include "storage/mysqlite.h"
#include "widgets/line_next.h"

#include <QApplication>
#include <QScrollArea>

// The fixed pages and the search page with their panes, and the tabs and the search button that
// turn the pages.

void MyWindow::insert_order()
{
    // The fixed pages and the slots in one scan of the item table instead of one each: without
    // an index on cid every one of them reads the whole table.
    m_fixedRows = need::mysqlite->SelectNegativeContainers();
    // The three fixed pages, then the search page, which takes no drops.
    QVBoxLayout* layouts[] = {Layout_2, Layout_3, Layout_4, Layout_5};
    for (int i = 0; i <= need::SearchPane; ++i) {
        auto* pane = new line_next(m_widgets, layouts[i]->parentWidget());
        connect(pane, &line_next::launched, this, &MyWindow::afterOpen);
        need::arr_other[i] = pane;
        const bool search = i == need::SearchPane;
        pane->ID = search ? Cid::Search : Cid::fixedPage(i);
        const QList<Item> items = m_fixedRows.take(int(pane->ID));
        if (search) {
            pane->setAcceptDrops(false);
            // A search result stands for a tile of its category's pane too.
            connect(pane, &line_next::itemDeleted, this,
                    [](const Item& item) { need::removeFromCategory(item.cid, item.ID); });
        }
        connect(pane, &line_next::itemDeleted, this,
                [this, pane](const Item& item, int index) { rememberDeletion(pane, item, index); });
        for (const Item& item : items)
            pane->newico(item);
        layouts[i]->addWidget(pane);
    }
}

void MyWindow::mypanclick()
{
    // Each button and the page it shows, in the order of the tabs.
    const struct
    {
        QPushButton* button;
        Page page;
    } tabs[] = {{pushButton_pan1, Page::Categories},
                {pushButton_pan2, Page::FixedPage1},
                {pushButton_pan3, Page::FixedPage2},
                {pushButton_pan4, Page::FixedPage3},
                {pushButton_sceach, Page::Search}};
    for (const auto& [button, page] : tabs) {
        if (button != sender()) {
            button->setChecked(false);
            continue;
        }
        button->setChecked(true);
        // A tile of the page turned away would hand the focus down the Tab chain.
        if (stackedWidget->isAncestorOf(QApplication::focusWidget()))
            lineEdit1->setFocus(Qt::OtherFocusReason);
        if (page == Page::Search && !runGuarded([this] { showSearchResults(); }))
            return;
        stackedWidget->setCurrentIndex(pageIndex(page));
        fitPageToItsTiles();
    }
}

void MyWindow::showSearchResults()
{
    // Results of another search: where a deleted item's tile stood in the old ones is nowhere
    // in these.
    ++m_searchRound;
    line_next* pane = need::searchPane();
    pane->batch([&] {
        QList<Item> found;
        try {
            const QString text = lineEdit1->text();
            found = need::mysqlite->SceashLineNext(text);
            // After what the text finds as typed, the names it spells in pinyin. Those are
            // extra: a pinyin search that fails (out of memory, line.db's own errors) leaves
            // them out and the results of the text itself still show.
            if (need::pinyinSearch)
                runGuarded([&] { found += need::mysqlite->SceashLineNextPinyin(text); });
        } catch (...) {
            // As if the old results had been removed before the query failed.
            pane->deletenewico();
            throw;
        }
        pane->replaceTiles(found);
    });
    nameSearchResults(pane->tileCount());
}

void MyWindow::fitPageToItsTiles()
{
    // The page's scroll area gives its contents their new height from a layout request that
    // is handled only after the next frame has been painted. Painted before that, a pane of a
    // thousand tiles squeezes them all into the page's old height and paints every one of them
    // instead of the twenty in view. Handled now, the first frame shows the final layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (auto* area = stackedWidget->currentWidget()->findChild<QScrollArea*>()) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(area, &request);
    }
}
