#pragma once

#include "core/item.h"

#include <QString>
#include <functional>
#include <optional>

class QDragMoveEvent;
class QDropEvent;

// Where a dropped item is stored: a category or a fixed page (by its cid), or a bottom slot
// (Cid::Slots, under the slot's name, which its row keeps).
struct DropContainer
{
    int cid = 0;
    std::optional<QString> name;

    static DropContainer items(qint64 cid) { return {int(cid), std::nullopt}; }
    static DropContainer slot(const QString& slotName) { return {Cid::Slots, slotName}; }
};

// Stores a dropped text (already decoded) in `where`: the stored record, or none when the text
// names nothing usable. Throws when storing fails.
using DropIntake =
    std::function<std::optional<Item>(const QString& text, const DropContainer& where)>;

// The one way a drop becomes an item, for every drop target: decodes the drop's text, hands
// it to `intake` for `container`, and hands the stored record to `show` (the target adds its
// tile or binds its slot). A text that names nothing once decoded is refused and never reaches
// the intake; every failure (a page without a title, a locked line.db...) is reported on stderr
// and ends the drop there, with nothing shown.
void receiveDrop(QDropEvent* event, const DropIntake& intake, const DropContainer& container,
                 const std::function<void(const Item&)>& show);

// Every drag that enters a drop target is welcome, whatever it carries, as a copy: an item
// only points at its target, and a drag source told "moved" may delete its file. A drag that
// offers neither a copy nor a link is refused. Drop targets answer each move over them the
// same way (a QDragEnterEvent is a QDragMoveEvent), so the answer never depends on what Qt
// carried over from the enter.
void acceptDrag(QDragMoveEvent* event);
