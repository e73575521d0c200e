#pragma once

#include <QString>

// Whether a file can be made in `folder`: what SQLite needs for its journal beside line.db, so
// that a writable file in a folder that is not writable does not count. Tried with a file of
// its own, gone at once: file modes say nothing for root, nor on a read-only mount.
bool canWriteIn(const QString& folder);
