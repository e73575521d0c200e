#include "mywindow.h"

#include "app/runguarded.h"
#include "dialogs/fabout.h"
#include "dialogs/fmodif.h"
#include "dialogs/fset.h"
#include "dialogs/fsupport.h"
#include "dialogs/winmove.h"
#include "need.h"
#include "storage/launchoptionsstore.h"
#include "storage/mysqlite.h"
#include "widgets/line.h"
#include "widgets/line_next.h"
#include "widgets/mybutton.h"
#include "widgets/myqlabel.h"
#include "widgets/popupmenu.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWindow>

MyWindow::MyWindow() : QMainWindow(nullptr)
{
    // Step order matters: the settings dialog reads config (so the database must be open),
    // the panes go into layouts that setupUi makes, and the flags are reloaded last.
    // The frameless flag is set first rather than after the contents are built: replacing the
    // flags of a finished window re-creates it and styles every widget in it again. The window
    // ends in the same state either way.
    setWindowFlags(Qt::FramelessWindowHint);
    fsupport = new Fsupport;
    fabout = new Fabout;
    fset = new Fset;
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
    child_window = new Fmodif;
    connect(child_window->Button_confirm, &QPushButton::clicked, this, &MyWindow::confirmclick);
    popMenu = popup::build(
        this, {{QStringLiteral("关于"), {}},
               {QStringLiteral("新增栏目"), QStringLiteral(":/skn/images/add.png")},
               {QStringLiteral("addSeparator"), {}},
               {QStringLiteral("赞助开发"), QStringLiteral(":/skn/images/赞助开发.png")}});
    connect(popMenu, &QMenu::triggered, this, &MyWindow::menu_action);
    inserbottomButton();
    inisqliteset();
    systemMove = [this] {
        QWindow* window = windowHandle();
        return window && window->startSystemMove();
    };
}

MyWindow::~MyWindow()
{
    delete popMenu;
    delete child_window;
    delete fset;
    delete fabout;
    delete fsupport;
}

void MyWindow::inisqliteset()
{
    need::options = launchoptionsstore::read(*need::mysqlite);
}

void MyWindow::insertLine()
{
    const QList<Category> categories = need::mysqlite->SelectTableLine();
    // One scan of the item table for every category instead of one scan each (there is no
    // index on cid, and none may be added to a user's file): an empty search text matches every
    // row, in table order, so each category gets exactly the rows of its own query, in order.
    QHash<int, QList<Item>> itemsByCid;
    const QList<Item> allItems = need::mysqlite->SceashLineNext(QString());
    for (const Item& item : allItems)
        itemsByCid[item.cid].append(item);
    for (const Category& category : categories) {
        const QList<Item> items = itemsByCid.value(int(category.ID));
        insertCategory(category.ID, headerTitle(category.name, int(items.size())), &items);
    }
}

line* MyWindow::insertCategory(qint64 ID, const QString& title, const QList<Item>* items)
{
    auto* header = new line(verticalLayout_2->parentWidget());
    need::arr_line.append(header);
    header->ID = ID;
    header->setTitle(title);
    verticalLayout_2->addWidget(header);
    line_next* pane = insertLine_next(ID, items);
    header->pane = pane;
    pane->header = header;
    return header;
}

line_next* MyWindow::insertLine_next(qint64 ID, const QList<Item>* items)
{
    auto* pane = new line_next(verticalLayout_2->parentWidget());
    need::arr_next.append(pane);
    pane->ID = ID;
    pane->hide();
    const QList<Item> read = items ? *items : need::mysqlite->SelectTableLineNext(int(ID));
    for (const Item& item : read)
        pane->newico(item);
    verticalLayout_2->addWidget(pane);
    return pane;
}

void MyWindow::insert_order()
{
    // The three fixed pages, then the search page, which takes no drops.
    QVBoxLayout* layouts[] = {Layout_2, Layout_3, Layout_4, Layout_5};
    for (int i = 0; i <= need::SearchPane; ++i) {
        auto* pane = new line_next(layouts[i]->parentWidget());
        need::arr_other[i] = pane;
        const bool search = i == need::SearchPane;
        pane->ID = search ? Cid::Search : Cid::fixedPage(i);
        const QList<Item> items = need::mysqlite->SelectTableLineNext(int(pane->ID));
        if (search)
            pane->setAcceptDrops(false);
        for (const Item& item : items)
            pane->newico(item);
        layouts[i]->addWidget(pane);
    }
}

void MyWindow::inserbottomButton()
{
    pushButton1->setObjectName(QStringLiteral("pushButton_1"));
    pushButton1->setMinimumSize(32, 32);
    pushButton1->setMaximumSize(32, 32);
    connect(pushButton1, &QPushButton::clicked, this, &MyWindow::menucheck);
    horizontalLayout_4->addWidget(pushButton1);

    const QList<Item> rows = need::mysqlite->SelectTableLineNext(Cid::Slots);
    for (int n = 1; n <= Slot::Count; ++n) {
        auto* slot = new MyButton;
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
    QPushButton* const buttons[] = {pushButton_pan1, pushButton_pan2, pushButton_pan3,
                                    pushButton_pan4, pushButton_sceach};
    for (int i = 0; i < 5; ++i) {
        if (buttons[i] != sender()) {
            buttons[i]->setChecked(false);
            continue;
        }
        buttons[i]->setChecked(true);
        if (i == 4) {
            const bool searched = runGuarded([this] {
                line_next* pane = need::searchPane();
                pane->batch([&] {
                    QList<Item> found;
                    try {
                        found = need::mysqlite->SceashLineNext(lineEdit1->text());
                    } catch (...) {
                        // As if the old results had been removed before the query failed.
                        pane->deletenewico();
                        throw;
                    }
                    pane->replaceTiles(found);
                });
            });
            if (!searched)
                return;
        }
        stackedWidget->setCurrentIndex(i);
        fitPageToItsTiles();
    }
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
    // The labels are not Latin-1: comparing them as QLatin1String would match nothing.
    if (text == QStringLiteral("新增栏目")) {
        show_child(NameMode::NewCategory, QStringLiteral("新增栏目->栏目名称？"),
                   QStringLiteral("输入栏目名称"));
    } else if (text == QStringLiteral("关于")) {
        openChild(fabout);
    } else if (text == QStringLiteral("赞助开发")) {
        openChild(fsupport);
    }
}

void MyWindow::setcheck()
{
    openChild(fset);
}

void MyWindow::show_child(int mode, const QString& title, const QString& placeholder,
                          QWidget* target)
{
    if (target)
        obj = target;
    child_window->label_a1->setText(title);
    child_window->Edit_modif->setPlaceholderText(placeholder);
    ctrol = mode;
    openChild(child_window);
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
            insertCategory(id, headerTitle(name, 0));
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
