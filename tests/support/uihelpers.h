#pragma once

#include "app/mywindow.h"
#include "drops.h"
#include "testfiles.h"
#include "widgets/line_next.h"
#include "widgets/myqlabel.h"
#include "widgets/popupmenu.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

// Small drivers shared by the dialog, main window and bottom bar tests: real events sent the way Qt
// would deliver them. (States of line.db the program itself never writes: dbfiles.h.)
namespace ui {

// Places the main window and shows it; layouts are only laid out (and button hit areas only
// valid) once a window has been shown.
inline bool showAt(QWidget* window, QPoint at)
{
    window->move(at);
    window->show();
    return QTest::qWaitForWindowExposed(window);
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
