#pragma once

#include "core/item.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class PinyinMatcher;
struct sqlite3;
struct sqlite3_stmt;

// The launcher database `line.db`: the only code that touches the file. Every statement is a
// constant text with bound values; every write is committed (autocommit) before the operation
// returns. Every failure throws OndrelError.
class MySqlite
{
public:
    // Makes `programDir` (the folder of the running program, found by the caller) the working
    // directory, creates `line.db` there when missing, and opens it.
    explicit MySqlite(const QString& programDir);
    ~MySqlite();
    MySqlite(const MySqlite&) = delete;
    MySqlite& operator=(const MySqlite&) = delete;

    static constexpr const char* FileName = "line.db";
    // True when line.db (or its folder) can only be read: it was opened read-only, and every
    // write fails. The callers refuse changes before they try.
    bool readOnly() const { return m_readOnly; }
    // How long a statement waits for another process's lock before it fails.
    static constexpr int BusyTimeoutMs = 3000;

    QList<ConfigRow> SelectTableconfig();
    // Returns how many rows it changed (none when the table lacks the row).
    int updateTableconfig(const QString& RadioName, bool checked);
    void insertTableconfig(const QString& RadioName, bool checked);
    // The same for a row that holds any value (an integer, a real, a text, or null), as the
    // rows of the choices beyond the launch options do.
    int updateTableconfigValue(const QString& RadioName, const QVariant& value);
    void insertTableconfigValue(const QString& RadioName, const QVariant& value);
    // Makes `leading` the first `config` rows, in its order and with its values, and keeps
    // every other row after them in its order with its values untouched; a row named as one of
    // `leading` is replaced. One transaction: on failure the table is as it was.
    void putTableconfigFirst(const QList<std::pair<QString, QVariant>>& leading);
    qint64 InsertTableLine(const QString& name);
    void updateTableLine(qint64 ID, const QString& name);
    void modifLinenext(qint64 ID, const QString& name);
    std::pair<int, qint64> InsertTableLineNext(const QString& name, int cid, const QString& icon,
                                               int intype, const QString& infilepath);
    std::pair<int, qint64> updateTableLineNext(const QString& name, int cid, const QString& icon,
                                               int intype, const QString& infilepath);
    QList<Category> SelectTableLine();
    QList<Item> SelectTableLineNext(int cid);
    QList<Item> SceashLineNext(const QString& name);
    // What the search adds after SceashLineNext(name): the items whose names match `name` by
    // pinyin (core/pinyin.h) and that SceashLineNext(name) does not return, in table order.
    // Empty unless `name` is a pinyin query (ASCII letters and spaces only). The first call
    // creates the matcher; it keeps every name's syllables, so a repeated search reads none
    // again.
    QList<Item> SceashLineNextPinyin(const QString& name);
    int SelectLineNextCount(int cid, const std::optional<QString>& name = std::nullopt);
    // Header counts for every container in one scan: cid -> number of items.
    QHash<int, int> countsByCid();
    // The items of the containers with negative cids (the slots, the fixed pages and the search
    // container) in one scan: cid -> its items in table order, as SelectTableLineNext(cid)
    // gives them.
    QHash<int, QList<Item>> SelectNegativeContainers();
    void deleteTableLine(qint64 ID);
    void deleteTableLineNext(qint64 ID);

    // Deletion that can be taken back: deletes row `ID` and returns it as it was stored, none
    // when there was no such row (and nothing is written then). Read and deleted in one
    // transaction, so what is returned is exactly what was deleted.
    std::optional<Item> takeTableLineNext(qint64 ID);
    std::optional<Category> takeTableLine(qint64 ID);
    // Puts a taken row back with its own ID, so that it takes its old place in table order.
    // Refused, with nothing written, when the ID is taken by another row meanwhile, or, for a
    // bottom slot's item, when the slot holds another row (a slot owns at most one). Throws when
    // line.db cannot be written.
    enum class Restore
    {
        Done,
        IdTaken,
        SlotTaken
    };
    Restore restoreTableLineNext(const Item& item);
    Restore restoreTableLine(const Category& category);

    // The exact statements that create the three tables, in creation order.
    static QStringList createStatements();

private:
    // Gives back the pages a start-up scan left in SQLite's cache.
    void releaseCache();
    void open(const QString& programDir);
    void CreateTable();
    [[noreturn]] void fail(const char* what) const;

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    // Made by the first pinyin search, and known to the connection as pinyin_match().
    std::unique_ptr<PinyinMatcher> m_pinyin;
};
