#include "droppath.h"

#include "core/runguarded.h"
#include "platform/shell.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace {

// A copy where the source offers one, else a link; never the move a source may propose: a
// file manager deletes what it was told has moved.
std::optional<Qt::DropAction> copyOrLink(const QDropEvent* event)
{
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action)
            return action;
    }
    return std::nullopt;
}

bool answerAsCopy(QDropEvent* event)
{
    if (const auto action = copyOrLink(event)) {
        event->setDropAction(*action);
        event->accept();
        return true;
    }
    event->ignore();
    return false;
}

void refuse(QDropEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void tell(const Notify& notify, const QString& text)
{
    if (notify && !text.isEmpty())
        runGuarded([&] { notify(text); });
}

} // namespace

void acceptDrag(QDragMoveEvent* event)
{
    answerAsCopy(event);
}

QStringList dropEntries(const QString& droppedText)
{
    const platform::Shell& shell = platform::shell();
    QStringList lines;
    for (QString line : droppedText.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    if (lines.size() <= 1) {
        const QString entry = shell.dropPayload(droppedText);
        return entry.isEmpty() ? QStringList{} : QStringList{entry};
    }
    QStringList entries;
    for (const QString& line : lines)
        entries.append(shell.dropPayload(line));
    return entries;
}

QString notStoredReason(NotStored why)
{
    switch (why) {
    case NotStored::NothingNamed:
        return QCoreApplication::translate(
            "droppath", "拖入的不是文件、文件夹或以 http:// 或 https:// 开头的网址");
    case NotStored::ShortcutToNothing:
        return QCoreApplication::translate("droppath", "快捷方式没有指向文件或文件夹");
    case NotStored::ShortcutUnreadable:
        return QCoreApplication::translate("droppath", "读不出快捷方式指向哪里");
    case NotStored::PageUnreachable:
        return QCoreApplication::translate("droppath", "打不开这个网页");
    case NotStored::PageWithoutTitle:
        return QCoreApplication::translate("droppath", "网页没有标题");
    case NotStored::NoIcon:
        return QCoreApplication::translate("droppath", "读不到文件的图标");
    case NotStored::NotSaved:
        return QCoreApplication::translate("droppath", "无法写入 line.db");
    case NotStored::OneItemPerSlot:
        return QCoreApplication::translate("droppath", "每个快速启动位只能放一个项目");
    case NotStored::ReadOnly:
        return QCoreApplication::translate("droppath", "line.db 是只读的");
    }
    return {};
}

QString dropNotice(int stored, const std::vector<NotStored>& refused)
{
    if (refused.empty())
        return {};
    // Each reason once, in the order met: ten files without icons need one "why".
    QStringList reasons;
    for (NotStored why : refused) {
        const QString reason = notStoredReason(why);
        if (!reasons.contains(reason))
            reasons.append(reason);
    }
    const QString why = reasons.join(QCoreApplication::translate("droppath", "；"));
    const int count = int(refused.size());
    if (stored > 0)
        return QCoreApplication::translate("droppath", "已添加 %1 项，%2 项未添加：%3")
            .arg(stored)
            .arg(count)
            .arg(why);
    if (count > 1)
        return QCoreApplication::translate("droppath", "%1 项都未添加：%2").arg(count).arg(why);
    return QCoreApplication::translate("droppath", "未添加：%1").arg(why);
}

namespace {

// One drop, while its texts are settled: what became of each, in the order dropped.
struct DropProgress
{
    std::vector<std::optional<NotStored>> refused; // per text; none while pending or stored
    int stored = 0;
    // The texts not yet settled, and one more while receiveDrop() still hands them out, so
    // that the notice waits for the last of them.
    int unsettled = 1;
    Notify notify;

    void settled()
    {
        if (--unsettled > 0)
            return;
        std::vector<NotStored> reasons;
        for (const auto& why : refused) {
            if (why)
                reasons.push_back(*why);
        }
        tell(notify, dropNotice(stored, reasons));
    }
};

int g_inFlight = 0;

// One text of a drop: whether its answer came, and what ends its pending showing. Counted in
// flight from its handing to the intake to its answer, or to the intake's letting it go
// unanswered (the launcher closed).
struct PendingEntry
{
    PendingEntry() { ++g_inFlight; }
    ~PendingEntry() { settle(); }
    PendingEntry(const PendingEntry&) = delete;
    PendingEntry& operator=(const PendingEntry&) = delete;

    void settle()
    {
        if (!answered)
            --g_inFlight;
        answered = true;
    }

    bool answered = false;
    std::function<void()> endPending;
};

} // namespace

int dropsInFlight()
{
    return g_inFlight;
}

void receiveDrop(QDropEvent* event, const DropIntake& intake, const DropContainer& container,
                 const DropView& view, const Notify& notify)
{
    // A drag that offers only a move was refused on entering already.
    if (!copyOrLink(event) || !intake) {
        refuse(event);
        return;
    }
    const QStringList entries = dropEntries(event->mimeData()->text());
    std::optional<NotStored> refusedWhole;
    if (entries.isEmpty())
        refusedWhole = NotStored::NothingNamed;
    else if (container.cid == Cid::Slots && entries.size() > 1)
        refusedWhole = NotStored::OneItemPerSlot;
    if (refusedWhole) {
        refuse(event);
        tell(notify, dropNotice(0, {*refusedWhole}));
        return;
    }

    auto progress = std::make_shared<DropProgress>();
    progress->refused.resize(size_t(entries.size()));
    progress->notify = notify;
    const QPointer<QObject> owner(view.owner);
    const bool owned = view.owner != nullptr;
    int pendingNow = 0;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const QString& entry = entries.at(index);
        auto state = std::make_shared<PendingEntry>();
        ++progress->unsettled;
        const DropDone done = [progress, state, index, owner, owned,
                               show = view.show](const DropOutcome& outcome) {
            if (state->answered)
                return;
            state->settle();
            if (state->endPending)
                runGuarded([&] { state->endPending(); });
            // A target that went meanwhile (its category deleted) shows nothing more.
            if (owned && !owner)
                return;
            if (outcome.item) {
                ++progress->stored;
                if (show)
                    runGuarded([&] { show(*outcome.item); });
            } else {
                progress->refused[size_t(index)] = outcome.why;
            }
            progress->settled();
        };
        // Should the intake throw all the same, that text is not stored.
        if (!runGuarded([&] { intake(entry, container, done); }))
            done(DropOutcome::refused(NotStored::NotSaved));
        if (state->answered)
            continue;
        ++pendingNow;
        if (view.pend)
            runGuarded([&] { state->endPending = view.pend(entry); });
    }
    if (progress->stored > 0 || pendingNow > 0)
        answerAsCopy(event);
    else
        refuse(event);
    progress->settled();
}
