#include "droppath.h"

#include "core/runguarded.h"
#include "platform/shell.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

// Answers a copy (or, where the source offers none, a link), never the move a source may
// propose: a file manager deletes what it was told has moved.
bool answerAsCopy(QDropEvent* event)
{
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

} // namespace

void acceptDrag(QDragMoveEvent* event)
{
    answerAsCopy(event);
}

void receiveDrop(QDropEvent* event, const DropIntake& intake, const DropContainer& container,
                 const std::function<void(const Item&)>& show)
{
    const QString text = platform::shell().dropPayload(event->mimeData()->text());
    if (text.isEmpty() || !answerAsCopy(event) || !intake)
        return;
    runGuarded([&] {
        const std::optional<Item> item = intake(text, container);
        if (item)
            show(*item);
    });
}
