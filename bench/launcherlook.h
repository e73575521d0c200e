#pragma once

#include "formlook.h"

#include <QMainWindow>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace bench {

// The launcher's main window is frameless, translucent and 97 % opaque, and its central widget
// paints the main form's gradient behind everything in it. The look floor wears the same, so
// that what the design's look costs a first frame is in the floor and not counted against the
// launcher. Gives `window` a central widget named as the form names it (the rule selects it by
// name) that holds `contents`. The flags and the sheet are set before the contents exist, as the
// launcher sets its frameless flag and then its form.
inline void wearLauncherLook(QMainWindow& window, QWidget* contents)
{
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setStyleSheet(QString::fromUtf8(kCentralWidgetRule));
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("centralwidget"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(contents);
    window.setCentralWidget(central);
    window.setWindowOpacity(0.97);
    window.setAttribute(Qt::WA_TranslucentBackground);
}

} // namespace bench
