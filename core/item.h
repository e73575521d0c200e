#pragma once

#include "core/constants.h"

#include <QString>
#include <QVariant>

// One row of the item table `line_next`, keyed by its column names.
struct Item
{
    qint64 ID = 0;
    QString name;
    int cid = 0;
    QString icon;
    int type = 0;
    QString filepath;

    bool operator==(const Item&) const = default;
};

// One row of the category table `Line`.
struct Category
{
    qint64 ID = 0;
    QString name;

    bool operator==(const Category&) const = default;
};

// One row of `config`. `checked` is kept as stored: a hand-edited file may hold NULL,
// text or any number there, and the readers decide what counts as checked.
struct ConfigRow
{
    qint64 ID = 0;
    QString RadioName;
    QVariant checked;

    // Only the integer 1 (or a value SQLite stored as exactly 1) means checked.
    bool isChecked() const;
};
