#include "mywindow.h"

#include "need.h"
#include "widgets/line.h"

#include <QScrollArea>
#include <QShortcut>

// The keys: the Tab chain, Ctrl+F, and what the keys of the search box, the header titles and
// the tiles reach of the window (its KeyNavigator).

void MyWindow::setUpKeyboard()
{
    // The Tab chain is the search box, then the header titles in page order (each row joins it
    // when made). The other buttons are the mouse's: taking the focus on a click, they would
    // take it from the search box, and their looks show no focus.
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->objectName() != QLatin1String("pushButton_fl"))
            button->setFocusPolicy(Qt::NoFocus);
    }
    // A page's scroll area would take the focus from a click on a tile, and hand it to the next
    // header title, shown focused, when its page is turned away.
    const QList<QScrollArea*> areas = findChildren<QScrollArea*>();
    for (QScrollArea* area : areas)
        area->setFocusPolicy(Qt::NoFocus);
    lineEdit1->installEventFilter(this);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &MyWindow::findInSearch);
}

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
    // Only down to the row asked for: the view that scrolls to it then makes the rows around
    // it, as any scroll does. A key press never makes the thousand rows of a long catalogue.
    if (index >= need::arr_line.size() && !m_unmade.isEmpty())
        makeRowsThrough(index);
    return need::arr_line.value(index);
}

bool MyWindow::moreHeaderRows() const
{
    return !m_unmade.isEmpty();
}

void MyWindow::revealHeader(line* header)
{
    // Headers live on the category page. A row the key has just made has no place of its own
    // until the page is laid out, which would otherwise wait for the next frame: the view
    // would scroll to where the row is not.
    fitPageToItsTiles();
    scrollArea->ensureWidgetVisible(header, 0, 0);
}
