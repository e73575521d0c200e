/*
 * A frameless, application-modal window that closes on a mouse press or Escape.
 */
#include "fsupport.h"

#include "winmove.h"

#include <QEvent>
#include <QKeyEvent>

Fsupport::Fsupport()
{
    setupUi(this);
    // Presses that child widgets ignore are passed up to the window, so its filter on itself sees
    // those too.
    installEventFilter(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowOpacity(0.95);
}

void Fsupport::winmove(const QWidget* main)
{
    centreOver(this, main);
}

bool Fsupport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        close();
    return QMainWindow::eventFilter(watched, event);
}

void Fsupport::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QMainWindow::keyPressEvent(event);
}
