#pragma once

#include "core/dropoutcome.h"
#include "core/item.h"

#include <QString>
#include <optional>

class MySqlite;

namespace intake {

// Turns a dropped text into a stored item: shortcut resolution, then web address, file,
// folder. Returns the stored record, or nothing when the text names no single item (or the
// store changed no row). Every failure (title lookup, icon capture, store) throws OndrelError;
// what was written before it (a captured PNG) stays.
std::optional<Item> writetosqlite(MySqlite& db, const QString& filepath, int cid,
                                  const std::optional<QString>& name = std::nullopt);

// The same intake for a drop target: never throws. A failure is reported on stderr with its
// details, and the outcome says in the user's terms why nothing was stored.
DropOutcome take(MySqlite& db, const QString& filepath, int cid,
                 const std::optional<QString>& name = std::nullopt) noexcept;

} // namespace intake
