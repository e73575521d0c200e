#include "writetosqlite.h"

#include "gettitle.h"
#include "iconcapture.h"
#include "platform/shell.h"
#include "storage/mysqlite.h"
#include "weburl.h"

#include <QDebug>
#include <QFileInfo>

namespace intake {

namespace {

std::optional<Item> store(MySqlite& db, const QString& name, int cid, const QString& icon, int type,
                          const QString& filepath)
{
    const auto [changed, id] = db.InsertTableLineNext(name, cid, icon, type, filepath);
    if (changed <= 0)
        return std::nullopt;
    return Item{id, name, cid, icon, type, filepath};
}

// The step the intake is at, so that a failure can be told in the user's terms.
enum class Step
{
    Shortcut,
    Title,
    Icon,
    Store,
};

// The intake itself. `step` follows it; `why` says why it returned nothing.
std::optional<Item> receive(MySqlite& db, const QString& filepath, int cid,
                            const std::optional<QString>& name, Step& step, NotStored& why)
{
    QString target = filepath;
    // The shell's name for a shortcut's target when the path's last part is not it (a link
    // to a drive root is named "C:\" even where the drive is a folder of another name).
    QString targetName;
    bool shortcut = false;
    // Exactly ".lnk": a shortcut named in upper case is kept as a file of its own.
    if (target.endsWith(QLatin1String(".lnk"), Qt::CaseSensitive)) {
        step = Step::Shortcut;
        const auto resolved = platform::shell().resolveShortcut(target);
        target = resolved.path;
        targetName = resolved.displayName;
        shortcut = true;
    }
    why = shortcut ? NotStored::ShortcutToNothing : NotStored::NothingNamed;

    if (isWebAddress(target)) {
        const QString icon = QStringLiteral(":/skn/images/ie_1.png");
        step = Step::Title;
        const QString itemName = name ? *name : get_title(target);
        step = Step::Store;
        if (itemName.isEmpty()) {
            why = NotStored::PageWithoutTitle;
        } else if (auto item = store(db, itemName, cid, icon, ItemType::WebAddress, target)) {
            return item;
        } else {
            why = NotStored::NotSaved;
        }
        // An address is no file or folder either, so the tests below find nothing.
    }

    const QFileInfo info(target);
    if (info.isFile()) {
        // The picture is captured even for a slot, which keeps its own name.
        step = Step::Icon;
        const auto [capturedName, icon] = bitmapFromHIcon(target, cid);
        step = Step::Store;
        why = NotStored::NotSaved;
        return store(db, name ? *name : capturedName, cid, icon, ItemType::File, target);
    }
    // Only a folder: a FIFO, socket or device also exists and is no file, but it is nothing a
    // launcher could open (reading a FIFO blocks whoever tries).
    if (info.isDir()) {
        const QString ownName = targetName.isEmpty() ? folderName(target) : targetName;
        step = Step::Store;
        why = NotStored::NotSaved;
        return store(db, name ? *name : ownName, cid, QStringLiteral(":/skn/images/文件夹.png"),
                     ItemType::Folder, target);
    }
    return std::nullopt;
}

NotStored failureAt(Step step)
{
    switch (step) {
    case Step::Shortcut:
        return NotStored::ShortcutUnreadable;
    case Step::Title:
        return NotStored::PageUnreachable;
    case Step::Icon:
        return NotStored::NoIcon;
    case Step::Store:
        break;
    }
    return NotStored::NotSaved;
}

} // namespace

std::optional<Item> writetosqlite(MySqlite& db, const QString& filepath, int cid,
                                  const std::optional<QString>& name)
{
    Step step = Step::Store;
    NotStored why = NotStored::NothingNamed;
    return receive(db, filepath, cid, name, step, why);
}

DropOutcome take(MySqlite& db, const QString& filepath, int cid,
                 const std::optional<QString>& name) noexcept
{
    Step step = Step::Store;
    NotStored why = NotStored::NothingNamed;
    try {
        if (auto item = receive(db, filepath, cid, name, step, why))
            return DropOutcome::stored(*item);
        return DropOutcome::refused(why);
    } catch (const NoTitleError& e) {
        qWarning().noquote() << e.message();
        return DropOutcome::refused(NotStored::PageWithoutTitle);
    } catch (const std::exception& e) {
        qWarning().noquote() << QString::fromUtf8(e.what());
    } catch (...) {
        qWarning("unexpected failure");
    }
    return DropOutcome::refused(failureAt(step));
}

} // namespace intake
