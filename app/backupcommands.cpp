/*
 * Prints the saved copies of line.db or puts one of them back, and turns each result into an exit
 * code. Listing formats what backups::list returns, one line per copy on stdout, while notices and
 * errors go to stderr after "ondrel: ". Restoring first asks ExclusiveUse for the folder and goes
 * on to backups::locate and backups::restore only when it is free. Text stays a QString until it
 * is printed, then becomes local 8-bit bytes.
 */
#include "backupcommands.h"

#include "exclusiveuse.h"
#include "storage/backup.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>

namespace {

QByteArray native(const QString& path)
{
    return QDir::toNativeSeparators(path).toLocal8Bit();
}

QString itemCount(qint64 items)
{
    return items == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(items);
}

} // namespace

int listBackups(const QString& dataFolder)
{
    const QList<backups::Copy> copies = backups::list(dataFolder);
    if (copies.isEmpty()) {
        // The temporary byte array lives until the whole call has ended, so its constData() stays
        // valid while fprintf reads it.
        std::fprintf(stderr, "ondrel: no backups yet in %s\n",
                     native(backups::folder(dataFolder)).constData());
        // Having no copies is no failure: the exit code is 0 and stdout stays empty.
        return 0;
    }
    for (const backups::Copy& copy : copies) {
        QString when = copy.date.toString(Qt::ISODate);
        if (copy.time)
            when += QLatin1Char(' ') + copy.time->toString(Qt::ISODate);
        // Without an item count the copy is listed with its problem instead, and the exit code is
        // still 0.
        QString what = copy.items ? itemCount(*copy.items)
                                  : QStringLiteral("unreadable: %1").arg(copy.problem);
        if (copy.beforeRestore)
            what += QStringLiteral(", the line.db that a restore replaced");
        std::printf("%s  %s  %s\n", copy.fileName.toLocal8Bit().constData(),
                    when.toLocal8Bit().constData(), what.toLocal8Bit().constData());
    }
    return 0;
}

int restoreBackup(int argc, char** argv, const QString& dataFolder, const QString& given)
{
    // The local socket of the look for a launcher needs it.
    QCoreApplication app(argc, argv);
    const QByteArray folder = native(dataFolder);
    // Held until the end: a launcher started meanwhile waits, then opens the restored file.
    const ExclusiveUse use(dataFolder);
    // Both other states return before restore() is called, so line.db has not been touched when
    // their messages say so.
    switch (use.state()) {
    case ExclusiveUse::State::Free:
        break;
    case ExclusiveUse::State::InUse:
        std::fprintf(stderr,
                     "ondrel: an Ondrel is running on %s: close it first, then restore again; "
                     "line.db is unchanged\n",
                     folder.constData());
        return 1;
    case ExclusiveUse::State::Unknown:
        std::fprintf(stderr,
                     "ondrel: cannot tell whether an Ondrel is running on %s (%s); line.db is "
                     "unchanged\n",
                     folder.constData(), use.problem().toLocal8Bit().constData());
        return 1;
    }
    try {
        // locate() runs inside the try as well, so a std::exception from either call ends in the
        // message below and exit code 1.
        const backups::Restored restored = backups::restore(
            dataFolder, backups::locate(dataFolder, given), QDateTime::currentDateTime());
        QString said = QStringLiteral("restored %1 (%2) as %3")
                           .arg(QDir::toNativeSeparators(restored.from), itemCount(restored.items),
                                QDir::toNativeSeparators(
                                    QDir(dataFolder).filePath(QStringLiteral("line.db"))));
        if (!restored.keptAs.isEmpty())
            said += QStringLiteral("; the line.db it replaced is kept as %1")
                        .arg(QDir::toNativeSeparators(restored.keptAs));
        std::printf("%s\n", said.toLocal8Bit().constData());
        return 0;
    } catch (const std::exception& e) {
        // The second half of this message relies on restore() throwing only while the old line.db
        // is still in place.
        std::fprintf(stderr, "ondrel: %s; line.db is unchanged\n",
                     QString::fromUtf8(e.what()).toLocal8Bit().constData());
        return 1;
    }
}
