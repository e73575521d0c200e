#pragma once

#include <QTest>
#include <QWidget>

namespace ui {

// The end of a double click as a widget gets it from the window system: the second press
// (delivered as a double click) and the release that ends it. QTest::mouseDClick on a widget
// sends the double click alone, which no window system does.
inline void doubleClick(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseDClick(widget, button);
    QTest::mouseRelease(widget, button);
}

} // namespace ui
