#pragma once

#include "core/item.h"

#include <optional>

// Why a dropped text became no item. Every reason is told to the user, so each names what
// the user can act on, not which call failed.
enum class NotStored
{
    NothingNamed,       // no existing file or folder, and no web address with http:// or https://
    ShortcutToNothing,  // a shortcut whose target is no file system path
    ShortcutUnreadable, // the shortcut could not be read
    PageUnreachable,    // no connection, an error status, a certificate that does not verify
    PageWithoutTitle,   // the page has no one-line title element, or an empty one
    NoIcon,             // the file's icon could not be captured
    NotSaved,           // line.db took no row (locked, read-only, full)
    OneItemPerSlot,     // several items dropped at once onto a quick-launch slot
    ReadOnly,           // line.db can only be read
};

// What the intake made of one dropped text: the stored record, or why there is none.
struct DropOutcome
{
    std::optional<Item> item;
    NotStored why = NotStored::NothingNamed; // meaningful only without an item

    static DropOutcome stored(const Item& item) { return {item, NotStored::NothingNamed}; }
    static DropOutcome refused(NotStored why) { return {std::nullopt, why}; }
};

// What the intake found out about a dropped text before anything is stored: the record to
// store (its ID not yet given), or why there is none.
struct Finding
{
    std::optional<Item> item;
    NotStored why = NotStored::NothingNamed; // meaningful only without an item
    // A file whose picture is still to be captured, for a screen of `ratio`.
    bool iconPending = false;
    int ratio = 1;
    bool named = false;     // the drop gave the name (a slot's): the captured one is not used
    bool abandoned = false; // given up when the launcher closed: nothing of it is stored
};
