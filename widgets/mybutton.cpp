#include "mybutton.h"

#include "accessible.h"
#include "dialogs/messagebox.h"
#include "droppath.h"
#include "pendingtile.h"
#include "picturefile.h"
#include "platform/shell.h"
#include "pointer.h"
#include "widgetcontext.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <utility>

MyButton::MyButton(const WidgetContext& context) : QPushButton(nullptr), m_context(&context)
{
    setAcceptDrops(true);
    // A slot shows only a picture: a screen reader is told what it holds, or that it is empty.
    setAccessibleName(tr("空"));
}

void MyButton::conncheck(const Item& item)
{
    // A picture that cannot be loaded leaves the slot without one; it still launches.
    setIcon(picturefile::loadIcon(item.icon, devicePixelRatioF()));
    setIconSize(QSize(32, 32));
    sub.type = item.type;
    sub.filepath = item.filepath;
    setAccessibleName(accessible::targetName(item.type, item.filepath));
    setAccessibleDescription(accessible::itemKind(item.type, item.filepath));
    if (!sub.isconn) {
        connect(this, &QPushButton::clicked, this, &MyButton::mycheck);
        sub.isconn = true;
    }
}

void MyButton::mycheck()
{
    if (!sub.filepath)
        return;
    const QString target = *sub.filepath;
    platform::shell().launch(target).whenSettled(
        this, [this, target](bool started, const QString& reason) {
            if (!started)
                messagebox::launchFailed(window(), target, reason);
        });
}

void MyButton::mousePressEvent(QMouseEvent* event)
{
    m_press.reset();
    m_dragged = false;
    if (event->button() == Qt::LeftButton)
        m_press = event->globalPosition().toPoint();
    QPushButton::mousePressEvent(event);
}

void MyButton::mouseMoveEvent(QMouseEvent* event)
{
    if (m_press && pointer::isDrag(*m_press, event->globalPosition().toPoint())) {
        m_press.reset();
        m_dragged = true;
    }
    if (m_dragged) {
        // No longer shown pressed, even back over the slot: its release clicks nothing.
        setDown(false);
        event->accept();
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void MyButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_press.reset();
    if (event->button() == Qt::LeftButton && std::exchange(m_dragged, false))
        setDown(false); // the button then takes the release as one that clicks nothing
    QPushButton::mouseReleaseEvent(event);
}

// The second press of a double click: a button takes it as one more press, and its release
// would click, and launch, a second time. A double click launches once, like a click.
void MyButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void MyButton::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDrag(event);
}

void MyButton::dragMoveEvent(QDragMoveEvent* event)
{
    acceptDrag(event);
}

void MyButton::dropEvent(QDropEvent* event)
{
    // A later drop replaces the slot's item: the row stored under the slot's name is updated.
    // Until the new item is stored the slot keeps its old one, and shows the lookup with a busy
    // mark in its corner.
    DropView view;
    view.owner = this;
    view.show = [this](const Item& item) {
        conncheck(item);
        Q_EMIT dropped(item);
    };
    view.pend = [this](const QString&) -> std::function<void()> {
        beginPending();
        QPointer<MyButton> slot(this);
        return [slot] {
            if (slot)
                slot->endPending();
        };
    };
    receiveDrop(event, m_context->intake, DropContainer::slot(objectName()), view,
                m_context->notify);
}

bool MyButton::isPending() const
{
    return m_pending > 0;
}

void MyButton::beginPending()
{
    if (m_pending++ > 0)
        return;
    if (!m_busy)
        m_busy = new BusyMark(this);
    m_busy->move(width() - BusyMark::Side, 0);
    m_busy->show();
    setCursor(Qt::BusyCursor);
}

void MyButton::endPending()
{
    if (m_pending == 0 || --m_pending > 0)
        return;
    if (m_busy)
        m_busy->hide();
    unsetCursor();
}
