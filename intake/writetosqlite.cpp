#include "writetosqlite.h"

#include "gettitle.h"
#include "iconcapture.h"
#include "platform/shell.h"
#include "storage/mysqlite.h"
#include "weburl.h"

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

} // namespace

std::optional<Item> writetosqlite(MySqlite& db, const QString& filepath, int cid,
                                  const std::optional<QString>& name)
{
    QString target = filepath;
    // The shell's name for a shortcut's target when the path's last part is not it (a link
    // to a drive root is named "C:\" even where the drive is a folder of another name).
    QString targetName;
    // Exactly ".lnk": a shortcut named in upper case is kept as a file of its own.
    if (target.endsWith(QLatin1String(".lnk"), Qt::CaseSensitive)) {
        const auto resolved = platform::shell().resolveShortcut(target);
        target = resolved.path;
        targetName = resolved.displayName;
    }

    if (isWebAddress(target)) {
        const QString icon = QStringLiteral(":/skn/images/ie_1.png");
        const QString itemName = name ? *name : get_title(target);
        if (!itemName.isEmpty()) {
            if (auto item = store(db, itemName, cid, icon, ItemType::WebAddress, target))
                return item;
        }
        // An empty title names nothing; an address is no file or folder either, so the
        // tests below find nothing.
    }

    const QFileInfo info(target);
    if (info.isFile()) {
        // The picture is captured even for a slot, which keeps its own name.
        const auto [capturedName, icon] = bitmapFromHIcon(target, cid);
        return store(db, name ? *name : capturedName, cid, icon, ItemType::File, target);
    }
    // Only a folder: a FIFO, socket or device also exists and is no file, but it is nothing a
    // launcher could open (reading a FIFO blocks whoever tries).
    if (info.isDir()) {
        const QString ownName = targetName.isEmpty() ? folderName(target) : targetName;
        return store(db, name ? *name : ownName, cid, QStringLiteral(":/skn/images/文件夹.png"),
                     ItemType::Folder, target);
    }
    return std::nullopt;
}

} // namespace intake
