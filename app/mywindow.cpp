#include "mywindow.h"

#include "core/runguarded.h"
#include "dialogs/fabout.h"
#include "dialogs/fmodif.h"
#include "dialogs/fset.h"
#include "dialogs/fsupport.h"
#include "dialogs/winmove.h"
#include "need.h"
#include "storage/launchoptionsstore.h"
#include "storage/mysqlite.h"
#include "widgets/keynav.h"
#include "widgets/line.h"
#include "widgets/line_next.h"
#include "widgets/menulabels.h"
#include "widgets/mybutton.h"
#include "widgets/myqlabel.h"
#include "widgets/popupmenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpacerItem>
#include <QWindow>

MyWindow::MyWindow()
    : QMainWindow(nullptr), fsupport([] { return new Fsupport; }),
      fabout([] { return new Fabout; }), fset([] {
          // The dialog loads its buttons from the rows by name and sets the flags in force
          // from them; made at start-up, the window's own reload by position came after it.
          // The flags in force stay those of that reload.
          const LaunchOptions inForce = need::options;
          auto* dialog = new Fset;
          need::options = inForce;
          return dialog;
      }),
      child_window([this] {
          auto* dialog = new Fmodif;
          connect(dialog->Button_confirm, &QPushButton::clicked, this, &MyWindow::confirmclick);
          return dialog;
      })
{
    // Step order matters: the panes go into layouts that setupUi makes, and the flags are reloaded
    // last. The frameless flag is set first rather than after the contents are built: replacing the
    // flags of a finished window re-creates it and styles every widget in it again. The window
    // ends in the same state either way.
    setWindowFlags(Qt::FramelessWindowHint);
    pushButton1 = new QPushButton;
    pushButton2 = new QPushButton;
    obj = nullptr;
    ctrol = NameMode::None;
    installEventFilter(this);
    setupUi(this);
    // A window whose smallest and largest sizes are equal keeps its size under a tiling
    // compositor too, which floats it instead of stretching it over the screen.
    setFixedSize(size());
    insertLine();
    insert_order();
    stackedWidget->setCurrentIndex(0);
    setWindowOpacity(0.97);
    setAttribute(Qt::WA_TranslucentBackground);
    popMenu =
        popup::build(this, {{menulabels::About, {}},
                            {menulabels::NewCategory, QStringLiteral(":/skn/images/add.png")},
                            {menulabels::PinyinSearch, {}, &m_pinyinAction},
                            {menulabels::Separator, {}},
                            {menulabels::Sponsor, QStringLiteral(":/skn/images/赞助开发.png")}});
    m_pinyinAction->setCheckable(true);
    m_pinyinAction->setChecked(true);
    connect(popMenu, &QMenu::triggered, this, &MyWindow::menu_action);
    inserbottomButton();
    m_fixedRows.clear();
    setUpKeyboard();
    inisqliteset();
    systemMove = [this] {
        QWindow* window = windowHandle();
        return window && window->startSystemMove();
    };
}

WidgetContext MyWindow::widgetContext()
{
    WidgetContext context;
    context.database = need::mysqlite;
    context.intake = [](const QString& text, const DropContainer& where) {
        return need::writetosqlite(text, where.cid, where.name);
    };
    context.options = &need::options;
    context.askName = [this](const NameRequest& request, QWidget* target) {
        askName(request, target);
    };
    context.navigator = this;
    return context;
}

MyWindow::~MyWindow()
{
    delete popMenu;
}

void MyWindow::inisqliteset()
{
    const QList<ConfigRow> rows = need::mysqlite->SelectTableconfig();
    need::options = LaunchOptions::fromRows(rows);
    need::pinyinSearch = launchoptionsstore::pinyinSearch(rows);
    if (QAction* action = pinyinAction())
        action->setChecked(need::pinyinSearch);
}

QAction* MyWindow::pinyinAction() const
{
    return m_pinyinAction;
}

void MyWindow::insertLine()
{
    // The rows are made from the top as they come into view; the rest wait as records. A
    // category's items wait in the database until its pane is opened: its header needs only
    // their number, which one grouped count of the item table gives for every category.
    const QList<Category> categories = need::mysqlite->SelectTableLine();
    const QHash<int, int> counts = need::mysqlite->countsByCid();
    for (const Category& category : categories)
        m_unmade.append({category.ID, category.name, counts.value(int(category.ID))});
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MyWindow::makeRowsInView);
    connect(scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &MyWindow::makeRowsInView);
    makeRowsInView();
}

void MyWindow::makeRowsInView()
{
    if (m_unmade.isEmpty())
        return;
    // Half a screen ahead: a step of the wheel or of the scroll bar finds its rows made. Until
    // the window is shown the view has no height of its own: the window's, taller than the
    // view, stands in for the view and what is ahead of it.
    const int screen = scrollArea->viewport()->height();
    const int wanted = scrollArea->verticalScrollBar()->value() +
                       (scrollArea->isVisible() ? screen + screen / 2 : height());
    int filled = 0;
    for (const line* header : std::as_const(need::arr_line)) {
        filled += header->sizeHint().height();
        if (header->pane && !header->pane->isHidden())
            filled += header->pane->sizeHint().height();
    }
    while (!m_unmade.isEmpty() && filled < wanted) {
        const CategoryRecord next = m_unmade.takeFirst();
        filled +=
            makeRow(next.ID, headerTitle(next.name, next.count), next.count)->sizeHint().height();
    }
    fitUnmadeSpace();
}

void MyWindow::makeAllRows()
{
    while (!m_unmade.isEmpty()) {
        const CategoryRecord next = m_unmade.takeFirst();
        makeRow(next.ID, headerTitle(next.name, next.count), next.count);
    }
    fitUnmadeSpace();
}

void MyWindow::unmadeItemRemoved(qint64 cid)
{
    for (CategoryRecord& category : m_unmade) {
        if (category.ID == cid && category.count > 0) {
            --category.count;
            return;
        }
    }
}

int MyWindow::rowInsertIndex() const
{
    // Above the place kept for the rows still unmade, which stays last.
    return verticalLayout_2->count() - (m_unmadeSpace ? 1 : 0);
}

void MyWindow::fitUnmadeSpace()
{
    const int height = int(m_unmade.size()) * m_rowHeight;
    if (!m_unmadeSpace && height > 0) {
        m_unmadeSpace = new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout_2->addItem(m_unmadeSpace);
    } else if (m_unmadeSpace && height == 0) {
        verticalLayout_2->removeItem(m_unmadeSpace);
        delete m_unmadeSpace;
        m_unmadeSpace = nullptr;
    } else if (m_unmadeSpace && m_unmadeSpace->sizeHint().height() != height) {
        m_unmadeSpace->changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout_2->invalidate();
    }
}

line* MyWindow::insertCategory(qint64 ID, const QString& name, int count)
{
    if (!m_unmade.isEmpty()) {
        // Below rows not made yet: it waits with them, as the last.
        m_unmade.append({ID, name, count});
        fitUnmadeSpace();
        return nullptr;
    }
    return makeRow(ID, headerTitle(name, count), count);
}

line* MyWindow::makeRow(qint64 ID, const QString& title, int count)
{
    auto* header = new line(m_widgets, verticalLayout_2->parentWidget());
    connect(header, &line::chose, this,
            [this, header](qint64 ID) { closeOtherCategories(header, ID); });
    connect(header, &line::categoryDeleted, this, [this, header] { removeCategory(header); });
    need::arr_line.append(header);
    header->ID = ID;
    header->setTitle(title);
    verticalLayout_2->insertWidget(rowInsertIndex(), header);
    line_next* pane = insertLine_next(ID, count);
    header->pane = pane;
    pane->header = header;
    if (m_rowHeight == 0)
        m_rowHeight = header->sizeHint().height();
    const qsizetype at = need::arr_line.size() - 1;
    QWidget::setTabOrder(at > 0 ? static_cast<QWidget*>(need::arr_line.at(at - 1)->pushButton_fl)
                                : lineEdit1,
                         header->pushButton_fl);
    return header;
}

line_next* MyWindow::insertLine_next(qint64 ID, int count)
{
    auto* pane = new line_next(m_widgets, verticalLayout_2->parentWidget());
    connect(pane, &line_next::launched, this, &MyWindow::afterOpen);
    need::arr_next.append(pane);
    pane->ID = ID;
    pane->hide();
    pane->setUnread(count);
    verticalLayout_2->insertWidget(rowInsertIndex(), pane);
    return pane;
}

void MyWindow::closeOtherCategories(line* chosen, qint64 ID)
{
    for (line* header : std::as_const(need::arr_line)) {
        if (header != chosen)
            header->pushButton_down->setChecked(false);
    }
    need::showandhide(ID);
}

void MyWindow::removeCategory(line* header)
{
    // Detached now, destroyed later: this runs inside the header's own menu handler.
    header->setParent(nullptr);
    header->deleteLater();
    need::arr_line.removeOne(header);
    if (line_next* pane = header->pane) {
        pane->setParent(nullptr);
        pane->deleteLater();
        need::arr_next.removeOne(pane);
    }
}

void MyWindow::insert_order()
{
    // The fixed pages and the slots in one scan of the item table instead of one each: without
    // an index on cid every one of them reads the whole table.
    m_fixedRows = need::mysqlite->SelectNegativeContainers();
    // The three fixed pages, then the search page, which takes no drops.
    QVBoxLayout* layouts[] = {Layout_2, Layout_3, Layout_4, Layout_5};
    for (int i = 0; i <= need::SearchPane; ++i) {
        auto* pane = new line_next(m_widgets, layouts[i]->parentWidget());
        connect(pane, &line_next::launched, this, &MyWindow::afterOpen);
        need::arr_other[i] = pane;
        const bool search = i == need::SearchPane;
        pane->ID = search ? Cid::Search : Cid::fixedPage(i);
        const QList<Item> items = m_fixedRows.take(int(pane->ID));
        if (search) {
            pane->setAcceptDrops(false);
            // A search result stands for a tile of its category's pane too.
            connect(pane, &line_next::itemDeleted, this,
                    [](qint64 itemId, qint64 cid) { need::removeFromCategory(cid, itemId); });
        }
        for (const Item& item : items)
            pane->newico(item);
        layouts[i]->addWidget(pane);
    }
}

void MyWindow::setUpKeyboard()
{
    // The Tab chain is the search box, then the header titles in page order (each row joins it
    // when made). The other buttons are the mouse's: taking the focus on a click, they would
    // take it from the search box, and their looks show no focus.
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->objectName() != QLatin1String("pushButton_fl"))
            button->setFocusPolicy(Qt::NoFocus);
    }
    // A page's scroll area would take the focus from a click on a tile, and hand it to the next
    // header title, shown focused, when its page is turned away.
    const QList<QScrollArea*> areas = findChildren<QScrollArea*>();
    for (QScrollArea* area : areas)
        area->setFocusPolicy(Qt::NoFocus);
    lineEdit1->installEventFilter(this);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &MyWindow::findInSearch);
}

void MyWindow::inserbottomButton()
{
    pushButton1->setObjectName(QStringLiteral("pushButton_1"));
    pushButton1->setMinimumSize(32, 32);
    pushButton1->setMaximumSize(32, 32);
    connect(pushButton1, &QPushButton::clicked, this, &MyWindow::menucheck);
    horizontalLayout_4->addWidget(pushButton1);

    const QList<Item> rows = m_fixedRows.take(Cid::Slots);
    for (int n = 1; n <= Slot::Count; ++n) {
        auto* slot = new MyButton(m_widgets);
        slot->setObjectName(Slot::name(n));
        slot->setMinimumSize(32, 32);
        slot->setMaximumSize(32, 32);
        for (const Item& row : rows) {
            if (row.name == slot->objectName()) {
                slot->conncheck(row);
                break;
            }
        }
        horizontalLayout_4->addWidget(slot);
    }

    pushButton2->setObjectName(QStringLiteral("pushButton_2"));
    pushButton2->setMinimumSize(32, 32);
    pushButton2->setMaximumSize(32, 32);
    connect(pushButton2, &QPushButton::clicked, this, &MyWindow::setcheck);
    horizontalLayout_4->addWidget(pushButton2);
}

bool MyWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit1) {
        return event->type() == QEvent::KeyPress &&
               keynav::searchKey(*this, static_cast<QKeyEvent*>(event));
    }
    QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        old_pos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        dragPress = old_pos;
        break;
    case QEvent::MouseButtonRelease:
        old_pos.reset();
        dragPress.reset();
        break;
    case QEvent::MouseMove:
        if (old_pos) {
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (dragPress) {
                // Not on the press: a press on a tile that goes no further is the tile's click,
                // and a move handed to the window system takes the release away from it.
                if ((now - *dragPress).manhattanLength() < QApplication::startDragDistance())
                    break;
                dragPress.reset();
                // A Wayland window cannot place itself; an X11 window manager moves it as it
                // moves every window. Either has the pointer from here to the release.
                if (systemMove && systemMove()) {
                    old_pos.reset();
                    break;
                }
            }
            // No one to ask: the window follows the pointer itself, from the press on.
            const QPoint delta = now - *old_pos;
            move(x() + delta.x(), y() + delta.y());
            old_pos = now;
        }
        break;
    default:
        break;
    }
    return false;
}

template <class Child> void MyWindow::openChild(Child* child)
{
    // Transient first: where the compositor places windows (Wayland) it then knows whose the
    // child is, and GNOME and KDE centre it over us; where we may place it, winmove does.
    attachTo(child, this);
    child->show();
    child->winmove(this);
}

void MyWindow::afterOpen()
{
    if (need::options.minimisesAfterOpen())
        showMinimized();
    if (need::options.closesAfterOpen())
        close();
}

void MyWindow::myminclick()
{
    showMinimized();
}

void MyWindow::mycloseclick()
{
    close();
}

void MyWindow::mypanclick()
{
    // Each button and the page it shows, in the order of the tabs.
    const struct
    {
        QPushButton* button;
        Page page;
    } tabs[] = {{pushButton_pan1, Page::Categories},
                {pushButton_pan2, Page::FixedPage1},
                {pushButton_pan3, Page::FixedPage2},
                {pushButton_pan4, Page::FixedPage3},
                {pushButton_sceach, Page::Search}};
    for (const auto& [button, page] : tabs) {
        if (button != sender()) {
            button->setChecked(false);
            continue;
        }
        button->setChecked(true);
        // A tile of the page turned away would hand the focus down the Tab chain.
        if (stackedWidget->isAncestorOf(QApplication::focusWidget()))
            lineEdit1->setFocus(Qt::OtherFocusReason);
        if (page == Page::Search && !runGuarded([this] { showSearchResults(); }))
            return;
        stackedWidget->setCurrentIndex(pageIndex(page));
        fitPageToItsTiles();
    }
}

void MyWindow::showSearchResults()
{
    line_next* pane = need::searchPane();
    pane->batch([&] {
        QList<Item> found;
        try {
            const QString text = lineEdit1->text();
            found = need::mysqlite->SceashLineNext(text);
            // After what the text finds as typed, the names it spells in pinyin.
            if (need::pinyinSearch)
                found += need::mysqlite->SceashLineNextPinyin(text);
        } catch (...) {
            // As if the old results had been removed before the query failed.
            pane->deletenewico();
            throw;
        }
        pane->replaceTiles(found);
    });
}

void MyWindow::fitPageToItsTiles()
{
    // The page's scroll area gives its contents their new height from a layout request that
    // is handled only after the next frame has been painted. Painted before that, a pane of a
    // thousand tiles squeezes them all into the page's old height and paints every one of them
    // instead of the twenty in view. Handled now, the first frame shows the final layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (auto* area = stackedWidget->currentWidget()->findChild<QScrollArea*>()) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(area, &request);
    }
}

void MyWindow::menucheck()
{
    const int h = popMenu->sizeHint().height();
    popup::exec(popMenu, pushButton1->mapToGlobal(QPoint(1, -h - 5)));
}

void MyWindow::menu_action(QAction* action)
{
    const QString text = action->text();
    if (text == menulabels::NewCategory) {
        askName(namerequests::NewCategory);
    } else if (text == menulabels::PinyinSearch) {
        // The entry has toggled itself; the switch and its row follow, or it toggles back.
        const bool on = action->isChecked();
        if (!runGuarded([on] { launchoptionsstore::storePinyinSearch(*need::mysqlite, on); })) {
            action->setChecked(!on);
            return;
        }
        need::pinyinSearch = on;
    } else if (text == menulabels::About) {
        openChild(fabout.get());
    } else if (text == menulabels::Sponsor) {
        openChild(fsupport.get());
    }
}

void MyWindow::setcheck()
{
    // Made on first use, when it reads the stored options: a read that fails leaves it unmade
    // and the window as it was.
    runGuarded([this] { openChild(fset.get()); });
}

void MyWindow::show_child(int mode, const QString& title, const QString& placeholder,
                          QWidget* target)
{
    if (target)
        obj = target;
    child_window->label_a1->setText(title);
    child_window->Edit_modif->setPlaceholderText(placeholder);
    ctrol = mode;
    openChild(child_window.get());
}

void MyWindow::askName(const NameRequest& request, QWidget* target)
{
    show_child(request.mode, request.prompt.toString(), request.placeholder.toString(), target);
}

void MyWindow::confirmclick()
{
    const QString name = child_window->Edit_modif->text();
    if (name.isEmpty())
        return;
    runGuarded([&] {
        switch (ctrol) {
        case NameMode::NewCategory: {
            const qint64 id = need::mysqlite->InsertTableLine(name);
            insertCategory(id, name);
            child_window->Edit_modif->clear();
            child_window->close();
            break;
        }
        case NameMode::RenameCategory: {
            auto* header = qobject_cast<line*>(obj.data());
            if (!header)
                return;
            need::mysqlite->updateTableLine(header->ID, name);
            child_window->Edit_modif->clear();
            const int count = need::mysqlite->SelectLineNextCount(int(header->ID));
            header->setTitle(headerTitle(name, count));
            child_window->close();
            break;
        }
        case NameMode::RenameItem: {
            auto* tile = qobject_cast<myQLabel*>(obj.data());
            if (!tile)
                return;
            need::mysqlite->modifLinenext(tile->sub.ID, name);
            tile->priSetText(name);
            child_window->Edit_modif->clear();
            child_window->close();
            break;
        }
        default:
            break;
        }
    });
}
