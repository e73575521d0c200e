#include "fabout.h"

#include "winmove.h"

#include <QEvent>
#include <QKeyEvent>

Fabout::Fabout()
{
    setupUi(this);
    // The text is ours to show, not the user's to edit: editable, the box pasted the X11
    // selection on a middle press, and a right press left its edit menu open after the window
    // had closed under it.
    textEdit_about->setReadOnly(true);
    textEdit_about->setContextMenuPolicy(Qt::PreventContextMenu);
    installEventFilter(this);
    // The text box handles presses in its viewport itself and passes nothing up.
    textEdit_about->viewport()->installEventFilter(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowOpacity(0.95);
}

void Fabout::winmove(const QWidget* main)
{
    centreOver(this, main);
}

bool Fabout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        close();
    return QMainWindow::eventFilter(watched, event);
}

void Fabout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QMainWindow::keyPressEvent(event);
}
