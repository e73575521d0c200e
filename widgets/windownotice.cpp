/*
 * Shows a message in a strip along the bottom of its parent area, raised above its siblings, until
 * a single-shot timer hides it. An event filter on the area keeps the strip in place through
 * resizes.
 */
#include "windownotice.h"

#include <QAccessible>
#include <QEvent>

namespace {

constexpr int gap = 6; // between the notice and the edges of its area

} // namespace

WindowNotice::WindowNotice(QWidget* area) : QLabel(area)
{
    setObjectName(QStringLiteral("dropNotice"));
    setWordWrap(true);
    setMargin(6);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("#dropNotice{background-color:#fff6d5;color:#333333;"
                                 "border:1px solid #d8b24c;border-radius:3px;}"));
    hide();
    m_hide.setSingleShot(true);
    m_hide.setInterval(shownMs);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
    area->installEventFilter(this);
}

void WindowNotice::showNotice(const QString& text)
{
    setText(text);
    setAccessibleName(text);
    place();
    show();
    raise();
    // Starting a running timer restarts it, so a new text gets the full time.
    m_hide.start();
    // Screen readers announce an alert; the notice itself takes no focus.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

bool WindowNotice::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden notice can skip this, as showNotice() places it anew.
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void WindowNotice::place()
{
    const QWidget* area = parentWidget();
    const int width = qMax(0, area->width() - 2 * gap);
    // In an area 200 by 100, a text 30 high sits at y 64, 188 wide; the height stops at 88.
    const int height = qMin(heightForWidth(width), area->height() - 2 * gap);
    setGeometry(gap, area->height() - gap - height, width, height);
}
