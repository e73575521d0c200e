#include "launchoptionsstore.h"

#include "mysqlite.h"

namespace launchoptionsstore {

LaunchOptions::Stored readByName(MySqlite& db)
{
    return LaunchOptions::storedByName(db.SelectTableconfig());
}

LaunchOptions readInTableOrder(MySqlite& db)
{
    return LaunchOptions::fromRowsInOrder(db.SelectTableconfig());
}

void store(MySqlite& db, const std::array<bool, LaunchOptions::Count>& chosen,
           LaunchOptions& inForce)
{
    QList<bool> stored;
    for (LaunchOptions::Option option : LaunchOptions::all()) {
        db.updateTableconfig(LaunchOptions::rowName(option), chosen[option]);
        stored.append(chosen[option]);
    }
    inForce = LaunchOptions(std::move(stored));
}

} // namespace launchoptionsstore
