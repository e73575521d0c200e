#include "mywindow.h"

#include "need.h"
#include "storage/mysqlite.h"
#include "widgets/line.h"
#include "widgets/line_next.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>

// The category page: a header row and its pane per category, made from the top as they come
// into view, and what the window does when a header is opened or its category deleted.

void MyWindow::insertLine()
{
    // The rows are made from the top as they come into view; the rest wait as records. A
    // category's items wait in the database until its pane is opened: its header needs only
    // their number, which one grouped count of the item table gives for every category.
    const QList<Category> categories = need::mysqlite->SelectTableLine();
    const QHash<int, int> counts = need::mysqlite->countsByCid();
    for (const Category& category : categories)
        m_unmade.append({category.ID, category.name, counts.value(int(category.ID))});
    // The page is as wide as its view, whatever a row would like: the scroll area would widen
    // it to its widest row and then scroll it sideways, even with no horizontal scroll bar (a
    // focused header or tile is scrolled into view).
    scrollAreaWidgetContents->setSizePolicy(
        QSizePolicy::Ignored, scrollAreaWidgetContents->sizePolicy().verticalPolicy());
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MyWindow::makeRowsInView);
    connect(scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &MyWindow::makeRowsInView);
    makeRowsInView();
}

void MyWindow::makeRowsInView()
{
    if (m_unmade.isEmpty())
        return;
    // Half a screen ahead: a step of the wheel or of the scroll bar finds its rows made. Until
    // the window is shown the view has no height of its own: the window's, taller than the
    // view, stands in for the view and what is ahead of it.
    const int screen = scrollArea->viewport()->height();
    const int wanted = scrollArea->verticalScrollBar()->value() +
                       (scrollArea->isVisible() ? screen + screen / 2 : height());
    int filled = 0;
    for (const line* header : std::as_const(need::arr_line)) {
        filled += header->sizeHint().height();
        if (header->pane && !header->pane->isHidden())
            filled += header->pane->sizeHint().height();
    }
    while (!m_unmade.isEmpty() && filled < wanted) {
        const CategoryRecord next = m_unmade.takeFirst();
        filled +=
            makeRow(next.ID, headerTitle(next.name, next.count), next.count)->sizeHint().height();
    }
    fitUnmadeSpace();
}

void MyWindow::makeAllRows()
{
    while (!m_unmade.isEmpty()) {
        const CategoryRecord next = m_unmade.takeFirst();
        makeRow(next.ID, headerTitle(next.name, next.count), next.count);
    }
    fitUnmadeSpace();
}

void MyWindow::makeRowsThrough(int index)
{
    while (need::arr_line.size() <= index && !m_unmade.isEmpty()) {
        const CategoryRecord next = m_unmade.takeFirst();
        // Shown now rather than by the layout's queued show: the key that asked for the row
        // scrolls to it at once, and a hidden row has no place in the layout.
        makeRow(next.ID, headerTitle(next.name, next.count), next.count)->show();
    }
    fitUnmadeSpace();
}

void MyWindow::unmadeItemRemoved(qint64 cid)
{
    for (CategoryRecord& category : m_unmade) {
        if (category.ID == cid && category.count > 0) {
            --category.count;
            return;
        }
    }
}

void MyWindow::unmadeItemRestored(qint64 cid)
{
    for (CategoryRecord& category : m_unmade) {
        if (category.ID == cid) {
            ++category.count;
            return;
        }
    }
}

int MyWindow::rowInsertIndex() const
{
    // Above the place kept for the rows still unmade, which stays last.
    return verticalLayout_2->count() - (m_unmadeSpace ? 1 : 0);
}

void MyWindow::fitUnmadeSpace()
{
    const int height = int(m_unmade.size()) * m_rowHeight;
    if (!m_unmadeSpace && height > 0) {
        m_unmadeSpace = new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout_2->addItem(m_unmadeSpace);
    } else if (m_unmadeSpace && height == 0) {
        verticalLayout_2->removeItem(m_unmadeSpace);
        delete m_unmadeSpace;
        m_unmadeSpace = nullptr;
    } else if (m_unmadeSpace && m_unmadeSpace->sizeHint().height() != height) {
        m_unmadeSpace->changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout_2->invalidate();
    }
}

line* MyWindow::insertCategory(qint64 ID, const QString& name, int count)
{
    if (!m_unmade.isEmpty()) {
        // Below rows not made yet: it waits with them, as the last.
        m_unmade.append({ID, name, count});
        fitUnmadeSpace();
        return nullptr;
    }
    return makeRow(ID, headerTitle(name, count), count);
}

line* MyWindow::makeRow(qint64 ID, const QString& title, int count, qsizetype at)
{
    if (at < 0 || at > need::arr_line.size())
        at = need::arr_line.size();
    const int layoutAt = at < need::arr_line.size()
                             ? verticalLayout_2->indexOf(need::arr_line.at(at))
                             : rowInsertIndex();
    auto* header = new line(m_widgets, verticalLayout_2->parentWidget());
    connect(header, &line::chose, this,
            [this, header](qint64 ID) { closeOtherCategories(header, ID); });
    connect(header, &line::categoryDeleted, this, [this, header](const Category& category) {
        removeCategory(header);
        rememberDeletion(category);
    });
    need::arr_line.insert(at, header);
    header->ID = ID;
    header->setTitle(title);
    verticalLayout_2->insertWidget(layoutAt, header);
    line_next* pane = insertLine_next(ID, count, header);
    header->pane = pane;
    pane->header = header;
    if (m_rowHeight == 0)
        m_rowHeight = header->sizeHint().height();
    // The title joins the Tab chain after the row above it; what followed that one follows it.
    QWidget::setTabOrder(at > 0 ? static_cast<QWidget*>(need::arr_line.at(at - 1)->pushButton_fl)
                                : lineEdit1,
                         header->pushButton_fl);
    return header;
}

line_next* MyWindow::insertLine_next(qint64 ID, int count, line* above)
{
    auto* pane = new line_next(m_widgets, verticalLayout_2->parentWidget());
    connect(pane, &line_next::launched, this, &MyWindow::afterOpen);
    connect(pane, &line_next::itemDeleted, this,
            [this, pane](const Item& item, int index) { rememberDeletion(pane, item, index); });
    const qsizetype at = above ? need::arr_line.indexOf(above) : -1;
    if (at >= 0 && at <= need::arr_next.size())
        need::arr_next.insert(at, pane);
    else
        need::arr_next.append(pane);
    pane->ID = ID;
    pane->hide();
    pane->setUnread(count);
    verticalLayout_2->insertWidget(above ? verticalLayout_2->indexOf(above) + 1 : rowInsertIndex(),
                                   pane);
    return pane;
}

void MyWindow::closeOtherCategories(line* chosen, qint64 ID)
{
    for (line* header : std::as_const(need::arr_line)) {
        if (header != chosen)
            header->pushButton_down->setChecked(false);
    }
    need::showandhide(ID);
}

void MyWindow::removeCategory(line* header)
{
    // Detached now, destroyed later: this runs inside the header's own menu handler.
    header->setParent(nullptr);
    header->deleteLater();
    need::arr_line.removeOne(header);
    if (line_next* pane = header->pane) {
        pane->setParent(nullptr);
        pane->deleteLater();
        need::arr_next.removeOne(pane);
    }
}

void MyWindow::restoreCategory(const Category& category)
{
    // Back in its place in table order, the order of the page: before the first category with
    // a greater ID. Its row was made when it was deleted, and so were all the rows above it: the
    // rows not made yet all come after it. It was empty then, and comes back closed.
    qsizetype at = 0;
    while (at < need::arr_line.size() && need::arr_line.at(at)->ID < category.ID)
        ++at;
    makeRow(category.ID, headerTitle(category.name, 0), 0, at);
}
