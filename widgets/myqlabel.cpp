#include "myqlabel.h"

#include "core/launchoptions.h"
#include "core/runguarded.h"
#include "dialogs/messagebox.h"
#include "dialogs/notices.h"
#include "keynav.h"
#include "keynavigator.h"
#include "line_next.h"
#include "menulabels.h"
#include "picturefile.h"
#include "platform/shell.h"
#include "pointer.h"
#include "popupmenu.h"
#include "storage/mysqlite.h"
#include "widgetcontext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <utility>

// Made inside the pane's grid container, where the grid puts it anyway: made without a parent,
// the grid's adoption would work out the tile's style sheet rules a second time.
myQLabel::myQLabel(line_next* pane) : QLabel(pane ? pane->centralwidget_line_next : nullptr)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &myQLabel::on_context_menu);
    next = pane;
}

myQLabel::~myQLabel()
{
    delete popMenu;
}

const WidgetContext* myQLabel::context() const
{
    return next ? &next->context() : nullptr;
}

const LaunchOptions& myQLabel::options() const
{
    static const LaunchOptions seeds;
    const WidgetContext* given = context();
    return given && given->options ? *given->options : seeds;
}

QMenu* myQLabel::menu()
{
    // Built on first use: thousands of tiles, and a menu is opened on few of them.
    if (!popMenu) {
        popMenu = popup::build(
            this, {{menulabels::RenameItem, QStringLiteral(":/skn/images/Modify.png")},
                   {menulabels::DeleteItem, QStringLiteral(":/skn/images/delete_1.png")},
                   {menulabels::Separator, {}},
                   {menulabels::Cancel, {}}});
        connect(popMenu, &QMenu::triggered, this, &myQLabel::menu_action);
    }
    return popMenu;
}

QSize myQLabel::sizeHint() const
{
    return minimumSize() == maximumSize() ? minimumSize() : QLabel::sizeHint();
}

QSize myQLabel::minimumSizeHint() const
{
    return minimumSize() == maximumSize() ? minimumSize() : QLabel::minimumSizeHint();
}

void myQLabel::setItem(const Item& item)
{
    sub.type = QString::number(item.type);
    sub.filepath = item.filepath;
    sub.ID = item.ID;
    sub.cid = item.cid;
    // The picture is painted where a background image of the pane's tile rule would stand,
    // rather than set through a style sheet of the tile's own: a sheet per tile is parsed and
    // polished per tile (thousands of them), and a file name is no style sheet text (quotes in
    // it would end the url() or add rules). Like a background image, it is read when the tile
    // is first painted: most tiles of a long pane are never scrolled into view. QPixmap's own
    // cache reads each file once. On a denser screen the capture's "@2x" companion is shown.
    m_picturePath = item.icon;
    m_picture = QPixmap();
    m_pictureLoaded = false;
    setScaledContents(true);
    setMinimumSize(Side, Side);
    setMaximumSize(Side, Side);
    setFixedWidth(Side);
    priSetText(item.name);
    // A search tile given another item may keep its text, not its picture.
    update();
}

void myQLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!m_pictureLoaded) {
        m_pictureLoaded = true;
        if (!m_picturePath.isEmpty())
            m_picture = picturefile::load(m_picturePath, devicePixelRatioF());
    }
    if (m_picture.isNull())
        return;
    // Top centre of the padding box, no repeat: the box shrinks by the 1-pixel border that
    // the tile rule draws under the pointer and on the focused tile. The picture (48 px high) ends
    // above the name.
    const int border = underMouse() || hasFocus() ? 1 : 0;
    const QRect box = rect().adjusted(border, border, -border, -border);
    const QSize size = m_picture.deviceIndependentSize().toSize();
    QPainter painter(this);
    painter.drawPixmap(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignTop | Qt::AlignHCenter, size, box),
        m_picture);
}

void myQLabel::priSetText(const QString& name)
{
    // Names come from file names and web page titles: never render them as rich text.
    setTextFormat(Qt::PlainText);
    m_name = name;
    const QString shown = fontMetrics().elidedText(name, Qt::ElideRight, width());
    setText(shown);
    // A shortened name is shown whole under the pointer. A tooltip reads markup whenever its
    // text looks like it, so the name goes in escaped, in a paragraph that keeps its blanks
    // and still wraps a long title.
    setToolTip(shown == name ? QString()
                             : QStringLiteral("<p style=\"white-space:pre-wrap\">") +
                                   name.toHtmlEscaped() + QStringLiteral("</p>"));
    setLayoutDirection(Qt::LeftToRight);
    setAlignment(Qt::AlignBottom | Qt::AlignCenter);
    setMargin(0);
}

void myQLabel::open()
{
    const QString target = sub.filepath;
    // A target handed to the desktop's opener is known to have opened only once the opener
    // ends: until then the window stays as it is, and a failure is shown as any other. Told to
    // the window, which outlives the tile: a search or a delete may remove the tile meanwhile.
    QWidget* const top = window();
    const QPointer<line_next> pane = next;
    platform::shell().launch(target).whenSettled(
        top, [top, pane, target](bool started, const QString& reason) {
            if (!started) {
                messagebox::launchFailed(top, target, reason);
                return;
            }
            // Reported only by an event that launched the item: the after-open action applied
            // on the first release of a double click would hide the window before the item
            // could open. Never for a launch that failed.
            if (pane)
                Q_EMIT pane->launched(target);
        });
}

void myQLabel::launch()
{
    open();
}

void myQLabel::keyPressEvent(QKeyEvent* event)
{
    const WidgetContext* given = context();
    if (given && given->navigator && keynav::tileKey(*given->navigator, this, event))
        event->accept();
    else
        QLabel::keyPressEvent(event);
}

// The focus border is drawn by the pane's tile rule; a label that takes no focus of its own
// accord is not repainted by Qt when it gains or loses it. QLabel's own handlers are skipped:
// they give a focused label a text control of its own, which from then on lays the name out
// by itself, centred instead of at the bottom (and not at all while focused).
void myQLabel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void myQLabel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void myQLabel::mousePressEvent(QMouseEvent* event)
{
    m_inDoubleClick = false;
    m_press = event->globalPosition().toPoint();
    m_dragged = false;
    // The mouse takes over: a tile focused from the keyboard shows its border no longer.
    const WidgetContext* given = context();
    if (given && given->navigator && qobject_cast<myQLabel*>(QApplication::focusWidget()))
        given->navigator->focusSearch(QString());
    // Not taken: a press still reaches the pane and the window as before.
    QLabel::mousePressEvent(event);
}

// A double click arrives as press, release, double click, release. Its first release opens the
// item in single-click mode, and the release that ends it in double-click mode, so a double
// click starts the item once in either mode. Either press may become a drag of the window, and
// a press that did opens nothing.
// The moves of a held press: the window follows them once they go the drag distance, and the
// press is then a drag of the window, not a click of the tile.
void myQLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_press && pointer::isDrag(*m_press, event->globalPosition().toPoint())) {
        m_press.reset();
        m_dragged = true;
    }
    // Not taken: the window moves with them.
    QLabel::mouseMoveEvent(event);
}

void myQLabel::mouseReleaseEvent(QMouseEvent* event)
{
    m_press.reset();
    if (std::exchange(m_dragged, false)) {
        m_inDoubleClick = false;
        return;
    }
    if (std::exchange(m_inDoubleClick, false)) {
        // Any button's double click, as before its release was waited for.
        if (options().opensOnDoubleClick())
            open();
        return;
    }
    if (event->button() == Qt::LeftButton && options().opensOnSingleClick())
        open();
}

void myQLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press: nothing opens until its release shows it was no drag.
    m_inDoubleClick = true;
    m_press = event->globalPosition().toPoint();
    m_dragged = false;
}

void myQLabel::on_context_menu(const QPoint& pos)
{
    // Drops a hover highlight that another tile of the pane may still show.
    if (QWidget* parent = parentWidget()) {
        const QList<QLabel*> labels = parent->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (label != this && label->isVisible()) {
                label->hide();
                label->show();
            }
        }
    }
    popup::exec(menu(), mapToGlobal(pos));
}

void myQLabel::menu_action(QAction* action)
{
    const QString text = action->text();
    if (text == menulabels::RenameItem.shown()) {
        const WidgetContext* given = context();
        if (given && given->askName)
            given->askName(namerequests::RenameItem, this);
    } else if (text == menulabels::DeleteItem.shown()) {
        deleteItem();
    } else if (text == menulabels::Cancel.shown()) {
        hide();
        show();
    }
}

void myQLabel::deleteItem()
{
    const WidgetContext* given = context();
    if (!given || !given->database)
        return;
    if (given->database->readOnly()) {
        if (given->notify)
            given->notify(notices::readOnlyChange());
        return;
    }
    runGuarded([this, given] {
        // Taken rather than only deleted: the row as it was is what an undo puts back.
        const std::optional<Item> taken = given->database->takeTableLineNext(sub.ID);
        const int index = next->indexOfTile(this);
        // Detached now, destroyed later: the rest of this handler still reads `next`.
        next->removeTile(this);
        // A search result stands for a tile of its category's pane too: the window, which
        // knows the panes, removes that one as well. A search result whose item was deleted
        // from its own pane before stands for nothing else.
        if (taken)
            Q_EMIT next->itemDeleted(*taken, index);
    });
}
