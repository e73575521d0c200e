#include "droppath.h"

#include "app/need.h"
#include "app/runguarded.h"
#include "platform/shell.h"

#include <QDropEvent>
#include <QMimeData>

void receiveDrop(QDropEvent* event, const DropContainer& container,
                 const std::function<void(const Item&)>& show)
{
    const QString text = platform::shell().dropPayload(event->mimeData()->text());
    if (text.isEmpty())
        return;
    event->acceptProposedAction();
    runGuarded([&] {
        const std::optional<Item> item = need::writetosqlite(text, container.cid, container.name);
        if (item)
            show(*item);
    });
}
