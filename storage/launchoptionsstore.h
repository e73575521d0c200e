#pragma once

#include "core/launchoptions.h"

#include <QVariant>
#include <optional>

class MySqlite;

// The launch options as `config` rows: every read and write of them goes through here.
namespace launchoptionsstore {

// What each option's row holds (the settings dialog's load).
LaunchOptions::Stored readByName(MySqlite& db);

// What the rows put in force at start: the options, each from its row found by name, and the
// switch of the pinyin search. One read of the table.
struct InForce
{
    LaunchOptions options;
    bool pinyinSearch = true;
};
InForce read(MySqlite& db);

// Stores `chosen`, every option's row in option order (also those that did not change), and
// makes `inForce` the flags just stored. The option rows are read by position by the launcher
// of the design: when they are not the first five rows in option order (one is missing, or
// out of place), all five are written anew as the first rows, every other row after them, in
// one transaction. When a write fails, `inForce` keeps the flags it held before: a list emptied
// half way would silently turn single-click opening off. Throws OndrelError; rows updated before
// the failure stay written.
void store(MySqlite& db, const std::array<bool, LaunchOptions::Count>& chosen,
           LaunchOptions& inForce);

// The switch of the pinyin search has a config row of its own, added only when the user first
// changes it: a file the launcher never switched stays as it was, byte for byte. After the
// option rows, it does not move their places, and a launcher that does not know it ignores it.
inline constexpr char16_t PinyinRowName[] = u"pinyinSearch";
// Whether minimise hides the window to the tray (1) or not (0, as without a row).
inline constexpr char16_t MinimiseToTrayRowName[] = u"minimiseToTray";
// The choices beyond the launch options (the pinyin switch, and those of the desktop: the
// window's place, its keys...) each have a config row named after them, written only once the
// user changes that choice, after the option rows. The value of the last row named `name`, as
// stored; nothing when there is none.
std::optional<QVariant> readChoice(const QList<ConfigRow>& rows, QStringView name);
// Writes choice `name`: its row is updated, or added when there is none. Added where an option
// row is missing, it would take that row's place: the option rows, holding `inForce`, are then
// written first (see store), and the choice right after them. Throws OndrelError.
void storeChoice(MySqlite& db, const QString& name, const QVariant& value,
                 const LaunchOptions& inForce);

// Writes the switch: the row is updated, or added when there is none. Added where an option row
// is missing, it would take that row's place: the option rows, holding `inForce`, are then
// written first (see store). Throws OndrelError.
void storePinyinSearch(MySqlite& db, bool on, const LaunchOptions& inForce);

} // namespace launchoptionsstore
