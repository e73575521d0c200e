#pragma once

#include "core/item.h"
#include "ui_line_next.h"

#include <QList>
#include <QMainWindow>

class line;
class myQLabel;

// An item pane: the tiles of one container in a grid of four columns. Category panes sit below
// their header; the fixed pages and the search page have one pane each.
//
// A pane that has never been shown keeps its records and makes their tiles when it is first
// shown or first needs them; every operation below gives exactly the result it would give if
// the tiles had been made at once.
class line_next : public QMainWindow, public Ui_line_next
{
    Q_OBJECT

public:
    explicit line_next(QWidget* host = nullptr);

    qint64 ID = -1;
    // The category's header row; none for the fixed pages and the search page.
    line* header = nullptr;

    // Adds a tile for `item` in the next cell of the grid.
    void newico(const Item& item);
    // Packs the tiles again in their order and rewrites the header's count.
    void refrechnewico();
    // Removes the last tile that carries item `ID`; false when none does.
    bool deletenewicofromid(qint64 ID);
    // Removes every tile; no title is rewritten.
    void deletenewico();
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

    int tileCount() const;
    void setVisible(bool visible) override;
    // The tiles in grid order (makes pending tiles first).
    QList<myQLabel*> tiles();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void makePendingTiles();
    void placeTile(myQLabel* tile, int index);

    QList<Item> m_pending;
    bool m_tilesMade = false;
};
