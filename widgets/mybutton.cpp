#include "mybutton.h"

#include "app/need.h"
#include "dialogs/messagebox.h"
#include "platform/shell.h"
#include "storage/ondrelerror.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>

MyButton::MyButton() : QPushButton(nullptr) { setAcceptDrops(true); }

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
    QString reason;
    if (!platform::shell().launch(*sub.filepath, &reason))
        messagebox::launchFailed(window(), *sub.filepath, reason);
}

void MyButton::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void MyButton::dropEvent(QDropEvent* event)
{
    const QString text = platform::shell().dropPayload(event->mimeData()->text());
    event->acceptProposedAction();
    runGuarded([&] {
        if (const std::optional<Item> item = need::writetosqlite(text, -1, objectName()))
            conncheck(*item);
    });
}
