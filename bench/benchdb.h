#pragma once

#include <QString>

namespace bench {

// The text that exactly the tagged items carry in their names: no other generated name
// contains it, so a search for it shows exactly `Shape::taggedItems` results.
QString searchTag();

// What a generated line.db holds. Every count is exact; the same shape and seed always give
// the same rows and the same icon files.
struct Shape
{
    int items = 0;            // items in categories (fixed pages and slots come on top)
    int categories = 4;       // categories, the four that every new database starts with included
    int bigCategoryItems = 0; // exact item count of category 1; 0 gives it an ordinary share
    int taggedItems = 0;      // names that carry searchTag(), among category and page items
    int pageItems = -1;       // items on each of the three fixed pages; -1: items / 50, at most 48
    int distinctIcons = 300;  // size of the pool of captured icons that file items share
    quint32 seed = 1;
};

struct Summary
{
    int categories = 0;
    int categoryItems = 0;
    int pageItems = 0; // on all three pages together
    int slots = 0;
    int files = 0;
    int folders = 0;
    int webAddresses = 0;
    int iconFiles = 0; // distinct PNG files written under skn/images/
};

// Writes line.db and its icon cache (skn/images/<cid>/*.png) into `programDir`, which must not
// hold a line.db yet. The schema and seed rows are the program's own; every other row goes in
// one transaction, in an order that interleaves the containers as years of use would.
// Throws OndrelError on a shape that cannot be met or on any write failure.
Summary writeDatabase(const QString& programDir, const Shape& shape);

// The database a first start creates: the seed categories and option rows, nothing else.
void writeSeedDatabase(const QString& programDir);

} // namespace bench
