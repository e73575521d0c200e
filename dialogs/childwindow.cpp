#include "childwindow.h"

#include "winmove.h"

#include <QEvent>
#include <QKeyEvent>

namespace {
// The dialogs are a little less see-through than the notices: they are read while choosing.
constexpr qreal DialogOpacity = 0.98;
constexpr qreal NoticeOpacity = 0.95;
} // namespace

ChildWindow::ChildWindow(Kind kind) : QMainWindow(nullptr), m_kind(kind)
{
    // Set before the derived window builds its form: replacing the flags of a window with
    // children styles every one of them again. The window ends in the same state either way.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowOpacity(kind == Kind::Dialog ? DialogOpacity : NoticeOpacity);
    setWindowModality(Qt::ApplicationModal);
    // Presses on the window's surface, and on children that pass presses on to their parents
    // (labels), arrive as events of the window itself.
    if (kind == Kind::Notice)
        installEventFilter(this);
}

void ChildWindow::winmove(const QWidget* main)
{
    centreOver(this, main);
}

void ChildWindow::closeOnPressIn(QWidget* surface)
{
    surface->installEventFilter(this);
}

bool ChildWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Any button closes; the press still goes on to its receiver.
    if (m_kind == Kind::Notice && event->type() == QEvent::MouseButtonPress)
        close();
    return QMainWindow::eventFilter(watched, event);
}

void ChildWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_kind == Kind::Notice && event->key() == Qt::Key_Escape)
        close();
    else
        QMainWindow::keyPressEvent(event);
}
