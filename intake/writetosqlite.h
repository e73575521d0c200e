#pragma once

#include "core/dropoutcome.h"
#include "core/item.h"
#include "gettitle.h"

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

// The intake in its two halves, for a drop whose lookup runs off the GUI thread: find() looks
// the text up (the shortcut, the page's title, the file's picture) without line.db and without
// widgets; store() writes what it found, in one commit, on the thread that owns line.db.
// take() is find() and then store().

// Whether find() captures a file's picture itself, or leaves it for captureIcon() on the
// thread where the shell can draw icons.
enum class IconCapture
{
    Now,
    Later,
};

// The ratio of the screen a picture is captured for (see bitmapFromHIcon). Asks the
// application, so only on the GUI thread.
int screenRatio();

Finding find(const QString& filepath, int cid, const std::optional<QString>& name,
             IconCapture icons, int ratio, const TitleFetchLimits& limits = {}) noexcept;
// Captures the picture find() left pending; a failure becomes the finding's reason.
void captureIcon(Finding& finding) noexcept;
// Stores a whole finding; one abandoned, failed or still without its picture stores nothing.
DropOutcome store(MySqlite& db, const Finding& finding) noexcept;

} // namespace intake
