/*
 * Turns one key press in the search box, on a header title or on a tile into a focus move or an
 * action of the focused widget. tileKey, headerKey and searchKey pick the move, which ends in
 * focusTile or focusHeader, or in the KeyNavigator when it leaves for the search box. No state is
 * kept between presses: positions are looked up anew in the pane and in the window's header rows.
 */
#include "keynav.h"

#include "keynavigator.h"
#include "line.h"
#include "line_next.h"
#include "myqlabel.h"

#include <QKeyEvent>
#include <QScrollArea>

namespace keynav {

namespace {

constexpr int Columns = line_next::Columns;

int headerIndex(KeyNavigator& window, const line* header)
{
    return int(window.headerRows().indexOf(const_cast<line*>(header)));
}

bool isOpen(const line* header)
{
    // isHidden() tells only of the pane's own hiding, so a pane counts as open even while its page
    // is not shown.
    return header && header->pane && !header->pane->isHidden();
}

// Up from the first row of a pane, or from a header: the header above and what it shows.
void focusAbove(KeyNavigator& window, int headerAt)
{
    line* above = window.headerRows().value(headerAt - 1);
    if (!above) {
        window.focusSearch(QString());
        return;
    }
    // An empty open pane gives index -1, which focusTile refuses, so the header takes the focus
    // instead.
    if (isOpen(above) && focusTile(above->pane, above->pane->tileCount() - 1))
        return;
    focusHeader(window, above);
}

bool printable(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Keys such as Backspace carry a control character as their text, which must not be typed into
    // the search box.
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

bool focusTile(line_next* pane, int index)
{
    if (!pane || index < 0 || index >= pane->tileCount())
        return false;
    // For an unread pane tileCount() is a count taken earlier. tileAt() reads the records, which
    // may be fewer by now, so the tile can still be null.
    myQLabel* tile = pane->tileAt(index);
    if (!tile)
        return false;
    if (QScrollArea* area = pane->scrollArea())
        area->ensureWidgetVisible(tile, 0, 0);
    tile->setFocus(Qt::OtherFocusReason);
    return true;
}

void focusHeader(KeyNavigator& window, line* header)
{
    if (!header)
        return;
    window.revealHeader(header);
    header->pushButton_fl->setFocus(Qt::OtherFocusReason);
}

bool focusFirstOfPage(KeyNavigator& window)
{
    const Page page = window.currentPage();
    if (page == Page::Categories) {
        const QList<line*>& headers = window.headerRows();
        for (line* header : headers) {
            // The comma makes this true for an empty open pane too, since its header has then been
            // given the focus.
            if (isOpen(header))
                return focusTile(header->pane, 0) || (focusHeader(window, header), true);
        }
        if (headers.isEmpty())
            return false;
        focusHeader(window, headers.first());
        return true;
    }
    return focusTile(window.pagePane(page), 0);
}

bool tileKey(KeyNavigator& window, myQLabel* tile, QKeyEvent* event)
{
    line_next* pane = tile->next;
    const int index = pane ? pane->indexOfTile(tile) : -1;
    if (index < 0)
        return false;
    const int count = pane->tileCount();
    const int lastRow = (count - 1) / Columns;
    const int headerAt = pane->header ? headerIndex(window, pane->header) : -1;
    // Number pad keys carry KeypadModifier; left in, it would have the pad's arrows turned away as
    // modified keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Asked before the modifier test, which would turn Shift+F10 away.
    if (isMenuKey(event)) {
        tile->on_context_menu(tile->rect().center());
        return true;
    }
    if (mods != Qt::NoModifier) {
        if (event->matches(QKeySequence::Find)) {
            window.findInSearch();
            return true;
        }
        if (mods == Qt::ShiftModifier && printable(event)) {
            window.focusSearch(event->text());
            return true;
        }
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        focusTile(pane, index - 1);
        return true;
    case Qt::Key_Right:
        focusTile(pane, index + 1);
        return true;
    case Qt::Key_Up:
        if (index >= Columns)
            focusTile(pane, index - Columns);
        else if (headerAt >= 0)
            focusHeader(window, pane->header);
        else
            window.focusSearch(QString());
        return true;
    case Qt::Key_Down:
        // A short last row is entered at its last tile: with 4 columns and 10 tiles, Down from 7
        // gives min(11, 9) = 9. From the last row the next header follows; past the last one the
        // focus stays.
        if (index / Columns < lastRow)
            focusTile(pane, std::min(index + Columns, count - 1));
        else if (headerAt >= 0)
            focusHeader(window, window.headerRow(headerAt + 1));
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
        // Up stops in the first row of the same column, Down at the last tile. With 4 columns, 10
        // tiles and 3 rows in view, index 5 gives -7, held to 1, or 17, held to 9.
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
        window.focusSearch(QString());
        return true;
    default:
        break;
    }
    // Space never gets here: unmodified it has launched the tile above.
    if (printable(event)) {
        window.focusSearch(event->text());
        return true;
    }
    return false;
}

bool headerKey(KeyNavigator& window, line* header, QKeyEvent* event)
{
    const int at = headerIndex(window, header);
    // Shift passes here so that Shift+F10 can reach the menu test below.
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
        if (at + 1 < window.headerRows().size() || !window.moreHeaderRows())
            return false;
        focusHeader(window, window.headerRow(at + 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As a click on the title, which Space gives a focused button already.
        header->pushButton_fl->click();
        return true;
    case Qt::Key_Down:
        // A closed or empty pane is skipped. After the last category headerRow() gives null, which
        // focusHeader ignores: the key is used and the focus stays.
        if (!(isOpen(header) && focusTile(header->pane, 0)))
            focusHeader(window, window.headerRow(at + 1));
        return true;
    case Qt::Key_Up:
        focusAbove(window, at);
        return true;
    case Qt::Key_Escape:
        window.focusSearch(QString());
        return true;
    default:
        return false;
    }
}

bool searchKey(KeyNavigator& window, QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Down:
        // The result is ignored: Down counts as used even when the page has nothing to focus.
        focusFirstOfPage(window);
        return true;
    case Qt::Key_Escape:
        window.clearSearch();
        return true;
    default:
        return false;
    }
}

} // namespace keynav
