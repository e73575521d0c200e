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

// True when the first rows are the option rows, each once, in option order: where the
// launcher of the design reads them, by position.
bool optionRowsLead(const QList<ConfigRow>& rows)
{
    const auto options = LaunchOptions::all();
    if (rows.size() < qsizetype(options.size()))
        return false;
    for (LaunchOptions::Option option : options) {
        if (rows.at(option).RadioName != LaunchOptions::rowName(option))
            return false;
    }
    return true;
}

QList<std::pair<QString, QVariant>> optionRows(const std::array<bool, LaunchOptions::Count>& flags)
{
    QList<std::pair<QString, QVariant>> rows;
    for (LaunchOptions::Option option : LaunchOptions::all())
        rows.append({LaunchOptions::rowName(option), flags[option]});
    return rows;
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
    if (optionRowsLead(db.SelectTableconfig())) {
        for (LaunchOptions::Option option : LaunchOptions::all())
            db.updateTableconfig(LaunchOptions::rowName(option), chosen[option]);
    } else {
        // A row is missing or out of its place (a file edited by other means, or written by an
        // earlier version that added a missing row at the end): all five are written anew, as
        // the first rows, in one transaction.
        db.putTableconfigFirst(optionRows(chosen));
    }
    QList<bool> stored(chosen.begin(), chosen.end());
    inForce = LaunchOptions(std::move(stored));
}

std::optional<QVariant> readChoice(const QList<ConfigRow>& rows, QStringView name)
{
    std::optional<QVariant> value;
    for (const ConfigRow& row : rows) {
        if (row.RadioName == name)
            value = row.checked;
    }
    return value;
}

void storeChoice(MySqlite& db, const QString& name, const QVariant& value,
                 const LaunchOptions& inForce)
{
    if (db.updateTableconfigValue(name, value) > 0)
        return;
    if (optionRowsLead(db.SelectTableconfig())) {
        db.insertTableconfigValue(name, value);
        return;
    }
    // Added now, the row would take the place of a missing option row: the option rows are
    // written first, holding the options in force, and the choice right after them.
    std::array<bool, LaunchOptions::Count> flags{};
    for (LaunchOptions::Option option : LaunchOptions::all())
        flags[option] = inForce.flag(option);
    QList<std::pair<QString, QVariant>> rows = optionRows(flags);
    rows.append({name, value});
    db.putTableconfigFirst(rows);
}

void storePinyinSearch(MySqlite& db, bool on, const LaunchOptions& inForce)
{
    storeChoice(db, QString::fromUtf16(PinyinRowName), qint64(on ? 1 : 0), inForce);
}

} // namespace launchoptionsstore
