/*
 * Moves the keyboard focus between the search box, the category headers and the tiles, and starts
 * a search when text is typed on a tile. The key functions take a key event from a tile, a header
 * or the search box and return true when they have used it; false leaves it to the caller. They
 * work on the shared lists and main window in need, and headers further down may have to be made
 * before they can take focus.
 */
#include "keynav.h"

#include "app/mywindow.h"
#include "app/need.h"
#include "line.h"
#include "line_next.h"
#include "myqlabel.h"

#include <QKeyEvent>
#include <QScrollArea>

namespace keynav {

namespace {

constexpr int Columns = line_next::Columns;

int headerIndex(const line* header)
{
    // The cast only matches the list's element type; the header is looked up by pointer and not
    // changed. A header outside the list gives -1.
    return int(need::arr_line.indexOf(const_cast<line*>(header)));
}

// The header below `index`, making the next row if it is not made yet.
line* headerAfter(int index)
{
    if (index + 1 >= need::arr_line.size() && need::myshow &&
        !need::myshow->unmadeCategories().isEmpty())
        need::myshow->makeRowsInView();
    if (index + 1 >= need::arr_line.size() && need::myshow &&
        !need::myshow->unmadeCategories().isEmpty())
        need::myshow->makeAllRows(); // the view was not where the focus is
    // Past the last category this is null, which focusHeader ignores, so the focus stays where it
    // was.
    return need::arr_line.value(index + 1);
}

bool isOpen(const line* header)
{
    // isHidden asks whether the pane itself was hidden, so an open pane still counts as open while
    // its page is not on screen.
    return header && header->pane && !header->pane->isHidden();
}

// Up from the first row of a pane, or from a header: the header above and what it shows.
void focusAbove(int headerAt)
{
    // For the first header this asks for index -1, and value answers null, which sends the focus
    // to the search box.
    line* above = need::arr_line.value(headerAt - 1);
    if (!above) {
        focusSearch(QString());
        return;
    }
    if (isOpen(above) && focusTile(above->pane, above->pane->tileCount() - 1))
        return;
    focusHeader(above);
}

bool printable(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

bool isMenuKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Menu ||
           (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

} // namespace

// Refuses an index outside the pane, so callers can pass index - 1 or the last index of an empty
// pane and use the result to choose a fallback.
bool focusTile(line_next* pane, int index)
{
    if (!pane || index < 0 || index >= pane->tileCount())
        return false;
    myQLabel* tile = pane->tileAt(index);
    if (!tile)
        return false;
    if (QScrollArea* area = pane->scrollArea())
        area->ensureWidgetVisible(tile, 0, 0);
    tile->setFocus(Qt::OtherFocusReason);
    return true;
}

void focusSearch(const QString& typed)
{
    if (!need::myshow)
        return;
    QLineEdit* box = need::myshow->lineEdit1;
    box->setFocus(Qt::ShortcutFocusReason);
    if (!typed.isEmpty()) {
        // Taking focus for a shortcut makes a line edit select its text. Without dropping that
        // selection and moving to the end, the typed character would replace the search instead of
        // extending it.
        box->deselect();
        box->end(false);
        box->insert(typed);
    }
}

void focusHeader(line* header)
{
    if (!header)
        return;
    // Headers live on the category page.
    if (need::myshow)
        need::myshow->scrollArea->ensureWidgetVisible(header, 0, 0);
    header->pushButton_fl->setFocus(Qt::OtherFocusReason);
}

bool focusFirstOfPage()
{
    MyWindow* w = need::myshow;
    if (!w)
        return false;
    const int page = w->stackedWidget->currentIndex();
    if (page == 0) {
        for (line* header : std::as_const(need::arr_line)) {
            // An open but empty pane has no tile to focus, so its header is taken instead and the
            // result is still true.
            if (isOpen(header))
                return focusTile(header->pane, 0) || (focusHeader(header), true);
        }
        if (need::arr_line.isEmpty())
            return false;
        focusHeader(need::arr_line.first());
        return true;
    }
    // Page 4 shows the search results under their own key; other pages are stored one below their
    // page number, so page 2 uses key 1.
    const int key = page == 4 ? need::SearchPane : page - 1;
    return focusTile(need::arr_other.value(key), 0);
}

bool tileKey(myQLabel* tile, QKeyEvent* event)
{
    line_next* pane = tile->next;
    const int index = pane ? pane->indexOfTile(tile) : -1;
    if (index < 0)
        return false;
    const int count = pane->tileCount();
    const int lastRow = (count - 1) / Columns;
    const int headerAt = pane->header ? headerIndex(pane->header) : -1;
    // Arrows on the numeric pad carry a keypad flag, which is removed so that they act like the
    // others.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Tested before the modifier check, which would otherwise turn Shift+F10 away.
    if (isMenuKey(event)) {
        tile->on_context_menu(tile->rect().center());
        return true;
    }
    if (mods != Qt::NoModifier) {
        if (event->matches(QKeySequence::Find)) {
            focusSearch(QString());
            need::myshow->lineEdit1->selectAll();
            return true;
        }
        if (mods == Qt::ShiftModifier && printable(event)) {
            focusSearch(event->text());
            return true;
        }
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        // At the first tile the move is refused, yet the key counts as used, so the focus does not
        // leave the pane.
        focusTile(pane, index - 1);
        return true;
    case Qt::Key_Right:
        focusTile(pane, index + 1);
        return true;
    case Qt::Key_Up:
        if (index >= Columns)
            focusTile(pane, index - Columns);
        else if (headerAt >= 0)
            focusHeader(pane->header);
        else
            focusSearch(QString());
        return true;
    case Qt::Key_Down:
        // A shorter last row is still reachable: with 6 columns and 14 tiles, Down from index 10
        // aims at 16 and lands on 13. From the last row the focus goes on to the next header, if
        // the pane has a header.
        if (index / Columns < lastRow)
            focusTile(pane, std::min(index + Columns, count - 1));
        else if (headerAt >= 0)
            focusHeader(headerAfter(headerAt));
        return true;
    case Qt::Key_Home:
        focusTile(pane, 0);
        return true;
    case Qt::Key_End:
        focusTile(pane, count - 1);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        QScrollArea* area = pane->scrollArea();
        const int rows = area ? std::max(1, area->viewport()->height() / myQLabel::Side) : 1;
        const int step = (event->key() == Qt::Key_PageUp ? -rows : rows) * Columns;
        // Paging up stops in the first row of the same column, paging down at the last tile. With
        // 6 columns, 14 tiles and 2 rows in view, index 10 goes up to 4 and down to 13.
        focusTile(pane,
                  std::clamp(index + step, index % Columns, std::max(index % Columns, count - 1)));
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        tile->launch();
        return true;
    case Qt::Key_Escape:
        focusSearch(QString());
        return true;
    default:
        break;
    }
    // Space has already launched the tile above, so it never begins a search.
    if (printable(event)) {
        focusSearch(event->text());
        return true;
    }
    return false;
}

bool headerKey(line* header, QKeyEvent* event)
{
    const int at = headerIndex(header);
    if (at < 0 || event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    if (isMenuKey(event)) {
        header->on_context_menu(header->rect().center());
        return true;
    }
    if (event->modifiers() != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Tab:
        // The Tab chain holds the made rows; the next one may not be made yet.
        if (at + 1 < need::arr_line.size() || !need::myshow ||
            need::myshow->unmadeCategories().isEmpty())
            return false;
        // Makes the missing row first and then focuses it, which Qt's own Tab handling could not
        // do. Once no category is left to make, Tab is passed on.
        focusHeader(headerAfter(at));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As a click on the title, which Space gives a focused button already.
        header->pushButton_fl->click();
        return true;
    case Qt::Key_Down:
        // Down enters an open pane at its first tile; a closed or empty one is skipped in favour
        // of the next header.
        if (!(isOpen(header) && focusTile(header->pane, 0)))
            focusHeader(headerAfter(at));
        return true;
    case Qt::Key_Up:
        focusAbove(at);
        return true;
    case Qt::Key_Escape:
        focusSearch(QString());
        return true;
    default:
        return false;
    }
}

bool searchKey(QKeyEvent* event)
{
    // Keys not handled here return false, so typing and cursor movement stay with the line edit.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Down:
        focusFirstOfPage();
        return true;
    case Qt::Key_Escape:
        need::myshow->lineEdit1->clear();
        return true;
    default:
        return false;
    }
}

} // namespace keynav
