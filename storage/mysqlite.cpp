#include "mysqlite.h"

#include "core/launchoptions.h"
#include "core/ondrelerror.h"
#include "core/pinyin.h"
#include "core/writable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <sqlite3.h>

namespace {

const char* const kCreateLine = "CREATE TABLE Line (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                                "name CHAR (50) NOT NULL)";
const char* const kCreateLineNext =
    "CREATE TABLE line_next (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, name CHAR(20) NOT "
    "NULL, cid INT NOT NULL, icon CHAR(500), type INT, filepath CHAR(500))";
const char* const kCreateConfig = "CREATE TABLE config (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "RadioName VARCHAR (13), checked BOOLEAN)";

// Row order is ascending ID everywhere; saying so keeps it independent of the query plan.
const char* const kItemColumns = "SELECT ID, name, cid, icon, type, filepath FROM line_next ";

QString errorText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// One prepared statement, finalized however the operation ends.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw OndrelError(QStringLiteral("line.db: %1").arg(errorText(db)));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, qint64 v)
    {
        check(sqlite3_bind_int64(m_stmt, i, v));
        return *this;
    }
    // An integer, a real, a text, or null; a bool is stored as 1 or 0.
    Statement& bind(int i, const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            check(sqlite3_bind_null(m_stmt, i));
            return *this;
        case QMetaType::Bool:
            return bind(i, qint64(v.toBool() ? 1 : 0));
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return bind(i, v.toLongLong());
        case QMetaType::Double:
            check(sqlite3_bind_double(m_stmt, i, v.toDouble()));
            return *this;
        default:
            return bind(i, v.toString());
        }
    }
    Statement& bind(int i, const QString& v)
    {
        const QByteArray utf8 = v.toUtf8();
        check(sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is available; throws on any error (busy after the time-out included).
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw OndrelError(QStringLiteral("line.db: %1").arg(errorText(m_db)));
    }
    void run()
    {
        while (step()) {
        }
    }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    sqlite3_stmt* handle() const { return m_stmt; }
    QString text(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        if (!p)
            return QString();
        const int size = sqlite3_column_bytes(m_stmt, col);
        QString value = QString::fromUtf8(p, size);
        // QString::fromUtf8 drops a leading byte-order mark; what was stored comes back whole.
        if (size >= 3 && QByteArrayView(p, 3) == QByteArrayView("\xEF\xBB\xBF"))
            value.prepend(QChar(0xFEFF));
        return value;
    }
    QVariant value(int col) const
    {
        switch (sqlite3_column_type(m_stmt, col)) {
        case SQLITE_INTEGER:
            return QVariant(sqlite3_column_int64(m_stmt, col));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, col));
        case SQLITE_NULL:
            return QVariant();
        default:
            return QVariant(text(col));
        }
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw OndrelError(QStringLiteral("line.db: %1").arg(errorText(m_db)));
    }
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// A write of several statements that lands whole or not at all. Begun IMMEDIATE: the write lock
// is taken (or waited for) first, so no other writer changes what the statements read before
// they write. Rolled back however the operation ends unless committed.
class Transaction
{
public:
    explicit Transaction(sqlite3* db) : m_db(db) { Statement(db, "BEGIN IMMEDIATE").run(); }
    ~Transaction()
    {
        if (!m_done)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        Statement(m_db, "COMMIT").run();
        m_done = true;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_done = false;
};

// Whether `countById`, a COUNT(*) of the rows with the bound ID, counts any for `ID`.
bool rowExists(sqlite3* db, const char* countById, qint64 ID)
{
    Statement s(db, countById);
    s.bind(1, ID);
    return s.step() && s.integer(0) > 0;
}

// Many items share a picture (the built-in folder and web pictures, one captured icon for
// every shortcut to the same program): a list of records read together holds one string per
// distinct picture path, shared by its records, instead of one copy per record.
class SharedTexts
{
public:
    QString text(const Statement& s, int col)
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), col));
        if (!p)
            return QString();
        const int size = sqlite3_column_bytes(s.handle(), col);
        // A key that points at SQLite's buffer is enough to look up; a stored key is a copy.
        const auto found = m_seen.constFind(QByteArray::fromRawData(p, size));
        if (found != m_seen.cend())
            return found.value();
        const QString value = s.text(col);
        m_seen.insert(QByteArray(p, size), value);
        return value;
    }

private:
    QHash<QByteArray, QString> m_seen;
};

Item readItem(const Statement& s, SharedTexts* icons = nullptr)
{
    Item item;
    item.ID = s.integer(0);
    item.name = s.text(1);
    item.cid = int(s.integer(2));
    item.icon = icons ? icons->text(s, 3) : s.text(3);
    item.type = int(s.integer(4));
    item.filepath = s.text(5);
    return item;
}

// pinyin_match(name, query): whether the name matches the query, already made by
// PinyinMatcher::query, by pinyin. Called by SQLite, so nothing may be thrown through it: an
// error becomes the statement's error, which Statement throws as an OndrelError.
void pinyinMatch(sqlite3_context* context, int, sqlite3_value** args)
{
    try {
        auto* matcher = static_cast<PinyinMatcher*>(sqlite3_user_data(context));
        const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
        const int nameSize = sqlite3_value_bytes(args[0]);
        const auto* query = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
        const int querySize = sqlite3_value_bytes(args[1]);
        const bool match =
            name && query &&
            matcher->matches(QString::fromUtf8(name, nameSize), QByteArrayView(query, querySize));
        sqlite3_result_int(context, match ? 1 : 0);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "pinyin: unknown error", -1);
    }
}

} // namespace

MySqlite::MySqlite(const QString& programDir)
{
    open(programDir);
}

MySqlite::~MySqlite()
{
    sqlite3_close_v2(m_db);
}

QStringList MySqlite::createStatements()
{
    return {QString::fromLatin1(kCreateLine), QString::fromLatin1(kCreateLineNext),
            QString::fromLatin1(kCreateConfig)};
}

void MySqlite::fail(const char* what) const
{
    throw OndrelError(
        QStringLiteral("%1: %2: %3").arg(m_path, QString::fromUtf8(what), errorText(m_db)));
}

void MySqlite::open(const QString& programDir)
{
    if (!QDir::setCurrent(programDir))
        throw OndrelError(QStringLiteral("cannot enter the program directory %1").arg(programDir));
    m_path = QDir(programDir).absoluteFilePath(QString::fromLatin1(FileName));

    // Only the file's existence is tested: an existing file is opened as it is.
    if (!QFileInfo::exists(QString::fromLatin1(FileName)))
        CreateTable();
    // A file on a read-only medium or share, or in a folder where SQLite cannot make its
    // journal, is read as it is: every item shows, and every change is refused.
    m_readOnly =
        !QFileInfo(QString::fromLatin1(FileName)).isWritable() || !canWriteIn(QDir::currentPath());

    // No SQLITE_OPEN_CREATE: the file exists now, and a vanished one must not be made empty.
    const int mode = m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(FileName, &m_db, mode, nullptr) != SQLITE_OK)
        fail("cannot open");
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
}

void MySqlite::CreateTable()
{
    // Made aside in one transaction and moved into place complete: a first start killed half
    // way must not leave a line.db without its tables, which every later start would refuse.
    const QString finished = QString::fromLatin1(FileName);
    const QString aside = finished + QStringLiteral(".new");
    QFile::remove(aside);
    QFile::remove(aside + QStringLiteral("-journal"));

    sqlite3* db = nullptr;
    auto cleanup = [&db] {
        sqlite3_close_v2(db);
        db = nullptr;
    };
    if (sqlite3_open_v2(QFile::encodeName(aside).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString reason = errorText(db);
        cleanup();
        throw OndrelError(QStringLiteral("%1: cannot create: %2").arg(m_path, reason));
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    try {
        Statement(db, "BEGIN").run();
        for (const char* sql : {kCreateLine, kCreateLineNext, kCreateConfig})
            Statement(db, sql).run();
        for (const char* name : {"常用软件", "不常用软件", "常用网址", "文件夹"})
            Statement(db, "INSERT INTO Line (name) VALUES (?)")
                .bind(1, QString::fromUtf8(name))
                .run();
        for (LaunchOptions::Option option : LaunchOptions::all())
            Statement(db, "INSERT INTO config (RadioName, checked) VALUES (?, ?)")
                .bind(1, LaunchOptions::rowName(option))
                .bind(2, LaunchOptions::seed(option) ? 1 : 0)
                .run();
        Statement(db, "COMMIT").run();
    } catch (...) {
        cleanup();
        QFile::remove(aside);
        throw;
    }
    cleanup();
    // Never over an existing file: a line.db that another start made meanwhile is the one used.
    if (!QFile::rename(aside, finished)) {
        QFile::remove(aside);
        if (!QFileInfo::exists(finished))
            throw OndrelError(QStringLiteral("%1: cannot create: the new file cannot be moved "
                                             "into place")
                                  .arg(m_path));
    }
}

QList<ConfigRow> MySqlite::SelectTableconfig()
{
    Statement s(m_db, "SELECT ID, RadioName, checked FROM config ORDER BY ID");
    QList<ConfigRow> rows;
    while (s.step())
        rows.append(ConfigRow{s.integer(0), s.text(1), s.value(2)});
    return rows;
}

int MySqlite::updateTableconfig(const QString& RadioName, bool checked)
{
    Statement(m_db, "UPDATE config SET checked = ? WHERE RadioName = ?")
        .bind(1, checked ? 1 : 0)
        .bind(2, RadioName)
        .run();
    return sqlite3_changes(m_db);
}

void MySqlite::insertTableconfig(const QString& RadioName, bool checked)
{
    Statement(m_db, "INSERT INTO config (RadioName, checked) VALUES (?, ?)")
        .bind(1, RadioName)
        .bind(2, checked ? 1 : 0)
        .run();
}

int MySqlite::updateTableconfigValue(const QString& RadioName, const QVariant& value)
{
    Statement(m_db, "UPDATE config SET checked = ? WHERE RadioName = ?")
        .bind(1, value)
        .bind(2, RadioName)
        .run();
    return sqlite3_changes(m_db);
}

void MySqlite::insertTableconfigValue(const QString& RadioName, const QVariant& value)
{
    Statement(m_db, "INSERT INTO config (RadioName, checked) VALUES (?, ?)")
        .bind(1, RadioName)
        .bind(2, value)
        .run();
}

void MySqlite::putTableconfigFirst(const QList<std::pair<QString, QVariant>>& leading)
{
    // The kept rows go through a temporary table, so that their values stay exactly as stored
    // (NULL, text, any number) rather than pass through what this program makes of them.
    QByteArray placeholders;
    for (qsizetype i = 0; i < leading.size(); ++i)
        placeholders += i == 0 ? "?" : ",?";
    const QByteArray keep = "CREATE TEMP TABLE ondrel_config_rest AS SELECT RadioName, checked "
                            "FROM config WHERE RadioName IS NULL OR RadioName NOT IN (" +
                            placeholders + ") ORDER BY ID";
    Statement(m_db, "BEGIN IMMEDIATE").run();
    try {
        Statement rest(m_db, keep.constData());
        for (qsizetype i = 0; i < leading.size(); ++i)
            rest.bind(int(i) + 1, leading.at(i).first);
        rest.run();
        Statement(m_db, "DELETE FROM config").run();
        qint64 id = 0;
        for (const auto& [name, value] : leading) {
            Statement(m_db, "INSERT INTO config (ID, RadioName, checked) VALUES (?, ?, ?)")
                .bind(1, ++id)
                .bind(2, name)
                .bind(3, value)
                .run();
        }
        Statement(m_db, "INSERT INTO config (ID, RadioName, checked) SELECT ? + rowid, "
                        "RadioName, checked FROM temp.ondrel_config_rest ORDER BY rowid")
            .bind(1, id)
            .run();
        Statement(m_db, "DROP TABLE temp.ondrel_config_rest").run();
        Statement(m_db, "COMMIT").run();
    } catch (...) {
        // Also drops the temporary table, made inside the transaction.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

qint64 MySqlite::InsertTableLine(const QString& name)
{
    Statement(m_db, "INSERT INTO Line (name) VALUES (?)").bind(1, name).run();
    return sqlite3_last_insert_rowid(m_db);
}

void MySqlite::updateTableLine(qint64 ID, const QString& name)
{
    Statement(m_db, "UPDATE Line SET name = ? WHERE ID = ?").bind(1, name).bind(2, ID).run();
}

void MySqlite::modifLinenext(qint64 ID, const QString& name)
{
    Statement(m_db, "UPDATE line_next SET name = ? WHERE ID = ?").bind(1, name).bind(2, ID).run();
}

std::pair<int, qint64> MySqlite::InsertTableLineNext(const QString& name, int cid,
                                                     const QString& icon, int intype,
                                                     const QString& infilepath)
{
    // A bottom slot owns at most one row: a later drop overwrites it.
    if (cid == Cid::Slots && SelectLineNextCount(cid, name) > 0)
        return updateTableLineNext(name, cid, icon, intype, infilepath);

    Statement(m_db,
              "INSERT INTO line_next (name, cid, icon, type, filepath) VALUES (?, ?, ?, ?, ?)")
        .bind(1, name)
        .bind(2, cid)
        .bind(3, icon)
        .bind(4, intype)
        .bind(5, infilepath)
        .run();
    return {sqlite3_changes(m_db), sqlite3_last_insert_rowid(m_db)};
}

std::pair<int, qint64> MySqlite::updateTableLineNext(const QString& name, int cid,
                                                     const QString& icon, int intype,
                                                     const QString& infilepath)
{
    Statement(m_db, "UPDATE line_next SET icon = ?, type = ?, filepath = ? "
                    "WHERE name = ? AND cid = ?")
        .bind(1, icon)
        .bind(2, intype)
        .bind(3, infilepath)
        .bind(4, name)
        .bind(5, cid)
        .run();
    // No caller reads the ID of an update; the last inserted row's ID is as good as any.
    return {sqlite3_changes(m_db), sqlite3_last_insert_rowid(m_db)};
}

QList<Category> MySqlite::SelectTableLine()
{
    Statement s(m_db, "SELECT ID, name FROM Line ORDER BY ID");
    QList<Category> rows;
    while (s.step())
        rows.append(Category{s.integer(0), s.text(1)});
    return rows;
}

QList<Item> MySqlite::SelectTableLineNext(int cid)
{
    static const QByteArray sql = QByteArray(kItemColumns) + "WHERE cid = ? ORDER BY ID";
    Statement s(m_db, sql.constData());
    s.bind(1, cid);
    QList<Item> rows;
    SharedTexts icons;
    while (s.step())
        rows.append(readItem(s, &icons));
    return rows;
}

QList<Item> MySqlite::SceashLineNext(const QString& name)
{
    // No ESCAPE clause: "%" and "_" typed by the user keep their wildcard meaning.
    static const QByteArray sql =
        QByteArray(kItemColumns) + "WHERE name LIKE '%' || ? || '%' ORDER BY ID";
    Statement s(m_db, sql.constData());
    s.bind(1, name);
    QList<Item> rows;
    SharedTexts icons;
    while (s.step())
        rows.append(readItem(s, &icons));
    return rows;
}

QList<Item> MySqlite::SceashLineNextPinyin(const QString& name)
{
    const QByteArray query = PinyinMatcher::query(name);
    if (query.isEmpty())
        return {};
    if (!m_pinyin) {
        auto matcher = std::make_unique<PinyinMatcher>();
        // Direct only: a view or trigger in a hand-made line.db cannot call it.
        if (sqlite3_create_function_v2(
                m_db, "pinyin_match", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                matcher.get(), pinyinMatch, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("cannot add the pinyin search");
        m_pinyin = std::move(matcher);
    }
    // One scan: the first condition is SceashLineNext's, negated, so what that search returns
    // for the same text is left out here (and its rows are not read by pinyin at all).
    static const QByteArray sql = QByteArray(kItemColumns) +
                                  "WHERE NOT (name LIKE '%' || ?1 || '%') AND "
                                  "pinyin_match(name, ?2) ORDER BY ID";
    Statement s(m_db, sql.constData());
    s.bind(1, name);
    s.bind(2, QString::fromLatin1(query));
    QList<Item> rows;
    SharedTexts icons;
    while (s.step())
        rows.append(readItem(s, &icons));
    return rows;
}

int MySqlite::SelectLineNextCount(int cid, const std::optional<QString>& name)
{
    if (name) {
        Statement s(m_db, "SELECT COUNT(*) FROM line_next WHERE cid = ? AND name = ?");
        s.bind(1, cid).bind(2, *name);
        return s.step() ? int(s.integer(0)) : 0;
    }
    Statement s(m_db, "SELECT COUNT(*) FROM line_next WHERE cid = ?");
    s.bind(1, cid);
    return s.step() ? int(s.integer(0)) : 0;
}

QHash<int, int> MySqlite::countsByCid()
{
    // Counted here rather than by GROUP BY: without an index on cid (none may be added to a
    // user's file) SQLite sorts every row first, which at 100,000 items costs seven times the
    // scan itself.
    QHash<int, int> counts;
    {
        Statement s(m_db, "SELECT cid FROM line_next");
        while (s.step())
            ++counts[int(s.integer(0))];
    }
    releaseCache();
    return counts;
}

QHash<int, QList<Item>> MySqlite::SelectNegativeContainers()
{
    static const QByteArray sql = QByteArray(kItemColumns) + "WHERE cid < 0 ORDER BY ID";
    QHash<int, QList<Item>> rows;
    {
        Statement s(m_db, sql.constData());
        SharedTexts icons;
        while (s.step()) {
            Item item = readItem(s, &icons);
            rows[item.cid].append(std::move(item));
        }
    }
    releaseCache();
    return rows;
}

void MySqlite::releaseCache()
{
    // A scan passes every page of the table through SQLite's cache, which would keep them for
    // the rest of the run: a megabyte at 10,000 items, held from start-up on for reads that come
    // seldom (an expand), and that the system's own file cache serves nearly as fast. Given back
    // at once, the memory serves the window that is built next.
    sqlite3_db_release_memory(m_db);
}

void MySqlite::deleteTableLine(qint64 ID)
{
    Statement(m_db, "DELETE FROM Line WHERE ID = ?").bind(1, ID).run();
}

void MySqlite::deleteTableLineNext(qint64 ID)
{
    Statement(m_db, "DELETE FROM line_next WHERE ID = ?").bind(1, ID).run();
}

std::optional<Item> MySqlite::takeTableLineNext(qint64 ID)
{
    Transaction transaction(m_db);
    std::optional<Item> item;
    {
        static const QByteArray sql = QByteArray(kItemColumns) + "WHERE ID = ?";
        Statement s(m_db, sql.constData());
        s.bind(1, ID);
        if (s.step())
            item = readItem(s);
    }
    if (!item)
        return std::nullopt;
    deleteTableLineNext(ID);
    transaction.commit();
    return item;
}

std::optional<Category> MySqlite::takeTableLine(qint64 ID)
{
    Transaction transaction(m_db);
    std::optional<Category> category;
    {
        Statement s(m_db, "SELECT ID, name FROM Line WHERE ID = ?");
        s.bind(1, ID);
        if (s.step())
            category = Category{s.integer(0), s.text(1)};
    }
    if (!category)
        return std::nullopt;
    deleteTableLine(ID);
    transaction.commit();
    return category;
}

MySqlite::Restore MySqlite::restoreTableLineNext(const Item& item)
{
    Transaction transaction(m_db);
    if (rowExists(m_db, "SELECT COUNT(*) FROM line_next WHERE ID = ?", item.ID))
        return Restore::IdTaken;
    if (item.cid == Cid::Slots && SelectLineNextCount(item.cid, item.name) > 0)
        return Restore::SlotTaken;
    // An ID below the table's sequence: AUTOINCREMENT's next ID stays what it was.
    Statement(m_db, "INSERT INTO line_next (ID, name, cid, icon, type, filepath) "
                    "VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, item.ID)
        .bind(2, item.name)
        .bind(3, item.cid)
        .bind(4, item.icon)
        .bind(5, item.type)
        .bind(6, item.filepath)
        .run();
    transaction.commit();
    return Restore::Done;
}

MySqlite::Restore MySqlite::restoreTableLine(const Category& category)
{
    Transaction transaction(m_db);
    if (rowExists(m_db, "SELECT COUNT(*) FROM Line WHERE ID = ?", category.ID))
        return Restore::IdTaken;
    Statement(m_db, "INSERT INTO Line (ID, name) VALUES (?, ?)")
        .bind(1, category.ID)
        .bind(2, category.name)
        .run();
    transaction.commit();
    return Restore::Done;
}
