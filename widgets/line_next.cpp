#include "line_next.h"

#include "droppath.h"
#include "line.h"
#include "myqlabel.h"

#include <QDragEnterEvent>
#include <QDropEvent>

line_next::line_next(QWidget* host)
{
    // See line::line: adopted by its host before the form and the style sheet exist.
    if (host)
        setParent(host);
    setAcceptDrops(true);
    setupUi(this);
}

int line_next::tileCount() const
{
    return gridLayout->count() + int(m_pending.size());
}

QList<myQLabel*> line_next::tiles()
{
    makePendingTiles();
    QList<myQLabel*> result;
    result.reserve(gridLayout->count());
    for (int i = 0; i < gridLayout->count(); ++i) {
        if (auto* tile = qobject_cast<myQLabel*>(gridLayout->itemAt(i)->widget()))
            result.append(tile);
    }
    return result;
}

void line_next::placeTile(myQLabel* tile, int index)
{
    gridLayout->addWidget(tile, index / 4, index % 4, 1, 1);
}

void line_next::newico(const Item& item)
{
    if (!m_tilesMade && !isVisible()) {
        m_pending.append(item);
        return;
    }
    makePendingTiles();
    auto* tile = new myQLabel(this);
    tile->setItem(item);
    placeTile(tile, gridLayout->count());
}

void line_next::makePendingTiles()
{
    if (m_tilesMade)
        return;
    m_tilesMade = true;
    const QList<Item> pending = std::exchange(m_pending, {});
    // Made with the grid hidden: shown again, it shows every tile at once with one layout pass.
    // Shown one by one in a visible grid, each tile would lay the whole grid out again, and a
    // tile added to a visible grid would appear only later, from the event loop.
    batch([&] {
        for (const Item& item : pending) {
            auto* tile = new myQLabel(this);
            tile->setItem(item);
            placeTile(tile, gridLayout->count());
        }
    });
}

void line_next::setVisible(bool visible)
{
    // A category pane opened by its header makes its tiles before it is shown.
    if (visible)
        makePendingTiles();
    QMainWindow::setVisible(visible);
}

void line_next::showEvent(QShowEvent* event)
{
    // A fixed page's pane is shown with its page, without a setVisible() of its own.
    makePendingTiles();
    QMainWindow::showEvent(event);
}

void line_next::refrechnewico()
{
    const QList<myQLabel*> all = tiles();
    for (myQLabel* tile : all)
        gridLayout->removeWidget(tile);
    for (int i = 0; i < all.size(); ++i)
        placeTile(all.at(i), i);
    refreshpanetitle();
}

bool line_next::deletenewicofromid(qint64 itemId)
{
    const QList<myQLabel*> all = tiles();
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        myQLabel* tile = all.at(i);
        if (tile->sub.ID == itemId) {
            tile->deleteLater();
            tile->setParent(nullptr);
            refrechnewico();
            return true;
        }
    }
    return false;
}

void line_next::deletenewico()
{
    m_pending.clear();
    const QList<myQLabel*> all = tiles();
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        all.at(i)->deleteLater();
        all.at(i)->setParent(nullptr);
    }
}

void line_next::replaceTiles(const QList<Item>& items)
{
    const QList<myQLabel*> current = tiles();
    const qsizetype kept = std::min(current.size(), items.size());
    // The tiles kept are the first ones in grid order, so they keep their cells.
    for (qsizetype i = 0; i < kept; ++i)
        current.at(i)->setItem(items.at(i));
    for (qsizetype i = current.size() - 1; i >= kept; --i) {
        current.at(i)->deleteLater();
        current.at(i)->setParent(nullptr);
    }
    for (qsizetype i = kept; i < items.size(); ++i)
        newico(items.at(i));
}

void line_next::refreshpanetitle()
{
    if (header)
        header->refreshpanetitle(tileCount());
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
    receiveDrop(event, DropContainer::items(ID), [this](const Item& item) {
        newico(item);
        refreshpanetitle();
    });
}
