/*
 * Reads, changes, hashes and damages a SQLite file from outside the program that owns it. Each
 * call opens its own handle and gives it up before returning, so calls share no state. The
 * functions that write through SQL end at the first error with a warning and false, while query
 * hands back the rows it has. corruptPage learns the page size through query, then writes to the
 * file behind SQLite's back.
 */
#include "dbfiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QtDebug>
#include <sqlite3.h>

namespace dbfiles {
namespace {

// Callers return through this while their scope guard still holds the connection open, so the
// message is read before the close.
bool fail(sqlite3* db, const char* what)
{
    qWarning("dbfiles: %s: %s", what, db ? sqlite3_errmsg(db) : "out of memory");
    return false;
}

bool bindText(sqlite3_stmt* st, int column, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because `bytes` is gone before the statement
    // is stepped.
    return sqlite3_bind_text(st, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

} // namespace

QByteArray checksum(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList query(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            // The loop ends on an error as well as at the end, so a statement that fails half way
            // leaves the rows read so far.
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList cols;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    // SQLite turns numbers into text here and gives a null pointer for SQL NULL:
                    // the row (1, NULL) becomes "1|NULL".
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    cols << (t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
                }
                rows << cols.join(QLatin1Char('|'));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

bool exec(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    // Captured by reference because `db` is set later; a failed open can leave a handle that needs
    // closing too.
    const auto close = qScopeGuard([&db] { sqlite3_close(db); });
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return fail(db, "cannot open");
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, sql);
    return true;
}

bool insertItems(const QString& file, const QList<Item>& items)
{
    sqlite3* db = nullptr;
    const auto close = qScopeGuard([&db] { sqlite3_close(db); });
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return fail(db, "cannot open");
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    // Declared after `close`, so it runs first: the statement must be finalized before its
    // connection can close.
    const auto finalize = qScopeGuard([&insert] { sqlite3_finalize(insert); });
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO line_next (name, cid, icon, type, filepath) "
                           "VALUES (?, ?, ?, ?, ?)",
                           -1, &insert, nullptr) != SQLITE_OK)
        return fail(db, "INSERT");
    for (const Item& item : items) {
        if (!bindText(insert, 1, item.name) || sqlite3_bind_int(insert, 2, item.cid) != SQLITE_OK ||
            !bindText(insert, 3, item.icon) ||
            sqlite3_bind_int(insert, 4, item.type) != SQLITE_OK ||
            !bindText(insert, 5, item.filepath) || sqlite3_step(insert) != SQLITE_DONE)
            return fail(db, "INSERT");
        // A stepped statement refuses new bindings until it is reset.
        sqlite3_reset(insert);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, "COMMIT");
    return true;
}

bool corruptPage(const QString& file, int page)
{
    const int pageSize = query(file, "PRAGMA page_size").value(0).toInt();
    QFile f(file);
    // Pages count from 1: with 4096-byte pages, page 3 starts at 2 * 4096 = 8192. A failed query
    // gives size 0 and stops here.
    if (pageSize <= 0 || !f.open(QIODevice::ReadWrite) || !f.seek(qint64(page - 1) * pageSize))
        return false;
    return f.write(QByteArray(pageSize, '\x55')) == pageSize;
}

} // namespace dbfiles
