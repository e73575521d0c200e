#pragma once

#include "app/mywindow.h"
#include "widgets/line_next.h"
#include "widgets/myqlabel.h"
#include "widgets/popupmenu.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <sqlite3.h>

// Small drivers shared by the dialog and main window tests: real events sent the way Qt would
// deliver them, and direct edits of line.db for states the program itself never writes.
namespace ui {

// Places the main window and shows it; layouts are only laid out (and button hit areas only
// valid) once a window has been shown.
inline bool showAt(QWidget* window, QPoint at)
{
    window->move(at);
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

// The built-in folder picture, for items stored directly in line.db.
inline QString folderIcon()
{
    return QStringLiteral(":/skn/images/文件夹.png");
}

// What a file manager puts in a drag's text: the file URL of one path.
inline QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

// Drags `text` over `target` and drops it there. Returns whether the drag was accepted on
// entering, as the drag manager would ask before delivering the drop.
inline bool dropText(QWidget* target, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    const QPoint pos = target->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted();
}

inline bool makeFile(const QString& path, const QByteArray& content = "content")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline bool makeFolder(const QString& path)
{
    return QDir().mkpath(path);
}

// A mouse event at the global position `global`, sent to `target` so that Qt passes it on to
// the parents while nobody accepts it, as it does with events from the window system.
inline void sendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Runs one statement on line.db through a second connection (the program's own stays open).
inline bool execSql(const QString& dbFile, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(dbFile.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Where a child window of `size` belongs when centred over `main`: C++ division, toward zero.
inline QPoint centredOver(const QWidget* main, QSize size)
{
    return {main->x() + (main->width() - size.width()) / 2,
            main->y() + (main->height() - size.height()) / 2};
}

// The main menu entries go through the menu seam: the next exec() picks `label` at once.
inline void chooseFromMainMenu(MyWindow* w, const QString& label)
{
    popup::chooseNext(label);
    QTest::mouseClick(w->pushButton1, Qt::LeftButton);
}

inline QList<qint64> tileIds(line_next* pane)
{
    QList<qint64> ids;
    const QList<myQLabel*> tiles = pane->tiles();
    for (const myQLabel* tile : tiles)
        ids.append(tile->sub.ID);
    return ids;
}

// Counts every popup menu that is shown, and closes it again so that no nested loop of a
// menu can hold a test up.
class MenuWatcher : public QObject
{
public:
    MenuWatcher() { qApp->installEventFilter(this); }
    ~MenuWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                ++shown;
                QMetaObject::invokeMethod(menu, &QWidget::hide, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

} // namespace ui
