#include "mybutton.h"

#include "dialogs/messagebox.h"
#include "droppath.h"
#include "platform/shell.h"
#include "widgetcontext.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>

MyButton::MyButton(const WidgetContext& context) : QPushButton(nullptr), m_context(&context)
{
    setAcceptDrops(true);
}

void MyButton::conncheck(const Item& item)
{
    // A picture that cannot be loaded leaves the slot without one; it still launches.
    setIcon(QIcon(QPixmap(item.icon)));
    setIconSize(QSize(32, 32));
    sub.type = item.type;
    sub.filepath = item.filepath;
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
    receiveDrop(event, m_context->intake, DropContainer::slot(objectName()),
                [this](const Item& item) {
                    conncheck(item);
                    Q_EMIT dropped(item);
                });
}
