// Temporary stand-ins until the intake lands.
#include "gettitle.h"
#include "iconcapture.h"
#include "storage/mysqlite.h"
#include "storage/ondrelerror.h"
#include "weburl.h"
#include "writetosqlite.h"

namespace intake {
// The functions here have the same signatures as those in weburl.cpp, iconcapture.cpp and
// writetosqlite.cpp; a program can link only one definition of each.
bool isWebAddress(const QString&) { return false; }
QString folderName(const QString& p) { return p; }
QString get_title(const QString&) { throw OndrelError(QStringLiteral("no title")); }
void mkdir(const QString&) {}
std::pair<QString, QString> bitmapFromHIcon(const QString&, int)
{
    throw OndrelError(QStringLiteral("no icon"));
}
// Leaves the database untouched; the empty result means that no item was stored.
std::optional<Item> writetosqlite(MySqlite&, const QString&, int, const std::optional<QString>&)
{
    return std::nullopt;
}
} // namespace intake
