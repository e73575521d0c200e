#include "backup.h"

#include "core/ondrelerror.h"
#include "mysqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <system_error>
#include <thread>

namespace backups {

namespace {

// A name that no listing, rotation or restore takes for a copy: what a copy is written as until
// it has been checked, and what a killed launcher may leave behind.
const QString UnfinishedPrefix = QStringLiteral(".unfinished-");
// A copy takes seconds; an unfinished file this old was left by a launcher that was killed.
constexpr qint64 StaleAfterSeconds = 3600;

constexpr int BusyTimeoutMs = 1000;
// While the launcher writes, a step waits (its busy timeout) and is then tried again, this
// often, before the copy gives up.
constexpr int BusyRetries = 20;
constexpr auto BusyPause = std::chrono::milliseconds(50);
// Written between two steps, the source is copied again from its start. Copying it in one step
// instead would hold the launcher's writes (and so its window) until the whole file is read: the
// copy rather waits for the writes to pause, longer each time, and gives up after this many.
constexpr int RestartsBeforeGivingUp = 8;
constexpr int LongestRestartPauseMs = 8000;
constexpr auto PauseSlice = std::chrono::milliseconds(50);

// Sleeps `ms`, or less once `cancel` is set.
void pause(int ms, const std::atomic<bool>& cancel)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cancel && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            PauseSlice, end - std::chrono::steady_clock::now()));
}

// The names of copies are read by hand rather than by QRegularExpression: the copy runs on a
// thread of its own, and with MinGW the per-thread state that a match leaves in Qt faults when
// that thread ends.

bool digits(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "2024-05-01"; none for an impossible date.
std::optional<QDate> dateOf(QStringView text)
{
    if (text.size() != 10 || !digits(text.mid(0, 4)) || text[4] != u'-' ||
        !digits(text.mid(5, 2)) || text[7] != u'-' || !digits(text.mid(8, 2)))
        return std::nullopt;
    const QDate date(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The day of a daily copy's name, "line-YYYY-MM-DD.db"; none for every other name.
std::optional<QDate> dailyDate(QStringView fileName)
{
    const QStringView prefix = u"line-", suffix = u".db";
    if (fileName.size() != prefix.size() + 10 + suffix.size() || !fileName.startsWith(prefix) ||
        !fileName.endsWith(suffix))
        return std::nullopt;
    return dateOf(fileName.mid(prefix.size(), 10));
}

// The day and time of a restore's copy, "line-before-restore-YYYY-MM-DD-HHMMSS[-N].db".
std::optional<QDateTime> keptStamp(QStringView fileName)
{
    const QStringView prefix = u"line-before-restore-", suffix = u".db";
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return std::nullopt;
    const QStringView stamp = fileName.mid(prefix.size()).chopped(suffix.size());
    // "YYYY-MM-DD-HHMMSS", then perhaps "-N".
    if (stamp.size() < 17 || stamp[10] != u'-' || !digits(stamp.mid(11, 6)) ||
        (stamp.size() > 17 && (stamp[17] != u'-' || !digits(stamp.mid(18)))))
        return std::nullopt;
    const std::optional<QDate> day = dateOf(stamp.mid(0, 10));
    const QTime time(stamp.mid(11, 2).toInt(), stamp.mid(13, 2).toInt(), stamp.mid(15, 2).toInt());
    if (!day || !time.isValid())
        return std::nullopt;
    return QDateTime(*day, time);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

struct Cancelled
{
};

// A connection of this code's own, closed however the work ends.
class Connection
{
public:
    Connection(const QString& file, int flags)
    {
        const QByteArray name = file.toUtf8();
        if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            const QString reason = error();
            sqlite3_close_v2(m_db);
            throw OndrelError(reason);
        }
        sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    QString error() const
    {
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    }

    // Every statement of this connection fails soon once `cancel` is set.
    void stopOn(const std::atomic<bool>& cancel)
    {
        sqlite3_progress_handler(
            m_db, 1000,
            [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(&cancel));
    }

    // The first column of every row `sql` gives; throws with SQLite's reason.
    QStringList column(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw OndrelError(error());
        QStringList rows;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            rows.append(text ? QString::fromUtf8(text) : QString());
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw OndrelError(error());
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

// What a line.db that the launcher can open has: its three tables with their columns.
void checkTables(const Connection& db)
{
    for (const char* sql : {"SELECT ID, name FROM Line LIMIT 0",
                            "SELECT ID, name, cid, icon, type, filepath FROM line_next LIMIT 0",
                            "SELECT ID, RadioName, checked FROM config LIMIT 0"}) {
        try {
            db.column(sql);
        } catch (const OndrelError& e) {
            throw OndrelError(QStringLiteral("not a launcher's database (%1)").arg(e.message()));
        }
    }
}

qint64 itemCount(const Connection& db)
{
    return db.column("SELECT COUNT(*) FROM line_next").value(0).toLongLong();
}

// Throws with the first problem that PRAGMA integrity_check (or quick_check) names.
void checkIntegrity(const Connection& db, const char* pragma)
{
    QStringList answer;
    try {
        answer = db.column(pragma);
    } catch (const OndrelError& e) {
        // A file that is no database at all says so; one too broken to be checked is damaged.
        if (sqlite3_errcode(db.handle()) != SQLITE_CORRUPT)
            throw;
        answer = QStringList{e.message()};
    }
    if (answer != QStringList{QStringLiteral("ok")})
        throw OndrelError(QStringLiteral("damaged (%1)").arg(answer.value(0)));
}

// Copies the database `source` into the empty file `target` through the online backup API and
// returns its item count. With `verify`, the copy must pass integrity_check and have the
// launcher's tables. Throws OndrelError, or Cancelled once `cancel` is set.
qint64 copyDatabase(const QString& source, int sourceFlags, const QString& target, bool verify,
                    const std::atomic<bool>& cancel, const CopyHooks& hooks = {})
{
    Connection from(source, sourceFlags);
    Connection to(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    from.stopOn(cancel);
    to.stopOn(cancel);
    // The target is thrown away unless it is finished: it needs no journal of its own.
    to.column("PRAGMA journal_mode = OFF");

    sqlite3_backup* copy = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!copy)
        throw OndrelError(to.error());
    int rc = SQLITE_OK;
    int restarts = 0;
    int busy = 0;
    int remaining = -1;
    bool changing = false;
    while (!cancel) {
        rc = sqlite3_backup_step(copy, hooks.pagesPerStep);
        if (rc == SQLITE_OK) {
            busy = 0;
            // Written by another connection since the last step, the source is copied anew.
            const int left = sqlite3_backup_remaining(copy);
            const bool restarted = remaining >= 0 && left >= remaining;
            remaining = left;
            if (hooks.afterStep)
                hooks.afterStep();
            if (restarted) {
                if (++restarts > RestartsBeforeGivingUp) {
                    changing = true;
                    break;
                }
                pause(std::min(hooks.restartPauseMs << (restarts - 1), LongestRestartPauseMs),
                      cancel);
            }
        } else if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busy <= BusyRetries) {
            std::this_thread::sleep_for(BusyPause);
        } else {
            break;
        }
    }
    const int finished = sqlite3_backup_finish(copy);
    if (cancel)
        throw Cancelled{};
    if (changing)
        throw OndrelError(QStringLiteral("it kept changing while it was copied"));
    if (rc != SQLITE_DONE)
        throw OndrelError(QString::fromUtf8(sqlite3_errstr(rc)));
    if (finished != SQLITE_OK)
        throw OndrelError(to.error());
    try {
        if (verify) {
            checkIntegrity(to, "PRAGMA integrity_check");
            checkTables(to);
        }
        return verify ? itemCount(to) : 0;
    } catch (const OndrelError&) {
        if (cancel)
            throw Cancelled{};
        throw;
    }
}

// An unfinished file in `folder`, named so that nothing takes it for a copy; removed when the
// object goes unless it was kept. It holds only the name: a QTemporaryFile keeps its handle
// open until it is destroyed, even after close(), and on Windows that handle stops the rename
// that finishes the copy (and SQLite's own handles would stop its removal).
class UnfinishedFile
{
public:
    explicit UnfinishedFile(QString fileName) : m_fileName(std::move(fileName)) {}
    ~UnfinishedFile()
    {
        if (!m_kept)
            QFile::remove(m_fileName);
    }
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

    const QString& fileName() const { return m_fileName; }
    // Renamed into place: no longer this object's to remove.
    void keep() { m_kept = true; }

private:
    QString m_fileName;
    bool m_kept = false;
};

std::unique_ptr<UnfinishedFile> unfinishedFile(const QString& folder, const QString& purpose)
{
    QString name;
    {
        // Makes the file under a name of its own; the object goes (its handle with it) at once.
        QTemporaryFile file(
            QDir(folder).filePath(UnfinishedPrefix + purpose + QStringLiteral("-XXXXXX.tmp")));
        file.setAutoRemove(false);
        if (!file.open())
            return nullptr;
        name = file.fileName();
    }
    return std::make_unique<UnfinishedFile>(name);
}

void removeStaleUnfinished(const QString& folder)
{
    const QDir dir(folder);
    const QDateTime now = QDateTime::currentDateTime();
    // No name filter: QDir matches one with a QRegularExpression.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        if (file.fileName().startsWith(UnfinishedPrefix) &&
            file.lastModified().secsTo(now) > StaleAfterSeconds)
            QFile::remove(file.filePath());
    }
}

QStringList rotate(const QString& folder)
{
    QList<std::pair<QDate, QString>> daily;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (const std::optional<QDate> day = dailyDate(name))
            daily.append({*day, name});
    }
    std::sort(daily.begin(), daily.end(), [](const auto& a, const auto& b) { return a > b; });
    QStringList removed;
    for (qsizetype i = KeptDailyCopies; i < daily.size(); ++i) {
        if (QFile::remove(dir.filePath(daily[i].second)))
            removed.append(daily[i].second);
    }
    return removed;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// The line.db that a restore replaces, kept in backups/ under a name no rotation takes.
QString keepCurrent(const QString& line, const QString& folder, const QDateTime& now)
{
    if (!QDir().mkpath(folder))
        throw OndrelError(QStringLiteral("cannot create %1").arg(native(folder)));
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString kept = QDir(folder).filePath(QStringLiteral("line-before-restore-%1.db").arg(stamp));
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept =
            QDir(folder).filePath(QStringLiteral("line-before-restore-%1-%2.db").arg(stamp).arg(n));

    const std::unique_ptr<UnfinishedFile> aside = unfinishedFile(folder, QStringLiteral("kept"));
    if (!aside)
        throw OndrelError(QStringLiteral("cannot write in %1").arg(native(folder)));
    const std::atomic<bool> never{false};
    try {
        // Read-write, so that a transaction a crash left unfinished is rolled back first, as
        // the next start would.
        copyDatabase(line, SQLITE_OPEN_READWRITE, aside->fileName(), false, never);
    } catch (const OndrelError&) {
        // Not readable as a database (often why it is being replaced): kept byte for byte.
        QFile::remove(aside->fileName());
        if (!QFile::copy(line, aside->fileName()))
            throw OndrelError(QStringLiteral("cannot keep a copy of %1").arg(native(line)));
    }
    if (!QFile::rename(aside->fileName(), kept))
        throw OndrelError(
            QStringLiteral("cannot keep a copy of %1 as %2").arg(native(line), native(kept)));
    aside->keep();
    return kept;
}

// The work of restore(), whose failures it names.
void restoreInto(const QString& dataFolder, const QDateTime& now, Restored& restored)
{
    if (!QFileInfo(restored.from).isFile())
        throw OndrelError(QStringLiteral("no such file"));
    {
        const Connection copy(restored.from, SQLITE_OPEN_READONLY);
        checkIntegrity(copy, "PRAGMA integrity_check");
        checkTables(copy);
    }

    if (!QDir().mkpath(dataFolder))
        throw OndrelError(QStringLiteral("cannot create %1").arg(native(dataFolder)));
    const QString line = QDir(dataFolder).filePath(QString::fromLatin1(MySqlite::FileName));
    // Beside line.db, so that the rename that replaces it stays within one folder.
    const std::unique_ptr<UnfinishedFile> incoming =
        unfinishedFile(dataFolder, QStringLiteral("restore"));
    if (!incoming)
        throw OndrelError(QStringLiteral("cannot write in %1").arg(native(dataFolder)));
    const std::atomic<bool> never{false};
    restored.items =
        copyDatabase(restored.from, SQLITE_OPEN_READONLY, incoming->fileName(), true, never);

    if (QFileInfo::exists(line)) {
        // The file put back is the user's line.db again, with the access it had.
        QFile::setPermissions(incoming->fileName(), QFile::permissions(line));
        restored.keptAs = keepCurrent(line, folder(dataFolder), now);
    }
    std::error_code error;
    std::filesystem::rename(fsPath(incoming->fileName()), fsPath(line), error);
    if (error) {
        if (!restored.keptAs.isEmpty())
            QFile::remove(restored.keptAs);
        restored.keptAs.clear();
        throw OndrelError(QStringLiteral("cannot replace %1: %2")
                              .arg(native(line), QString::fromLocal8Bit(error.message())));
    }
    incoming->keep();
    // What a crash left beside the replaced file belongs to it, and would be played into the
    // new one by the next start.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(line + QLatin1String(suffix));
}

} // namespace

QString folder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("backups"));
}

QString dailyName(const QDate& day)
{
    return QStringLiteral("line-%1.db").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

DailyResult makeDailyCopy(const QString& dataFolder, const QDate& today,
                          const std::atomic<bool>& cancel, const CopyHooks& hooks)
{
    const QString line = QDir(dataFolder).filePath(QString::fromLatin1(MySqlite::FileName));
    const QString dir = folder(dataFolder);
    DailyResult result;
    result.file = QDir(dir).filePath(dailyName(today));
    auto notWritable = [&result](const QString& problem) {
        result.outcome = DailyResult::Outcome::NotWritable;
        result.problem = problem;
        return result;
    };
    const QFileInfo lineInfo(line);
    if (!lineInfo.exists())
        throw OndrelError(QStringLiteral("%1 does not exist").arg(native(line)));
    // A line.db that the launcher cannot change needs no new copy every day.
    if (!lineInfo.isWritable() || !QFileInfo(dataFolder).isWritable())
        return notWritable(QStringLiteral("%1 cannot be written").arg(native(line)));
    if (QFileInfo::exists(result.file)) {
        result.outcome = DailyResult::Outcome::AlreadyMade;
        return result;
    }
    if (!QDir().mkpath(dir))
        return notWritable(QStringLiteral("%1 cannot be created").arg(native(dir)));
    removeStaleUnfinished(dir);
    const std::unique_ptr<UnfinishedFile> unfinished =
        unfinishedFile(dir, dailyName(today).chopped(3));
    if (!unfinished)
        return notWritable(QStringLiteral("%1 cannot be written").arg(native(dir)));

    try {
        result.items =
            copyDatabase(line, SQLITE_OPEN_READONLY, unfinished->fileName(), true, cancel, hooks);
    } catch (const Cancelled&) {
        result.outcome = DailyResult::Outcome::Cancelled;
        return result;
    } catch (const OndrelError& e) {
        throw OndrelError(
            QStringLiteral("the copy of %1 failed: %2").arg(native(line), e.message()));
    }
    if (cancel) {
        result.outcome = DailyResult::Outcome::Cancelled;
        return result;
    }
    // Never over an existing copy: one that another start made meanwhile is the day's.
    if (!QFile::rename(unfinished->fileName(), result.file)) {
        if (QFileInfo::exists(result.file)) {
            result.outcome = DailyResult::Outcome::AlreadyMade;
            return result;
        }
        throw OndrelError(QStringLiteral("cannot name the copy %1").arg(native(result.file)));
    }
    unfinished->keep();
    result.removed = rotate(dir);
    return result;
}

QList<Copy> list(const QString& dataFolder)
{
    const QDir dir(folder(dataFolder));
    QList<std::pair<QDateTime, Copy>> found;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        Copy copy;
        copy.fileName = file.fileName();
        copy.path = file.filePath();
        // Daily copies are ordered among restores' copies of their day by when they were made.
        QDateTime made = file.lastModified();
        if (const std::optional<QDate> day = dailyDate(copy.fileName)) {
            copy.date = *day;
        } else {
            const std::optional<QDateTime> stamp = keptStamp(copy.fileName);
            if (!stamp)
                continue;
            copy.date = stamp->date();
            copy.time = stamp->time();
            copy.beforeRestore = true;
            made = *stamp;
        }
        try {
            const Connection db(copy.path, SQLITE_OPEN_READONLY);
            checkIntegrity(db, "PRAGMA quick_check");
            copy.items = itemCount(db);
        } catch (const OndrelError& e) {
            copy.problem = e.message();
        }
        found.append({made, copy});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.second.date != b.second.date)
            return a.second.date > b.second.date;
        if (a.first != b.first)
            return a.first > b.first;
        return a.second.fileName > b.second.fileName;
    });
    QList<Copy> copies;
    for (const auto& entry : std::as_const(found))
        copies.append(entry.second);
    return copies;
}

QString locate(const QString& dataFolder, const QString& given)
{
    const QFileInfo asGiven(given);
    if (asGiven.fileName() == given) {
        const QString listed = QDir(folder(dataFolder)).filePath(given);
        if (QFileInfo(listed).isFile())
            return listed;
    }
    return asGiven.absoluteFilePath();
}

Restored restore(const QString& dataFolder, const QString& file, const QDateTime& now)
{
    Restored restored;
    restored.from = QFileInfo(file).absoluteFilePath();
    try {
        restoreInto(dataFolder, now, restored);
    } catch (const OndrelError& e) {
        throw OndrelError(
            QStringLiteral("cannot restore %1: %2").arg(native(restored.from), e.message()));
    }
    return restored;
}

} // namespace backups
