/*
 * Keeps deleted rows as a stack in memory and writes the newest back through MySqlite. The type
 * held in an entry's variant picks the restore call, and the entry is dropped only once the
 * database reports Done, so a failed attempt can be repeated.
 */
#include "undodeletion.h"

#include "storage/mysqlite.h"

#include <QCoreApplication>
#include <QDebug>
#include <exception>

void UndoDeletion::push(const Entry& entry)
{
    m_entries.append(entry);
}

bool UndoDeletion::isEmpty() const
{
    return m_entries.isEmpty();
}

// Needs a non-empty history, so ask isEmpty() first; the reference is into the list and must not
// be kept across a push or a restore.
const UndoDeletion::Entry& UndoDeletion::newest() const
{
    return m_entries.constLast();
}

QString UndoDeletion::nameOf(const Entry& entry)
{
    if (const auto* item = std::get_if<Item>(&entry.row))
        return item->name;
    return std::get<Category>(entry.row).name;
}

std::optional<UndoDeletion::Entry> UndoDeletion::restoreNewest(MySqlite& database, QString& whyNot)
{
    // Nothing to take back: `whyNot` stays as the caller passed it.
    if (m_entries.isEmpty())
        return std::nullopt;
    const Entry& entry = m_entries.constLast();
    MySqlite::Restore outcome = MySqlite::Restore::Done;
    qint64 id = 0;
    try {
        if (const auto* item = std::get_if<Item>(&entry.row)) {
            id = item->ID;
            outcome = database.restoreTableLineNext(*item);
        } else {
            const Category& category = std::get<Category>(entry.row);
            id = category.ID;
            outcome = database.restoreTableLine(category);
        }
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        qWarning().noquote() << reason;
        whyNot = QCoreApplication::translate("UndoDeletion", "无法写入 line.db：") + reason;
        return std::nullopt;
    }
    switch (outcome) {
    case MySqlite::Restore::Done:
        return m_entries.takeLast();
    case MySqlite::Restore::IdTaken:
        whyNot = QCoreApplication::translate("UndoDeletion", "它原来的编号 %1 已被另一条记录占用")
                     .arg(id);
        break;
    case MySqlite::Restore::SlotTaken:
        whyNot = QCoreApplication::translate("UndoDeletion", "这个快速启动位已放了另一个项目");
        break;
    }
    // The refused entry stays last and blocks older ones: after deleting A, then B, A cannot
    // return until B has.
    return std::nullopt;
}
