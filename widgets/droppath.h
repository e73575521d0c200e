#pragma once

#include "core/dropoutcome.h"
#include "core/item.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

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

// What became of one dropped text, heard from the intake.
using DropDone = std::function<void(const DropOutcome& outcome)>;

// Hands one dropped text (already decoded) for `where` to the intake, which says what became
// of it through `done`, exactly once: within the call when it can tell at once (the text names
// nothing by its form), else later, from the event loop, once its item is stored or has
// failed. It may throw; the text then counts as not stored.
using DropIntake =
    std::function<void(const QString& text, const DropContainer& where, const DropDone& done)>;

// How a drop target shows what becomes of a drop. `show` gets every stored record (the target
// adds its tile or binds its slot). `pend` shows a text whose answer is still to come, and
// returns what ends that showing (called before the record is shown, or when nothing was
// stored); none shows nothing. `owner` is the target: once it is gone, late answers are
// dropped.
struct DropView
{
    QObject* owner = nullptr;
    std::function<void(const Item&)> show;
    std::function<std::function<void()>(const QString& text)> pend;
};

// Shows the user a short notice that goes by itself (why a drop stored nothing).
using Notify = std::function<void(const QString& text)>;

// The texts a drop is made of: one for a drop of one line (a file manager ends it with a line
// end, which is kept for the intake to judge), one per line for a drop of several lines, each
// decoded; blank lines name nothing and are left out.
QStringList dropEntries(const QString& droppedText);

// The one way a drop becomes items, for every drop target: takes the drop's texts
// (dropEntries), hands each in order to `intake` for `container`, shows each one still being
// looked up, and each stored record, through `view`. A slot holds one item, so a drop of
// several onto a slot is refused whole. The drag source is told "copy" when at least one text
// was stored or is still on its way, and is refused when the intake has refused every text at
// once. Whatever stored nothing is told through `notify`, with the reasons, once every text of
// the drop is settled.
void receiveDrop(QDropEvent* event, const DropIntake& intake, const DropContainer& container,
                 const DropView& view, const Notify& notify);

// The texts of every drop so far that the intake has not answered yet (nor let go unanswered).
int dropsInFlight();

// The notice for a drop that stored `stored` items and refused the others for `refused`, in
// the order dropped; empty when nothing was refused.
QString dropNotice(int stored, const std::vector<NotStored>& refused);

// The user's words for one reason.
QString notStoredReason(NotStored why);

// Every drag that enters a drop target is welcome, whatever it carries, as a copy: an item
// only points at its target, and a drag source told "moved" may delete its file. A drag that
// offers neither a copy nor a link is refused. Drop targets answer each move over them the
// same way (a QDragEnterEvent is a QDragMoveEvent), so the answer never depends on what Qt
// carried over from the enter.
void acceptDrag(QDragMoveEvent* event);
