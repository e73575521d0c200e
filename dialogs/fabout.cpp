#include "fabout.h"

#include "winmove.h"

#include <QEvent>

Fabout::Fabout()
{
    setupUi(this);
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
