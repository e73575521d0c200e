#include "accessible.h"

#include "core/constants.h"
#include "core/runguarded.h"
#include "line.h"
#include "line_next.h"
#include "myqlabel.h"
#include "titlebutton.h"
#include "widgetcontext.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QPushButton>
#include <utility>

namespace accessible {

namespace {

// Whether a stored file is one that runs rather than one that is opened by another program.
// Told from the name and the file's bits only: the reader asks on every visit of a tile, and a
// tile's file may sit on a slow or absent drive.
bool isProgram(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
#ifdef Q_OS_WIN
    return suffix == QLatin1String("exe") || suffix == QLatin1String("com") ||
           suffix == QLatin1String("bat") || suffix == QLatin1String("cmd") ||
           suffix == QLatin1String("msi");
#else
    return suffix == QLatin1String("desktop") || (info.isFile() && info.isExecutable());
#endif
}

// The header whose title `button` is; none for a title button elsewhere.
const line* headerOf(const QWidget* button)
{
    for (QObject* up = button->parent(); up; up = up->parent()) {
        if (const auto* header = qobject_cast<const line*>(up))
            return header->pushButton_fl == button ? header : nullptr;
    }
    return nullptr;
}

// The count a title shows at its end (" {N}"); 0 for a title without one.
int shownCount(const QString& title)
{
    const QString name = titleName(title);
    return name.size() == title.size() ? 0 : title.mid(name.size() + 2).chopped(1).toInt();
}

// A tile: a button named by its whole item name (the label shows it shortened to the tile's
// width) and described by its item's kind and category. Pressing it opens the item as Return
// does.
class TileInterface : public QAccessibleWidget
{
public:
    explicit TileInterface(myQLabel* tile) : QAccessibleWidget(tile, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return tile()->itemName();
        case QAccessible::Description: {
            const QString kind = itemKind(tile()->sub.type.toInt(), tile()->sub.filepath);
            const QString category = categoryOf(tile());
            return category.isEmpty()
                       ? kind
                       : myQLabel::tr("%1，%2", "a tile read out: the item's kind, its category")
                             .arg(kind, category);
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Reached by the keys, though it takes no focus of its own accord.
        state.focusable = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            runGuarded([this] { tile()->launch(); });
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    myQLabel* tile() const { return static_cast<myQLabel*>(widget()); }

    static QString categoryOf(const myQLabel* tile)
    {
        const line_next* pane = tile->next;
        if (!pane)
            return {};
        if (pane->header)
            return titleName(pane->header->title());
        const WidgetContext& context = pane->context();
        return context.containerName ? context.containerName(tile->sub.cid) : QString();
    }
};

// A header's title: the one stop of its row in the Tab chain, so it speaks for the row. The
// row is looked up on every question, not when the interface is made: Qt makes it at the first
// change of the title, which may come before the row has adopted it.
class HeaderTitleInterface : public QAccessibleWidget
{
public:
    explicit HeaderTitleInterface(TitleButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const line* header = headerOf(widget());
        if (t != QAccessible::Name || !header)
            return t == QAccessible::Name ? static_cast<QPushButton*>(widget())->text()
                                          : QAccessibleWidget::text(t);
        const QString title = header->title();
        return headerName(titleName(title), shownCount(title), expanded(header));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (const line* header = headerOf(widget())) {
            state.expandable = true;
            state.expanded = expanded(header);
            state.collapsed = !state.expanded;
            state.busy = header->showsPendingDrops();
        }
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            static_cast<QPushButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    static bool expanded(const line* header) { return header->pushButton_down->isChecked(); }
};

class PageTabInterface : public QAccessibleWidget
{
public:
    explicit PageTabInterface(QAbstractButton* tab) : QAccessibleWidget(tab, QAccessible::PageTab)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = tab()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            tab()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QAbstractButton* tab() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("myQLabel"))
        return new TileInterface(static_cast<myQLabel*>(object));
    if (className == QLatin1String("TitleButton"))
        return new HeaderTitleInterface(static_cast<TitleButton*>(object));
    return nullptr;
}

} // namespace

void install()
{
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(factory);
}

QString itemKind(int type, const QString& target)
{
    switch (type) {
    case ItemType::Folder:
        return myQLabel::tr("文件夹");
    case ItemType::WebAddress:
        return myQLabel::tr("网址");
    default:
        return isProgram(target) ? myQLabel::tr("程序") : myQLabel::tr("文件");
    }
}

QString targetName(int type, const QString& target)
{
    if (type == ItemType::WebAddress)
        return target;
    const QString name = QFileInfo(target).fileName();
    return name.isEmpty() ? target : name; // a drive or the root folder
}

QAccessibleInterface* pageTabInterface(QAbstractButton* button)
{
    // Qt tells of a change of the checked state; a tab's is its selected state.
    QObject::connect(button, &QAbstractButton::toggled, button, [button] {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    });
    return new PageTabInterface(button);
}

QString headerName(const QString& category, int count, bool expanded)
{
    // The name is put in last: one typed with "%1" in it stays as typed.
    const QString text = expanded ? line::tr("%1，%n 项，已展开", nullptr, count)
                                  : line::tr("%1，%n 项，已收起", nullptr, count);
    return text.arg(category);
}

void headerBusyChanged(line* header)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent busy(header->pushButton_fl, changed);
    QAccessible::updateAccessibility(&busy);
}

void headerChanged(line* header)
{
    const QString category = titleName(header->title());
    header->pushButton_down->setAccessibleName(line::tr("展开或收起%1").arg(category));
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent renamed(header->pushButton_fl, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent opened(header->pushButton_fl, changed);
    QAccessible::updateAccessibility(&opened);
}

} // namespace accessible
