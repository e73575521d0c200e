#pragma once

#include "core/item.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// line.db as another program sees it: read and changed through connections of the test's own,
// beside the one the launcher holds, and compared byte for byte. A failure is also reported with
// SQLite's message as a warning, so that the check that fails on it says why.
namespace dbfiles {

// The SHA-256 of the file's bytes; empty when it cannot be read.
QByteArray checksum(const QString& file);

// The rows `sql` gives through a read-only connection, each row's columns joined by '|' (NULL
// as "NULL"); empty when the file cannot be opened or the statement fails.
QStringList query(const QString& file, const char* sql);

// Runs `sql` (one statement or several) through a connection of its own. Returns whether all
// of it succeeded.
bool exec(const QString& file, const char* sql);

// Stores `items` (their IDs aside) in the item table in one transaction: thousands of single
// commits would spend most of a test waiting for the disk. Returns whether every row went in.
bool insertItems(const QString& file, const QList<Item>& items);

// Overwrites database page `page` of `file` (1 is the header page) with bytes that no b-tree
// page holds, as a failing disk might. Returns whether it could.
bool corruptPage(const QString& file, int page);

} // namespace dbfiles
