#include "line.h"

#include "accessible.h"
#include "core/runguarded.h"
#include "dialogs/messagebox.h"
#include "dialogs/notices.h"
#include "droppath.h"
#include "keynav.h"
#include "line_next.h"
#include "menulabels.h"
#include "pendingtile.h"
#include "popupmenu.h"
#include "storage/mysqlite.h"
#include "widgetcontext.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>

QString headerTitle(const QString& name, int count)
{
    // Concatenated, not arg(): a name may itself contain "%1".
    return name + QStringLiteral(" {") + QString::number(count) + QLatin1Char('}');
}

namespace {

// Where the count that headerTitle() put at the end of `title` starts; -1 when it has none.
// Only that count is ours: digits anywhere else belong to the name ("Top 10 工具", "2024", a
// name that itself ends in "{3}"), and so does everything before that last " {".
qsizetype countStart(const QString& title)
{
    static const QRegularExpression count(QStringLiteral(" \\{[0-9]+\\}\\z"));
    const QRegularExpressionMatch match = count.match(title);
    return match.hasMatch() ? match.capturedStart() : -1;
}

} // namespace

QString titleName(const QString& title)
{
    const qsizetype start = countStart(title);
    return start < 0 ? title : title.left(start);
}

QString rewriteCount(const QString& title, int k)
{
    // A title without our count is left as it is.
    const qsizetype start = countStart(title);
    return start < 0 ? title : headerTitle(title.left(start), k);
}

line::line(const WidgetContext& context, QWidget* host) : m_context(&context)
{
    // setParent(QWidget*) drops the window type QMainWindow starts with, exactly as the layout's
    // adoption would; done while the row is still empty it costs nothing.
    if (host)
        setParent(host);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &line::on_context_menu);
    setupUi(this);
    // One stop of the Tab chain per header, its title, reached only from the keyboard: a click
    // leaves the focus where it was, so the mouse never shows a focused title.
    pushButton_down->setFocusPolicy(Qt::NoFocus);
    pushButton_fl->setFocusPolicy(Qt::TabFocus);
    pushButton_fl->installEventFilter(this);
    connect(pushButton_down, &QPushButton::toggled, this, [this] {
        accessible::headerChanged(this);
        showPendingMark();
    });
}

bool line::showsPendingDrops() const
{
    return m_pendingMark && !m_pendingMark->isHidden();
}

void line::showPendingMark()
{
    const bool waiting = pane && !pane->pendingTiles().isEmpty() && !pushButton_down->isChecked();
    // A screen reader hears the title become busy, and idle again.
    const auto told = qScopeGuard([this, before = showsPendingDrops()] {
        if (showsPendingDrops() != before)
            accessible::headerBusyChanged(this);
    });
    if (!waiting) {
        if (m_pendingMark)
            m_pendingMark->hide();
        return;
    }
    if (!m_pendingMark) {
        m_pendingMark = new BusyMark(centralwidget_line);
        m_pendingMark->setAttribute(Qt::WA_TransparentForMouseEvents);
        centralwidget_line->installEventFilter(this);
    }
    m_pendingMark->move(centralwidget_line->width() - BusyMark::Side - 8,
                        (centralwidget_line->height() - BusyMark::Side) / 2);
    m_pendingMark->raise();
    m_pendingMark->show();
}

bool line::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralwidget_line && event->type() == QEvent::Resize && m_pendingMark &&
        m_pendingMark->isVisible())
        showPendingMark();
    if (watched == pushButton_fl && event->type() == QEvent::KeyPress && m_context->navigator &&
        keynav::headerKey(*m_context->navigator, this, static_cast<QKeyEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

line::~line()
{
    delete popMenu;
}

QMenu* line::menu()
{
    // Built on first use: a page of many categories would otherwise pay for menus nobody opens.
    if (!popMenu) {
        popMenu = popup::build(
            this, {{menulabels::RenameCategory, QStringLiteral(":/skn/images/Modify.png")},
                   {menulabels::NewCategory, QStringLiteral(":/skn/images/add.png")},
                   {menulabels::DeleteCategory, QStringLiteral(":/skn/images/delete.png")},
                   {menulabels::Separator, {}},
                   {menulabels::Cancel, {}}});
        connect(popMenu, &QMenu::triggered, this, &line::menu_action);
    }
    return popMenu;
}

void line::setTitle(const QString& title)
{
    // A button reads "&" as the mark of a keyboard shortcut: "R&D" would show as "RD" with the
    // D underlined. Doubled, it shows as typed.
    QString text = title;
    pushButton_fl->setText(text.replace(QLatin1Char('&'), QLatin1String("&&")));
    accessible::headerChanged(this);
}

QString line::title() const
{
    QString text = pushButton_fl->text();
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

void line::refreshpanetitle(int k)
{
    setTitle(rewriteCount(title(), k));
}

void line::mychoose()
{
    qint64 wanted = pushButton_down->isChecked() ? ID : -1;
    // The pane reads its items when first opened; one that cannot stays closed.
    if (wanted == ID && pane && !runGuarded([this] { pane->load(); })) {
        pushButton_down->setChecked(false);
        wanted = -1;
    }
    Q_EMIT chose(wanted);
}

void line::on_context_menu(const QPoint& pos)
{
    popup::exec(menu(), mapToGlobal(pos));
}

void line::menu_action(QAction* action)
{
    const QString text = action->text();
    if (text == menulabels::RenameCategory.shown()) {
        if (m_context->askName)
            m_context->askName(namerequests::RenameCategory, this);
    } else if (text == menulabels::NewCategory.shown()) {
        if (m_context->askName)
            m_context->askName(namerequests::NewCategory, nullptr);
    } else if (text == menulabels::DeleteCategory.shown()) {
        deleteCategory();
    }
}

void line::deleteCategory()
{
    if (m_context->database->readOnly()) {
        if (m_context->notify)
            m_context->notify(notices::readOnlyChange());
        return;
    }
    runGuarded([this] {
        MySqlite& database = *m_context->database;
        if (database.SelectLineNextCount(int(ID)) > 0) {
            QMessageBox box(QMessageBox::Critical, tr("错误提示"),
                            tr("该栏目内容不为空，不允许删除。"), QMessageBox::NoButton, this);
            box.addButton(tr("返回"), QMessageBox::AcceptRole);
            messagebox::exec(box);
            return;
        }
        // Taken rather than only deleted: the row as it was is what an undo puts back.
        const std::optional<Category> taken = database.takeTableLine(ID);
        Q_EMIT categoryDeleted(taken.value_or(Category{ID, titleName(title())}));
    });
}

void line::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDrag(event);
}

void line::dragMoveEvent(QDragMoveEvent* event)
{
    acceptDrag(event);
}

void line::dropEvent(QDropEvent* event)
{
    QMainWindow::dropEvent(event);
    // The category stays as it is: a tile added to a collapsed category waits in its hidden
    // pane, and so does its pending tile.
    DropView view;
    if (pane) {
        view = pane->dropView([this](const Item& item) {
            refreshpanetitle(pane->tileCount());
            Q_EMIT dropped(item);
        });
        // Pending tiles in a closed pane are unseen: the row shows that a drop is under way.
        view.pend = [this, pend = view.pend](const QString& text) -> std::function<void()> {
            std::function<void()> end = pend(text);
            showPendingMark();
            return [self = QPointer<line>(this), end] {
                if (end)
                    end();
                if (self)
                    self->showPendingMark();
            };
        };
    } else {
        view.show = [this](const Item& item) { Q_EMIT dropped(item); };
    }
    view.owner = this;
    receiveDrop(event, m_context->intake, DropContainer::items(ID), view, m_context->notify);
}
