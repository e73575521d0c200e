#pragma once

#include "windowfixture.h"
#include "widgets/popupmenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGridLayout>
#include <QMimeData>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

// Small tools shared by the pane, header and tile tests: synthetic drops, files to drop,
// the registry's panes by position and the grid as a list of cells.
namespace panes {

inline const QString folderIcon = QStringLiteral(":/skn/images/文件夹.png");

// A drag that enters `target` and drops there, as the window system delivers it: the enter
// picks the widget that takes the drop (the target or the nearest parent accepting drops),
// and the drop goes to that widget. Returns whether the drop was accepted.
inline bool drop(QWidget* target, const QMimeData& mime)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

inline bool dropText(QWidget* target, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    return drop(target, mime);
}

inline bool dropUrls(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    return drop(target, mime);
}

// How a dropped path travels: as the plain path, as a file URL in the text, or as a URL list
// alone (what file managers send).
enum class Payload { Path, FileUrlText, UrlsOnly };

inline bool dropPath(QWidget* target, const QString& path, Payload payload)
{
    switch (payload) {
    case Payload::Path:
        return dropText(target, path);
    case Payload::FileUrlText:
        return dropText(target, QUrl::fromLocalFile(path).toString());
    case Payload::UrlsOnly:
        return dropUrls(target, {QUrl::fromLocalFile(path)});
    }
    return false;
}

// A file or folder to drop, kept apart from line.db and the icon cache.
inline QString makeFile(const WindowFixture& f, const QString& name)
{
    QDir(f.dir.path()).mkpath(QStringLiteral("in"));
    const QString path = f.path(QStringLiteral("in/") + name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("launcher test file\n");
    return path;
}

inline QString makeFolder(const WindowFixture& f, const QString& name)
{
    const QString path = f.path(QStringLiteral("in/") + name);
    QDir().mkpath(path);
    return path;
}

// Stores an item straight into the database (before start() it shows at start-up).
inline qint64 addItem(WindowFixture& f, const QString& name, int cid,
                      const QString& filepath = QStringLiteral("/nowhere/target"))
{
    return f.db().InsertTableLineNext(name, cid, folderIcon, ItemType::Folder, filepath).second;
}

inline line* header(int index) { return need::arr_line.at(index); }
inline line_next* categoryPane(int index) { return need::arr_next.at(index); }
inline line_next* fixedPane(int index) { return need::arr_other.value(index); }
inline line_next* searchPane() { return need::arr_other.value(3); }

inline QString title(int headerIndex) { return header(headerIndex)->pushButton_fl->text(); }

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

inline int storedTotal(WindowFixture& f) { return int(f.db().SceashLineNext(QString()).size()); }

// A right click on `widget`, answered with the menu entry `choice` ("" dismisses the menu).
inline void contextMenu(QWidget* widget, const QString& choice)
{
    if (!widget)
        return; // the caller's next check fails on the unchanged state
    popup::chooseNext(choice);
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// A click on the marker of the category at `index`: expands it, or collapses it when open.
inline void clickMarker(int index) { header(index)->pushButton_down->click(); }

inline void search(MyWindow* window, const QString& text)
{
    window->lineEdit1->setText(text);
    window->pushButton_sceach->click();
}

} // namespace panes
