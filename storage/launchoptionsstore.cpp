#include "launchoptionsstore.h"

#include "mysqlite.h"

namespace launchoptionsstore {

namespace {

// On, unless a row says otherwise (the last of its name, as a hand-edited file may hold two).
bool pinyinSearch(const QList<ConfigRow>& rows)
{
    bool on = true;
    for (const ConfigRow& row : rows) {
        if (row.RadioName == QStringView(PinyinRowName))
            on = row.isChecked();
    }
    return on;
}

} // namespace

LaunchOptions::Stored readByName(MySqlite& db)
{
    return LaunchOptions::storedByName(db.SelectTableconfig());
}

InForce read(MySqlite& db)
{
    const QList<ConfigRow> rows = db.SelectTableconfig();
    return {LaunchOptions::fromRows(rows), pinyinSearch(rows)};
}

void store(MySqlite& db, const std::array<bool, LaunchOptions::Count>& chosen,
           LaunchOptions& inForce)
{
    QList<bool> stored;
    for (LaunchOptions::Option option : LaunchOptions::all()) {
        // A row missing from a file edited by other means is written anew: a choice that
        // changed no row would be lost at the next start.
        if (db.updateTableconfig(LaunchOptions::rowName(option), chosen[option]) == 0)
            db.insertTableconfig(LaunchOptions::rowName(option), chosen[option]);
        stored.append(chosen[option]);
    }
    inForce = LaunchOptions(std::move(stored));
}

void storePinyinSearch(MySqlite& db, bool on)
{
    const QString name = QString::fromUtf16(PinyinRowName);
    if (db.updateTableconfig(name, on) == 0)
        db.insertTableconfig(name, on);
}

} // namespace launchoptionsstore
