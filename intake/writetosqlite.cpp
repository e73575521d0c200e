#include "writetosqlite.h"

#include "gettitle.h"
#include "iconcapture.h"
#include "platform/filename.h"
#include "platform/shell.h"
#include "storage/mysqlite.h"
#include "weburl.h"

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>

namespace intake {

namespace {

// The step the intake is at, so that a failure can be told in the user's terms.
enum class Step
{
    Shortcut,
    Title,
    Icon,
    Store,
};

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

// One commit: the row, as every drop has always stored it.
std::optional<Item> store(MySqlite& db, const Item& found)
{
    const auto [changed, id] =
        db.InsertTableLineNext(found.name, found.cid, found.icon, found.type, found.filepath);
    if (changed <= 0)
        return std::nullopt;
    Item item = found;
    item.ID = id;
    return item;
}

// A file's picture, and its name unless the drop gave one (a slot keeps its own name; its
// picture is captured all the same).
void capture(Finding& finding, Step& step)
{
    step = Step::Icon;
    Item& item = *finding.item;
    const auto [capturedName, icon] = bitmapFromHIcon(item.filepath, item.cid, finding.ratio);
    if (!finding.named)
        item.name = capturedName;
    item.icon = icon;
    finding.iconPending = false;
    step = Step::Store;
}

// What the intake looks up before it stores: the record without its ID, or nothing (`why`
// says why). `step` follows it. A file's picture is left for capture() when `icons` says so.
Finding examine(const QString& filepath, int cid, const std::optional<QString>& name,
                IconCapture icons, int ratio, const TitleFetchLimits& limits, Step& step)
{
    Finding finding;
    finding.named = name.has_value();
    finding.ratio = ratio;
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
    finding.why = shortcut ? NotStored::ShortcutToNothing : NotStored::NothingNamed;

    if (isWebAddress(target)) {
        step = Step::Title;
        const QString itemName = name ? *name : get_title(target, limits);
        step = Step::Store;
        if (!itemName.isEmpty()) {
            finding.item = Item{
                0,     itemName, cid, QStringLiteral(":/skn/images/ie_1.png"), ItemType::WebAddress,
                target};
            return finding;
        }
        finding.why = NotStored::PageWithoutTitle;
        // An address is no file or folder either, so the tests below find nothing.
    }

    const QFileInfo info(target);
    if (info.isFile()) {
        finding.item = Item{0, name.value_or(QString()), cid, QString(), ItemType::File, target};
        finding.iconPending = true;
        // The shell that draws the icon later on the GUI thread reads the file's type first;
        // the type database (thread-safe, loaded once) is loaded here instead.
        if (icons == IconCapture::Now)
            capture(finding, step);
        else
            QMimeDatabase().mimeTypeForFile(info);
        return finding;
    }
    // Only a folder: a FIFO, socket or device also exists and is no file, but it is nothing a
    // launcher could open (reading a FIFO blocks whoever tries).
    if (info.isDir()) {
        const QString ownName = targetName.isEmpty() ? folderName(target) : targetName;
        finding.item = Item{0,
                            name ? *name : ownName,
                            cid,
                            QStringLiteral(":/skn/images/文件夹.png"),
                            ItemType::Folder,
                            target};
    }
    return finding;
}

// Runs `work`, one step of the intake, and turns whatever it throws into the finding's reason.
template <typename Work> void guarded(Finding& finding, Step& step, Work&& work) noexcept
{
    try {
        work();
        return;
    } catch (const AbandonedError&) {
        finding.abandoned = true;
    } catch (const NoTitleError& e) {
        qWarning().noquote() << e.message();
        finding.why = NotStored::PageWithoutTitle;
        finding.item.reset();
        return;
    } catch (const std::exception& e) {
        qWarning().noquote() << QString::fromUtf8(e.what());
    } catch (...) {
        qWarning("unexpected failure");
    }
    finding.item.reset();
    finding.why = failureAt(step);
}

} // namespace

int screenRatio()
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return platform::denseRatio(app ? app->devicePixelRatio() : 1);
}

Finding find(const QString& filepath, int cid, const std::optional<QString>& name,
             IconCapture icons, int ratio, const TitleFetchLimits& limits) noexcept
{
    Finding finding;
    Step step = Step::Store;
    guarded(finding, step,
            [&] { finding = examine(filepath, cid, name, icons, ratio, limits, step); });
    return finding;
}

void captureIcon(Finding& finding) noexcept
{
    if (!finding.item || !finding.iconPending)
        return;
    Step step = Step::Icon;
    guarded(finding, step, [&] { capture(finding, step); });
}

DropOutcome store(MySqlite& db, const Finding& finding) noexcept
{
    if (!finding.item || finding.iconPending || finding.abandoned)
        return DropOutcome::refused(finding.item ? NotStored::NotSaved : finding.why);
    Finding stored;
    Step step = Step::Store;
    guarded(stored, step, [&] { stored.item = store(db, *finding.item); });
    if (stored.item)
        return DropOutcome::stored(*stored.item);
    return DropOutcome::refused(NotStored::NotSaved);
}

std::optional<Item> writetosqlite(MySqlite& db, const QString& filepath, int cid,
                                  const std::optional<QString>& name)
{
    Step step = Step::Store;
    const Finding finding =
        examine(filepath, cid, name, IconCapture::Now, screenRatio(), TitleFetchLimits{}, step);
    if (!finding.item)
        return std::nullopt;
    return store(db, *finding.item);
}

DropOutcome take(MySqlite& db, const QString& filepath, int cid,
                 const std::optional<QString>& name) noexcept
{
    return store(db, find(filepath, cid, name, IconCapture::Now, screenRatio()));
}

} // namespace intake
