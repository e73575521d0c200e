#pragma once

#include "core/launchoptions.h"

class MySqlite;

// The launch options as `config` rows: every read and write of them goes through here.
namespace launchoptionsstore {

// What each option's row holds (the settings dialog's load).
LaunchOptions::Stored readByName(MySqlite& db);
// The options the rows hold (the main window's reload at start).
LaunchOptions read(MySqlite& db);

// Stores `chosen`, every option's row in option order (also those that did not change; a
// missing row is added), and makes `inForce` the flags just stored. When a write fails, `inForce`
// keeps the flags it held before: a list emptied half way would silently turn single-click opening
// off. Throws OndrelError; rows written before the failure stay written.
void store(MySqlite& db, const std::array<bool, LaunchOptions::Count>& chosen,
           LaunchOptions& inForce);

} // namespace launchoptionsstore
