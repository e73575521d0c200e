#pragma once

#include "core/item.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

class MySqlite;

// The deletions of this session that the main menu's "撤销删除" takes back, newest last: each
// the row as line.db held it. Kept in memory only, so a new start has none, and nothing is
// written until one is taken back.
class UndoDeletion
{
public:
    struct Entry
    {
        // An item, or a category (always an empty one: no other can be deleted).
        std::variant<Item, Category> row;
        // Where the item's tile stood on the search page, and in the results of which search
        // (the window counts them); none when those results held no tile of it.
        std::optional<int> searchIndex;
        int searchRound = 0;
    };

    void push(const Entry& entry);
    bool isEmpty() const;
    const Entry& newest() const;

    // Stores the newest entry's row in `database` again, with its own ID. Done: the entry
    // leaves the history and is returned. Not done (its ID or its slot taken meanwhile, line.db
    // locked or read-only): nothing is written, the entry stays, and `whyNot` says why, in
    // words for the user.
    std::optional<Entry> restoreNewest(MySqlite& database, QString& whyNot);

    // The name the user knew the entry's item or category by.
    static QString nameOf(const Entry& entry);

private:
    QList<Entry> m_entries;
};
