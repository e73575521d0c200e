// The storing half of the killed-mid-write test: stores in a loop until it is killed, and says
// on stdout (flushed) what it is about to do and what it has committed, one line each:
//   insert <ID>            an item row is committed
//   delete? <ID>           about to delete; "delete <ID>" once it is committed
//   rename? <ID> <n>       about to rename to "n<n>"; "rename <ID> <n>" once committed
//   created                line.db was made from nothing and opened (mode "create")
// Usage: reliability_storechild PROGRAM_DIR MODE SEED
//   MODE "plain": InsertTableLineNext, renames, slot overwrites and deletes straight on line.db;
//   MODE "intake": the same, with items coming from files and folders through writetosqlite;
//   MODE "create": deletes line.db and makes it again, over and over (the very first start),
//   pausing for a moment after each.
#include "core/ondrelerror.h"
#include "intake/writetosqlite.h"
#include "storage/mysqlite.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString pick(QRandomGenerator& random, const QStringList& from)
{
    return from.at(random.bounded(qsizetype(from.size())));
}

int storeLoop(const QString& programDir, bool throughIntake, QRandomGenerator& random)
{
    MySqlite db(programDir);
    const QStringList files =
        QDir(programDir + QStringLiteral("/in")).entryList(QDir::Files, QDir::Name);
    const QStringList folders =
        QDir(programDir + QStringLiteral("/in")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    qint64 sequence = random.bounded(1'000'000);
    for (;;) {
        const QList<Item> rows = db.SceashLineNext(QString());
        const int choice = random.bounded(10);
        if (choice < 5 || rows.isEmpty()) {
            const int cid = 1 + random.bounded(4);
            std::optional<Item> item;
            if (throughIntake && !files.isEmpty()) {
                const QString what =
                    random.bounded(3) == 0 ? pick(random, folders) : pick(random, files);
                item = intake::writetosqlite(db, programDir + QStringLiteral("/in/") + what, cid);
            } else {
                const QString name = QStringLiteral("item%1").arg(++sequence);
                const auto [changed, id] =
                    db.InsertTableLineNext(name, cid, QStringLiteral(":/skn/images/ie_1.png"), 3,
                                           QStringLiteral("http://example.com/") + name);
                if (changed > 0)
                    item = Item{id, name, cid, QString(), 3, QString()};
            }
            if (item)
                say("insert " + QByteArray::number(item->ID));
        } else if (choice < 7) {
            const Item& row = rows.at(random.bounded(qsizetype(rows.size())));
            if (row.cid == Cid::Slots)
                continue;
            const qint64 n = ++sequence;
            say("rename? " + QByteArray::number(row.ID) + ' ' + QByteArray::number(n));
            db.modifLinenext(row.ID, QStringLiteral("n%1").arg(n));
            say("rename " + QByteArray::number(row.ID) + ' ' + QByteArray::number(n));
        } else if (choice < 8) {
            // A slot keeps one row, overwritten in place by a later drop.
            const QString slot = QStringLiteral("bottomButton%1").arg(1 + random.bounded(6));
            const bool existed = db.SelectLineNextCount(Cid::Slots, slot) > 0;
            const QString target = QStringLiteral("http://example.com/slot%1").arg(++sequence);
            const auto [changed, id] = db.InsertTableLineNext(
                slot, Cid::Slots, QStringLiteral(":/skn/images/ie_1.png"), 3, target);
            if (!existed && changed > 0)
                say("insert " + QByteArray::number(id));
        } else {
            const Item& row = rows.at(random.bounded(qsizetype(rows.size())));
            say("delete? " + QByteArray::number(row.ID));
            db.deleteTableLineNext(row.ID);
            say("delete " + QByteArray::number(row.ID));
        }
    }
}

int createLoop(const QString& programDir, QRandomGenerator& random)
{
    const QString file = QDir(programDir).filePath(QString::fromLatin1(MySqlite::FileName));
    for (;;) {
        QFile::remove(file);
        {
            MySqlite db(programDir);
        }
        say("created");
        // Every other round or so it lingers with the finished file in place, as a launcher
        // would run on it. Without any pause nearly every kill lands while the next file is
        // being made (a faster machine or a sanitizer build shifts the odds) and the test never
        // sees a whole file; with a pause every time, few kills land in the middle of making one.
        if (random.bounded(2) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(500, 3000)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR plain|intake|create SEED\n", argv[0]);
        return 2;
    }
    // The icon capture draws with Qt's painting, which wants an application object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString programDir = QFile::decodeName(argv[1]);
    const QByteArray mode = argv[2];
    QRandomGenerator random(quint32(QByteArray(argv[3]).toULong()));
    try {
        if (mode == "create")
            return createLoop(programDir, random);
        return storeLoop(programDir, mode == "intake", random);
    } catch (const OndrelError& e) {
        std::fprintf(stderr, "storechild: %s\n", e.what());
        return 1;
    }
}
