#include "mywindow.h"

#include "need.h"
#include "widgets/line.h"

#include <QScrollArea>

// What the keys of the search box, the header titles and the tiles reach of the window.

void MyWindow::focusSearch(const QString& typed)
{
    lineEdit1->setFocus(Qt::ShortcutFocusReason);
    if (!typed.isEmpty()) {
        lineEdit1->deselect();
        lineEdit1->end(false);
        lineEdit1->insert(typed);
    }
}

void MyWindow::findInSearch()
{
    lineEdit1->setFocus(Qt::ShortcutFocusReason);
    lineEdit1->selectAll();
}

void MyWindow::clearSearch()
{
    lineEdit1->clear();
}

Page MyWindow::currentPage() const
{
    return pageAt(stackedWidget->currentIndex());
}

line_next* MyWindow::pagePane(Page page) const
{
    switch (page) {
    case Page::Categories:
        return nullptr;
    case Page::FixedPage1:
        return need::arr_other.value(0);
    case Page::FixedPage2:
        return need::arr_other.value(1);
    case Page::FixedPage3:
        return need::arr_other.value(2);
    case Page::Search:
        return need::searchPane();
    }
    return nullptr;
}

const QList<line*>& MyWindow::headerRows() const
{
    return need::arr_line;
}

line* MyWindow::headerRow(int index)
{
    if (index >= need::arr_line.size() && !m_unmade.isEmpty())
        makeRowsInView();
    if (index >= need::arr_line.size() && !m_unmade.isEmpty())
        makeAllRows(); // the view was not where the focus is
    return need::arr_line.value(index);
}

bool MyWindow::moreHeaderRows() const
{
    return !m_unmade.isEmpty();
}

void MyWindow::revealHeader(line* header)
{
    // Headers live on the category page.
    scrollArea->ensureWidgetVisible(header, 0, 0);
}
