#pragma once

#include "contextmenu.h"
#include "drops.h"
#include "windowfixture.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

// Small tools shared by the pane, header and tile tests: a path dropped in each of its forms,
// the registry's panes by position and the grid as a list of cells.
namespace panes {

// How a dropped path travels: as the plain path, as a file URL in the text, or as a URL list
// alone (what file managers send).
enum class Payload
{
    Path,
    FileUrlText,
    UrlsOnly
};

// Returns whether the drop was accepted.
inline bool dropPath(QWidget* target, const QString& path, Payload payload)
{
    switch (payload) {
    case Payload::Path:
        return dropTextAcceptedOnDrop(target, path);
    case Payload::FileUrlText:
        return dropTextAcceptedOnDrop(target, fileUrl(path));
    case Payload::UrlsOnly:
        return dropUrlsAcceptedOnDrop(target, {QUrl::fromLocalFile(path)});
    }
    return false;
}

// Stores an item straight into the database (before start() it shows at start-up).
inline qint64 addItem(WindowFixture& f, const QString& name, int cid,
                      const QString& filepath = QStringLiteral("/nowhere/target"))
{
    return f.db().InsertTableLineNext(name, cid, folderIcon(), ItemType::Folder, filepath).second;
}

inline line* header(int index)
{
    return need::arr_line.at(index);
}
inline line_next* categoryPane(int index)
{
    return need::arr_next.at(index);
}
inline line_next* fixedPane(int index)
{
    return need::arr_other.value(index);
}
inline line_next* searchPane()
{
    return need::arr_other.value(3);
}

inline QString title(int headerIndex)
{
    return header(headerIndex)->pushButton_fl->text();
}

inline QStringList titles()
{
    QStringList result;
    for (line* h : std::as_const(need::arr_line))
        result.append(h->pushButton_fl->text());
    return result;
}

inline QStringList tileTexts(line_next* pane)
{
    QStringList result;
    const QList<myQLabel*> all = pane->tiles();
    for (myQLabel* tile : all)
        result.append(tile->text());
    return result;
}

inline myQLabel* tileNamed(line_next* pane, const QString& text)
{
    const QList<myQLabel*> all = pane->tiles();
    for (myQLabel* tile : all) {
        if (tile->text() == text)
            return tile;
    }
    return nullptr;
}

// The grid cell of every layout item, in the layout's order, as (column, row).
inline QList<QPoint> cells(line_next* pane)
{
    pane->tiles(); // pending tiles take their cells first
    QList<QPoint> result;
    for (int i = 0; i < pane->gridLayout->count(); ++i) {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        pane->gridLayout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        result.append(QPoint(column, row));
        if (rowSpan != 1 || columnSpan != 1)
            result.append(QPoint(-1, -1)); // a spanning tile never matches readingOrder()
    }
    return result;
}

// Cells 0 .. n-1 of a four-column grid in reading order.
inline QList<QPoint> readingOrder(int n)
{
    QList<QPoint> result;
    for (int i = 0; i < n; ++i)
        result.append(QPoint(i % 4, i / 4));
    return result;
}

inline QStringList storedNames(WindowFixture& f, int cid)
{
    QStringList result;
    const QList<Item> items = f.db().SelectTableLineNext(cid);
    for (const Item& item : items)
        result.append(item.name);
    return result;
}

inline int storedTotal(WindowFixture& f)
{
    return int(f.db().SceashLineNext(QString()).size());
}

// A click on the marker of the category at `index`: expands it, or collapses it when open.
inline void clickMarker(int index)
{
    header(index)->pushButton_down->click();
}

// Which header is expanded (-1: none), checked through both the markers and the panes.
inline int expandedIndex()
{
    int open = -1;
    for (int i = 0; i < need::arr_line.size(); ++i) {
        const bool checked = header(i)->pushButton_down->isChecked();
        const bool shown = !categoryPane(i)->isHidden();
        if (checked != shown)
            return -100 - i; // marker and pane disagree
        if (checked) {
            if (open != -1)
                return -200; // two open
            open = i;
        }
    }
    return open;
}

// The category page's list, as the header titles and "pane" markers in layout order.
inline QStringList pageOrder(MyWindow* w)
{
    QStringList result;
    for (int i = 0; i < w->verticalLayout_2->count(); ++i) {
        QWidget* widget = w->verticalLayout_2->itemAt(i)->widget();
        if (auto* h = qobject_cast<line*>(widget))
            result.append(h->pushButton_fl->text());
        else if (auto* p = qobject_cast<line_next*>(widget))
            result.append(QStringLiteral("pane %1").arg(p->ID));
        else
            result.append(QStringLiteral("?"));
    }
    return result;
}

inline void search(MyWindow* window, const QString& text)
{
    window->lineEdit1->setText(text);
    window->pushButton_sceach->click();
}

} // namespace panes
