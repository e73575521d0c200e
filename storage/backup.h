#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

// Copies of line.db in the data folder's backups/: one a day, `line-YYYY-MM-DD.db` by the local
// date, of which the newest seven are kept; and the line.db that a restore replaced,
// `line-before-restore-YYYY-MM-DD-HHMMSS.db`, which no rotation removes. A copy is read through
// SQLite from a connection of its own (the online backup API), so it is whole even while the
// launcher writes, and is written under a temporary name (`.unfinished-...`) that becomes the
// copy's name only once PRAGMA integrity_check has answered "ok" on it. The pictures under
// skn/images/ are not copied. Every function here may run on any thread; each opens and closes
// its own connections.
namespace backups {

inline constexpr int KeptDailyCopies = 7;

// `dataFolder`/backups.
QString folder(const QString& dataFolder);
// "line-2024-05-01.db".
QString dailyName(const QDate& day);

struct DailyResult
{
    enum class Outcome
    {
        Made,        // the day's copy was made now
        AlreadyMade, // the day's copy exists already: nothing was done
        NotWritable, // line.db, the data folder or backups/ cannot be written: nothing was tried
        Cancelled,   // stopped on request; nothing is left behind
    };
    Outcome outcome = Outcome::Made;
    QString file;        // the day's copy (made, or found)
    qint64 items = 0;    // rows of line_next in a copy made now
    QStringList removed; // older daily copies that the rotation removed
    QString problem;     // NotWritable: why, one line
};

// What tests may change about a copy; the callbacks run on the copying thread.
struct CopyHooks
{
    // Pages read under one shared lock: the launcher's writes wait at most that long.
    int pagesPerStep = 256;
    // The first pause after the launcher wrote during the copy; each later one is twice as long.
    int restartPauseMs = 500;
    // After each step that left pages to copy.
    std::function<void()> afterStep;
};

// Makes the copy of the data folder's line.db for `today`, unless it exists already, then keeps
// the newest KeptDailyCopies daily copies and removes the older ones (nothing else in
// backups/). Throws OndrelError when a copy was tried and failed; nothing named like a copy is
// left then. `cancel` may be set from another thread: the copy then stops soon, outcome
// Cancelled.
DailyResult makeDailyCopy(const QString& dataFolder, const QDate& today,
                          const std::atomic<bool>& cancel, const CopyHooks& hooks = {});

// One copy in backups/, as --backups lists it.
struct Copy
{
    QString fileName;
    QString path;
    QDate date;
    std::optional<QTime> time; // a restore's copy carries its time
    bool beforeRestore = false;
    std::optional<qint64> items; // rows of line_next; none when the copy cannot be read
    QString problem;             // why it cannot be read
};
// Every daily copy and every restore's copy in backups/, newest first; files of any other name
// are not listed.
QList<Copy> list(const QString& dataFolder);

// The file that `given` names: a name that list() gives (looked up in backups/), else a path.
QString locate(const QString& dataFolder, const QString& given);

struct Restored
{
    QString from; // the copy put back
    qint64 items = 0;
    QString keptAs; // the replaced line.db's copy in backups/; empty when there was no line.db
};
// Puts the copy `file` back as the data folder's line.db. The copy must pass integrity_check
// and have the launcher's tables; the line.db it replaces is kept as a restore's copy first, and
// the new file is moved into place whole. On any failure (OndrelError) line.db is left as it
// was. No launcher may run on the folder meanwhile: the caller makes sure of that.
Restored restore(const QString& dataFolder, const QString& file, const QDateTime& now);

} // namespace backups
