#pragma once

#include "core/item.h"
#include "droppath.h"
#include "ui_line_next.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <optional>

class PendingTile;
class QScrollArea;
class line;
class myQLabel;
struct WidgetContext;

// An item pane: the tiles of one container in a grid of four columns. Category panes sit below
// their header; the fixed pages and the search page have one pane each.
//
// The pane keeps a record for every item and makes a tile only for the rows of the grid that
// come into view (those in its scroll area's view, a screen above and below it, and always the
// first row), when they do. Rows without tiles keep a tile's height, so the pane, its scroll
// range and every tile made have exactly the size and cell they would have if all the tiles
// existed. A category pane may even start without its records: it reads them when it is first
// opened or first needs them. Every operation below gives exactly the result it would give if
// every tile had been made at once.
//
// Its tiles report through the pane what the user asked for beyond the pane: an item launched,
// an item deleted. Whoever built the pane acts on it (the after-open action, the item's other
// tiles).
class line_next : public QMainWindow, public Ui_line_next
{
    Q_OBJECT

public:
    explicit line_next(const WidgetContext& context, QWidget* host = nullptr);

    // The grid's columns.
    static constexpr int Columns = 4;

    qint64 ID = -1;
    // The category's header row; none for the fixed pages and the search page.
    line* header = nullptr;

    // Starts a category pane whose `count` records stay in the database until it is opened or
    // its records are needed.
    void setUnread(int count);
    // Reads the records of a pane that started without them; throws when the read fails.
    void load();

    // Adds a tile for `item` in the next cell of the grid.
    void newico(const Item& item);
    // Packs the tiles again in their order and rewrites the header's count.
    void refrechnewico();
    // Removes the last tile that carries item `ID`; false when none does.
    bool deletenewicofromid(qint64 ID);
    // Removes `tile`, one of this pane's, whose item was deleted, and packs the rest.
    void removeTile(myQLabel* tile);
    // Removes every tile; no title is rewritten.
    void deletenewico();
    // Item `ID` was renamed to `name`: its tiles show it, and so do those made later. False
    // when the pane holds no record of it.
    bool renameItem(qint64 ID, const QString& name);
    // `item`, deleted and stored again, is back: at `index` in the grid order when given, else
    // at its place in table order (before the first record with a greater ID). The tiles after
    // it move on by one cell, and the header's count is rewritten. A pane whose records are not
    // read yet only counts it: it reads it from line.db with the rest.
    void restoreItem(const Item& item, std::optional<int> index = std::nullopt);
    // Where item `ID` stands in the grid order; -1 when the pane holds no record of it (or has
    // not read its records).
    int indexOfItem(qint64 ID) const;
    // Shows exactly `items`, in order: the result of deletenewico() and then newico() for each
    // item, but the tiles already made are given the new items instead of being destroyed and
    // made again (a search that shows a thousand results again costs a thousand tiles less).
    void replaceTiles(const QList<Item>& items);
    // Rewrites the count in this pane's header, if it has one.
    void refreshpanetitle();

    // Runs `work` (which adds or removes many tiles) with the grid hidden, so that it is laid
    // out once when shown again instead of once per tile.
    template <class F> void batch(F&& work)
    {
        const bool shown = centralwidget_line_next->isVisible();
        if (shown)
            centralwidget_line_next->hide();
        work();
        if (shown)
            centralwidget_line_next->show();
    }

    // Shows a pending tile for `text` where the next item's tile will appear: after the
    // tiles, and after the pending tiles before it. Not counted by tileCount().
    PendingTile* addPending(const QString& text);
    // Removes `tile`, one of this pane's pending tiles; those after it move back by one cell.
    void endPending(PendingTile* tile);
    // The pending tiles, in the order of their drops.
    const QList<PendingTile*>& pendingTiles() const { return m_pending; }
    // How a drop on the pane or its header shows: each text pending here, each stored item as
    // its tile, then `stored` (the header's count, the signal).
    DropView dropView(const std::function<void(const Item&)>& stored);

    int tileCount() const;
    void setVisible(bool visible) override;
    // Every tile in grid order: makes the tiles not made yet (reads the records first if
    // needed). For callers that must see every tile; the window itself never needs to.
    QList<myQLabel*> tiles();
    // The tiles that exist now, in grid order.
    QList<myQLabel*> madeTiles() const;
    // The records in grid order (reads them first if needed).
    QList<Item> records();
    // Tile `index`, made if it was not; null when there is none.
    myQLabel* tileAt(int index);
    // The place of `tile` in the grid order; -1 when it is not one of this pane's.
    int indexOfTile(const myQLabel* tile) const;
    // The scroll area of the page the pane is on; null for a pane outside one.
    QScrollArea* scrollArea();
    const WidgetContext& context() const { return *m_context; }

Q_SIGNALS:
    // A drop on the pane was stored as `item`, now its last tile.
    void dropped(const Item& item);
    // A tile of the pane opened its item's target.
    void launched(const QString& filepath);
    // A tile's menu deleted `item` (its row as line.db held it, container and all) from
    // line.db; its tile, which stood at `index` in the grid order, has left the pane. A tile
    // whose row was gone already reports nothing.
    void itemDeleted(const Item& item, int index);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Makes the tiles of the rows in view, if the pane is shown.
    void fillView();
    // Makes the missing tiles of rows `first` to `last`.
    void makeRows(int first, int last);
    // Gives every row of records a tile's height, and rows past them none.
    void fitRows();
    // Puts the made tiles from `from` on in their cells again.
    void repack(int from);
    void eraseAt(qsizetype index);
    // Puts the pending tiles in the cells after the records.
    void placePending();
    // Puts the pending tile at `index` in its cell; false when it was there already.
    bool placePendingAt(qsizetype index);
    void showPending();

    const WidgetContext* m_context = nullptr;
    QList<Item> m_items;
    QList<myQLabel*> m_tiles; // one per record, null until made
    QList<PendingTile*> m_pending;
    // Pending tiles of a shown pane not shown yet (see addPending).
    QList<QPointer<PendingTile>> m_toShow;
    // The grid cell each pending tile was put in.
    QHash<const PendingTile*, qsizetype> m_pendingCells;
    bool m_placeScheduled = false;
    std::optional<int> m_unread; // the count of a pane whose records are not read yet
    QList<Item> m_added;         // items added to it since
    int m_rows = 0;
    bool m_areaFound = false;
    QPointer<QScrollArea> m_area;
    QMetaObject::Connection m_scrolled; // held while the pane is shown
};
