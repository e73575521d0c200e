#include "line_next.h"

#include "droppath.h"
#include "line.h"
#include "myqlabel.h"
#include "pendingtile.h"
#include "storage/mysqlite.h"
#include "widgetcontext.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <utility>

line_next::line_next(const WidgetContext& context, QWidget* host) : m_context(&context)
{
    // See line::line: adopted by its host before the form and the style sheet exist.
    if (host)
        setParent(host);
    setAcceptDrops(true);
    setupUi(this);
}

void line_next::setUnread(int count)
{
    deletenewico();
    m_unread = count;
}

void line_next::load()
{
    if (!m_unread)
        return;
    // Read in the order the pane's own query gives, which is the order its tiles would have had
    // if they had been read at start-up: items dropped since then were written after them.
    QList<Item> read = m_context->database->SelectTableLineNext(int(ID));
    // An item dropped since was written before it was added: the read has it already, under
    // its ID. One given only to the pane follows the read.
    QSet<qint64> stored;
    for (const Item& item : std::as_const(read))
        stored.insert(item.ID);
    for (const Item& item : std::as_const(m_added)) {
        if (!stored.contains(item.ID))
            read.append(item);
    }
    m_added.clear();
    m_unread.reset();
    m_items = read;
    m_tiles = QList<myQLabel*>(read.size(), nullptr);
    fitRows();
    fillView();
    // The count in the header was taken at start-up; another writer may have changed line.db
    // since, and the title follows what the pane shows.
    refreshpanetitle();
}

int line_next::tileCount() const
{
    return m_unread ? *m_unread : int(m_items.size());
}

QList<Item> line_next::records()
{
    load();
    return m_items;
}

QList<myQLabel*> line_next::tiles()
{
    load();
    makeRows(0, m_rows - 1);
    return m_tiles;
}

myQLabel* line_next::tileAt(int index)
{
    load();
    if (index < 0 || index >= m_items.size())
        return nullptr;
    makeRows(index / Columns, index / Columns);
    return m_tiles.at(index);
}

int line_next::indexOfTile(const myQLabel* tile) const
{
    return int(m_tiles.indexOf(const_cast<myQLabel*>(tile)));
}

QList<myQLabel*> line_next::madeTiles() const
{
    QList<myQLabel*> result;
    for (myQLabel* tile : m_tiles) {
        if (tile)
            result.append(tile);
    }
    return result;
}

QScrollArea* line_next::scrollArea()
{
    if (!m_areaFound) {
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                m_areaFound = true;
                m_area = area;
                break;
            }
        }
    }
    return m_area;
}

void line_next::fitRows()
{
    // A row without its tiles keeps their height: the grid, the pane and the page's scroll
    // range are what they would be with every tile made. Rows past the records keep none.
    const int rows = int((m_items.size() + Columns - 1) / Columns);
    for (int row = std::min(rows, m_rows); row < std::max(rows, m_rows); ++row)
        gridLayout->setRowMinimumHeight(row, row < rows ? myQLabel::Side : 0);
    m_rows = rows;
    // The records' number changed, or their order: the pending tiles follow them.
    placePending();
}

void line_next::placePending()
{
    m_placeScheduled = false;
    // A pane whose records are not read yet is closed: its pending tiles wait at the start
    // and move behind the records when they are read. Only the tiles whose cell changed move:
    // while a drop of many is stored, each stored item takes the cell its pending tile left,
    // and the others stay where they are.
    bool moved = false;
    for (qsizetype i = 0; i < m_pending.size(); ++i)
        moved = placePendingAt(i) || moved;
    if (moved && centralwidget_line_next->isVisible())
        gridLayout->activate();
}

bool line_next::placePendingAt(qsizetype index)
{
    PendingTile* tile = m_pending.at(index);
    const qsizetype cell = (m_unread ? 0 : m_items.size()) + index;
    const auto placed = m_pendingCells.constFind(tile);
    if (placed != m_pendingCells.cend() && *placed == cell)
        return false;
    if (placed != m_pendingCells.cend())
        gridLayout->removeWidget(tile);
    gridLayout->addWidget(tile, int(cell / Columns), int(cell % Columns), 1, 1);
    m_pendingCells.insert(tile, cell);
    return true;
}

PendingTile* line_next::addPending(const QString& text)
{
    // Showing a tile in a shown pane lays the whole grid out there and then, every tile of it:
    // for a drop of hundreds of files on an open category of a thousand tiles, the square of
    // their number. The tiles of one drop are shown together instead, in the next turn of the
    // event loop (before the frame that paints them), with the grid laid out once. Asked for
    // first, so that it comes before the show Qt itself queues for a widget added to a shown
    // layout.
    const bool shown = centralwidget_line_next->isVisible();
    if (shown && m_toShow.isEmpty())
        QMetaObject::invokeMethod(this, &line_next::showPending, Qt::QueuedConnection);
    auto* tile = new PendingTile(text, this);
    m_pending.append(tile);
    // The tiles pending before it keep their cells, so only the new one is placed: a drop of
    // hundreds of files would otherwise move every earlier one again for each.
    placePendingAt(m_pending.size() - 1);
    if (shown)
        m_toShow.append(tile);
    else
        tile->show(); // with the pane, when it opens
    return tile;
}

void line_next::showPending()
{
    const QList<QPointer<PendingTile>> tiles = std::exchange(m_toShow, {});
    gridLayout->setEnabled(false);
    for (const QPointer<PendingTile>& tile : tiles) {
        if (tile && m_pending.contains(tile.data()))
            tile->show();
    }
    gridLayout->setEnabled(true);
    gridLayout->activate();
}

void line_next::endPending(PendingTile* tile)
{
    if (!m_pending.removeOne(tile))
        return;
    m_pendingCells.remove(tile);
    gridLayout->removeWidget(tile);
    tile->hide();
    tile->deleteLater();
    // The tiles after it close up in the next turn of the event loop, unless the stored item
    // that took its cell has put them back where they were by then (fitRows).
    if (!m_placeScheduled && !m_pending.isEmpty()) {
        m_placeScheduled = true;
        QMetaObject::invokeMethod(this, &line_next::placePending, Qt::QueuedConnection);
    }
}

DropView line_next::dropView(const std::function<void(const Item&)>& stored)
{
    DropView view;
    view.owner = this;
    view.show = [this, stored](const Item& item) {
        newico(item);
        if (stored)
            stored(item);
    };
    view.pend = [this](const QString& text) -> std::function<void()> {
        QPointer<line_next> pane(this);
        QPointer<PendingTile> tile(addPending(text));
        return [pane, tile] {
            if (pane && tile)
                pane->endPending(tile);
        };
    };
    return view;
}

void line_next::fillView()
{
    if (m_items.isEmpty() || !isVisible())
        return;
    QScrollArea* area = scrollArea();
    if (!area || !area->isAncestorOf(this)) {
        makeRows(0, m_rows - 1);
        return;
    }
    // The view in the pane's coordinates, and half a screen above and below it, so that a step
    // of the wheel finds its tiles made (a page step makes the rest of its page). Until the
    // pane's first layout its place is not final; the layout moves or resizes it, which brings
    // us back here.
    QWidget* view = area->viewport();
    const int top = mapFrom(view, QPoint(0, 0)).y();
    const int gridTop = centralwidget_line_next->y() + gridLayout->contentsMargins().top();
    const int margin = view->height() / 2;
    const int first = (top - margin - gridTop) / myQLabel::Side;
    const int last = (top + view->height() + margin - gridTop) / myQLabel::Side;
    // The first row always: it sets the columns' widths as a full row of tiles does.
    makeRows(0, 0);
    makeRows(std::max(first, 0), std::min(last, m_rows - 1));
}

void line_next::makeRows(int first, int last)
{
    QList<myQLabel*> made;
    const qsizetype end = std::min<qsizetype>(m_items.size(), qsizetype(last + 1) * Columns);
    for (qsizetype i = qsizetype(first) * Columns; i < end; ++i) {
        if (m_tiles.at(i))
            continue;
        auto* tile = new myQLabel(this);
        tile->setItem(m_items.at(i));
        gridLayout->addWidget(tile, int(i / Columns), int(i % Columns), 1, 1);
        m_tiles[i] = tile;
        made.append(tile);
    }
    if (made.isEmpty() || !centralwidget_line_next->isVisible())
        return; // a hidden grid shows its new tiles when it is shown
    // Placed before they are shown, so that no frame paints them at the grid's corner; a tile
    // added to a shown grid would otherwise wait for the event loop to be shown at all.
    gridLayout->activate();
    for (myQLabel* tile : std::as_const(made))
        tile->show();
}

void line_next::repack(int from)
{
    for (qsizetype i = from; i < m_tiles.size(); ++i) {
        if (myQLabel* tile = m_tiles.at(i)) {
            gridLayout->removeWidget(tile);
            gridLayout->addWidget(tile, int(i / Columns), int(i % Columns), 1, 1);
        }
    }
}

void line_next::newico(const Item& item)
{
    if (m_unread) {
        // Kept until the records are read, and counted.
        m_added.append(item);
        ++*m_unread;
        return;
    }
    m_items.append(item);
    m_tiles.append(nullptr);
    fitRows();
    fillView();
}

void line_next::eraseAt(qsizetype index)
{
    if (myQLabel* tile = m_tiles.at(index)) {
        tile->deleteLater();
        tile->setParent(nullptr);
    }
    m_items.removeAt(index);
    m_tiles.removeAt(index);
}

void line_next::refrechnewico()
{
    repack(0);
    fitRows();
    fillView();
    refreshpanetitle();
}

bool line_next::deletenewicofromid(qint64 itemId)
{
    // Read first if unread: the count alone cannot tell whether the item was here. Read after
    // the item's row was deleted, the records no longer hold it, and only the count changes.
    const int before = tileCount();
    load();
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (m_items.at(i).ID == itemId) {
            eraseAt(i);
            refrechnewico();
            return true;
        }
    }
    if (tileCount() != before)
        refreshpanetitle();
    return false;
}

void line_next::removeTile(myQLabel* tile)
{
    const qsizetype index = m_tiles.indexOf(tile);
    if (index < 0)
        return;
    eraseAt(index);
    refrechnewico();
}

void line_next::deletenewico()
{
    m_unread.reset();
    m_added.clear();
    for (qsizetype i = m_tiles.size() - 1; i >= 0; --i)
        eraseAt(i);
    fitRows();
}

void line_next::restoreItem(const Item& item, std::optional<int> index)
{
    if (m_unread) {
        ++*m_unread;
        refreshpanetitle();
        return;
    }
    qsizetype at = m_items.size();
    if (index) {
        at = std::clamp<qsizetype>(*index, 0, m_items.size());
    } else {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).ID > item.ID) {
                at = i;
                break;
            }
        }
    }
    m_items.insert(at, item);
    m_tiles.insert(at, nullptr);
    fitRows();
    // Its tile made now, and every made tile from it on laid again in order: the grid holds its
    // tiles in the order they stand in.
    makeRows(int(at / Columns), int(at / Columns));
    repack(int(at));
    fillView();
    refreshpanetitle();
}

int line_next::indexOfItem(qint64 ID) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).ID == ID)
            return int(i);
    }
    return -1;
}

bool line_next::renameItem(qint64 itemId, const QString& name)
{
    bool found = false;
    // The records too: a tile of a row not yet in view is made from them later. An unread
    // pane reads its names from line.db, which has the new one; items added to it meanwhile
    // are kept here until then.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).ID != itemId)
            continue;
        found = true;
        m_items[i].name = name;
        if (myQLabel* tile = m_tiles.at(i))
            tile->priSetText(name);
    }
    for (Item& item : m_added) {
        if (item.ID == itemId) {
            found = true;
            item.name = name;
        }
    }
    return found;
}

void line_next::replaceTiles(const QList<Item>& items)
{
    load();
    // The tiles kept are the first ones in grid order, so they keep their cells.
    for (qsizetype i = m_tiles.size() - 1; i >= items.size(); --i)
        eraseAt(i);
    m_tiles.resize(items.size(), nullptr);
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        if (myQLabel* tile = m_tiles.at(i))
            tile->setItem(items.at(i));
    }
    m_items = items;
    fitRows();
    fillView();
}

void line_next::refreshpanetitle()
{
    if (header)
        header->refreshpanetitle(tileCount());
}

void line_next::setVisible(bool visible)
{
    QMainWindow::setVisible(visible);
    if (visible)
        fillView();
}

void line_next::showEvent(QShowEvent* event)
{
    // A fixed page's pane is shown with its page, without a setVisible() of its own.
    QMainWindow::showEvent(event);
    // Scrolling moves the page's contents, not the pane: no event of ours says so. Only a
    // shown pane listens, so a page of a thousand category panes wakes one on each step.
    if (QScrollArea* area = scrollArea(); area && !m_scrolled)
        m_scrolled = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                             &line_next::fillView);
    fillView();
}

void line_next::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    disconnect(m_scrolled);
    m_scrolled = {};
}

void line_next::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fillView();
}

void line_next::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    fillView();
}

void line_next::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDrag(event);
}

void line_next::dragMoveEvent(QDragMoveEvent* event)
{
    acceptDrag(event);
}

void line_next::dropEvent(QDropEvent* event)
{
    receiveDrop(event, m_context->intake, DropContainer::items(ID),
                dropView([this](const Item& item) {
                    refreshpanetitle();
                    Q_EMIT dropped(item);
                }),
                m_context->notify);
}
