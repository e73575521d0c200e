#include "mywindow.h"

#include "core/runguarded.h"
#include "dialogs/fabout.h"
#include "dialogs/fmodif.h"
#include "dialogs/fset.h"
#include "dialogs/fsupport.h"
#include "dialogs/messagebox.h"
#include "dialogs/notices.h"
#include "dialogs/winmove.h"
#include "globalkeychoice.h"
#include "intake/dropqueue.h"
#include "intake/writetosqlite.h"
#include "launchertray.h"
#include "need.h"
#include "platform/activation.h"
#include "storage/launchoptionsstore.h"
#include "storage/mysqlite.h"
#include "widgets/keynav.h"
#include "widgets/line.h"
#include "widgets/line_next.h"
#include "widgets/menulabels.h"
#include "widgets/mybutton.h"
#include "widgets/myqlabel.h"
#include "widgets/pointer.h"
#include "widgets/popupmenu.h"
#include "widgets/windownotice.h"
#include "windowplacement.h"

#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

namespace {

inline constexpr char16_t AlwaysOnTopRowName[] = u"alwaysOnTop";

// The stored "窗口置顶"; off without a row, or where it cannot be read.
bool storedAlwaysOnTop()
{
    bool on = false;
    runGuarded([&on] {
        const std::optional<QVariant> value =
            launchoptionsstore::readChoice(need::mysqlite->SelectTableconfig(), AlwaysOnTopRowName);
        on = value && ConfigRow{0, {}, *value}.isChecked();
    });
    return on;
}

} // namespace

MyWindow::MyWindow()
    : QMainWindow(nullptr), fsupport([] { return new Fsupport; }),
      fabout([] { return new Fabout; }),
      fset([] { return new Fset(*need::mysqlite, need::options); }), fkey([this] {
          auto* dialog = new Fkey;
          connect(dialog, &Fkey::confirmed, this, &MyWindow::chooseGlobalKey);
          return dialog;
      }),
      child_window([this] {
          auto* dialog = new Fmodif;
          connect(dialog->Button_confirm, &QPushButton::clicked, this, &MyWindow::confirmclick);
          return dialog;
      }),
      autostart(QCoreApplication::applicationFilePath())
{
    installAccessibility();
    // Step order matters: the panes go into layouts that setupUi makes, and the flags are reloaded
    // last. The frameless flag is set first rather than after the contents are built: replacing the
    // flags of a finished window re-creates it and styles every widget in it again. The window
    // ends in the same state either way.
    // Kept above the others from the start, the flag is set with the frameless one, for the same
    // reason.
    const bool onTop = windowsPlaceThemselves() && storedAlwaysOnTop();
    setWindowFlags(Qt::FramelessWindowHint | (onTop ? Qt::WindowStaysOnTopHint : Qt::Widget));
    pushButton1 = new QPushButton;
    pushButton2 = new QPushButton;
    obj = nullptr;
    ctrol = NameMode::None;
    installEventFilter(this);
    setupUi(this);
    nameControls();
    // A window whose smallest and largest sizes are equal keeps its size under a tiling
    // compositor too, which floats it instead of stretching it over the screen.
    setFixedSize(size());
    insertLine();
    insert_order();
    stackedWidget->setCurrentIndex(pageIndex(Page::Categories));
    setWindowOpacity(0.97);
    setAttribute(Qt::WA_TranslucentBackground);
    QList<MenuEntry> entries{{menulabels::About, {}},
                             {menulabels::NewCategory, QStringLiteral(":/skn/images/add.png")},
                             {menulabels::PinyinSearch, {}, &m_pinyinAction},
                             {menulabels::Separator, {}},
                             {menulabels::Sponsor, QStringLiteral(":/skn/images/赞助开发.png")},
                             {menulabels::Separator, {}},
                             {menulabels::UndoDelete, {}, &m_undoAction},
                             {menulabels::Autostart, {}, &m_autostartAction},
                             {menulabels::GlobalShortcut, {}}};
    // Without a tray, minimise has nowhere else to go: the choice is not offered.
    const bool trayNow = LauncherTray::available();
    if (trayNow)
        entries.append({menulabels::MinimiseToTray, {}, &m_minimiseToTrayAction});
    entries.append({menulabels::AlwaysOnTop, {}, &m_onTopAction});
    popMenu = popup::build(this, entries);
    addLanguageMenu();
    m_autostartAction->setCheckable(true);
    // Read when the menu opens, not here: a start that never opens it reads no file.
    connect(popMenu, &QMenu::aboutToShow, this, [this] { refreshAutostart(); });
    m_pinyinAction->setCheckable(true);
    m_pinyinAction->setChecked(true);
    // Nothing deleted yet in this session.
    m_undoAction->setEnabled(false);
    m_onTopAction->setCheckable(true);
    m_onTopAction->setChecked(onTop);
    if (!windowsPlaceThemselves()) {
        m_onTopAction->setEnabled(false);
        m_onTopAction->setToolTip(tr("Wayland 下窗口的层次由合成器决定，程序无法要求置顶"));
        popMenu->setToolTipsVisible(true);
    }
    connect(popMenu, &QMenu::triggered, this, &MyWindow::menu_action);
    inserbottomButton();
    m_fixedRows.clear();
    setUpKeyboard();
    if (trayNow)
        setUpTray();
    inisqliteset();
    if (need::mysqlite->readOnly()) {
        // Said once, where it stays in view, and once in a notice when the window first shows.
        lineEdit1->setPlaceholderText(notices::readOnlyPlaceholder());
        QTimer::singleShot(0, this, [this] { showNotice(notices::readOnlyStart()); });
    }
    m_placement = new WindowPlacement(*this, *need::mysqlite, need::options);
    // Before the first show: the stored place, where there is one, instead of the window
    // system's.
    runGuarded([this] { m_placement->restore(); });
    systemMove = [this] {
        // An X11 window places itself exactly, under a window manager too. A manager given the
        // move starts it from where it last knew the window to stand, before the catching up
        // that the window has asked for reached it, and the window would end behind the
        // pointer by that much (openbox does). A Wayland window cannot place itself at all.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return false;
        QWindow* window = windowHandle();
        return window && window->startSystemMove();
    };
}

WidgetContext MyWindow::widgetContext()
{
    WidgetContext context;
    context.database = need::mysqlite;
    context.intake = [this](const QString& text, const DropContainer& where, const DropDone& done) {
        if (need::mysqlite->readOnly()) {
            done(DropOutcome::refused(NotStored::ReadOnly));
            return;
        }
        dropQueue().take(text, where.cid, where.name, done);
    };
    context.notify = [this](const QString& text) { showNotice(text); };
    context.options = &need::options;
    context.askName = [this](const NameRequest& request, QWidget* target) {
        askName(request, target);
    };
    context.navigator = this;
    context.containerName = [this](qint64 cid) { return containerName(cid); };
    return context;
}

void MyWindow::showNotice(const QString& text)
{
    if (!m_notice)
        m_notice = new WindowNotice(stackedWidget);
    m_notice->showNotice(text);
}

intake::DropQueue& MyWindow::dropQueue()
{
    // Made at the first drop, with the worker it looks texts up on.
    if (!m_drops)
        m_drops = new intake::DropQueue(*need::mysqlite, this);
    return *m_drops;
}

MyWindow::~MyWindow()
{
    // A drop still being looked up is given up: nothing of it is stored, and the end waits at
    // most a second for its fetch to stop.
    if (m_drops)
        m_drops->abandon(std::chrono::seconds(1));
    delete popMenu;
}

void MyWindow::inisqliteset()
{
    const launchoptionsstore::InForce stored = launchoptionsstore::read(*need::mysqlite);
    need::options = stored.options;
    need::pinyinSearch = stored.pinyinSearch;
    if (QAction* action = pinyinAction())
        action->setChecked(need::pinyinSearch);
    // Only a window with a tray has the choice; no other start reads its row.
    if (m_minimiseToTrayAction) {
        const std::optional<QVariant> stored = launchoptionsstore::readChoice(
            need::mysqlite->SelectTableconfig(), launchoptionsstore::MinimiseToTrayRowName);
        m_minimiseToTray = stored && stored->toInt() == 1;
        m_minimiseToTrayAction->setChecked(m_minimiseToTray);
    }
}

void MyWindow::setUpTray()
{
    m_minimiseToTrayAction->setCheckable(true);
    m_tray = new LauncherTray(windowIcon(), this);
    connect(m_tray, &LauncherTray::toggleRequested, this, [this] { toggleShown(); });
    connect(m_tray, &LauncherTray::autostartChosen, this, [this](bool on) { chooseAutostart(on); });
    // As the close button ends the launcher, with the window in view or not.
    connect(m_tray, &LauncherTray::quitRequested, this, [this] { mycloseclick(); });
    connect(m_tray->menu(), &QMenu::aboutToShow, this, [this] { refreshAutostart(); });
    m_tray->setShortcutHandler([this] { openGlobalKeyDialog(); });
    m_trayWatch = new QTimer(this);
    m_trayWatch->setInterval(2000);
    connect(m_trayWatch, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            m_trayWatch->stop();
        } else if (!LauncherTray::available()) {
            // The panel that held the tray has gone: the task bar is the way back.
            m_trayWatch->stop();
            showMinimized();
        }
    });
    m_tray->icon()->show();
}

void MyWindow::addLanguageMenu()
{
    m_language = language::stored(*need::mysqlite);
    m_languageMenu = popMenu->addMenu(menulabels::Language.shown());
    auto* choices = new QActionGroup(m_languageMenu);
    const std::pair<menulabels::Label, language::Choice> entries[] = {
        {menulabels::Chinese, language::Choice::Chinese},
        {menulabels::English, language::Choice::English},
        {menulabels::FollowSystem, language::Choice::System}};
    for (const auto& [label, choice] : entries) {
        QAction* action = m_languageMenu->addAction(label.shown());
        action->setCheckable(true);
        action->setChecked(choice == m_language);
        action->setData(int(choice));
        choices->addAction(action);
    }
    connect(choices, &QActionGroup::triggered, this, [this](QAction* action) {
        runGuarded([&] { chooseLanguage(language::Choice(action->data().toInt())); });
    });
}

void MyWindow::chooseLanguage(language::Choice choice)
{
    const auto checkStored = [this] {
        const QList<QAction*> actions = m_languageMenu->actions();
        for (QAction* action : actions)
            action->setChecked(language::Choice(action->data().toInt()) == m_language);
    };
    if (choice == m_language)
        return;
    if (need::mysqlite->readOnly()) {
        checkStored();
        showNotice(notices::readOnlyChange());
        return;
    }
    if (!runGuarded([choice] {
            launchoptionsstore::storeChoice(*need::mysqlite, QString::fromUtf16(language::RowName),
                                            language::valueOf(choice), need::options);
        })) {
        checkStored();
        return;
    }
    m_language = choice;
    // The windows are built in the language in force; the next start builds them in the new one.
    if (language::resolve(choice, QLocale::system().uiLanguages()) != language::installed())
        showNotice(language::atNextStart());
}

void MyWindow::refreshAutostart()
{
    const bool on = autostart.isOn();
    m_autostartAction->setChecked(on);
    if (m_tray)
        m_tray->autostartAction()->setChecked(on);
}

void MyWindow::chooseAutostart(bool on)
{
    QString error;
    if (!autostart.setOn(on, &error))
        showNotice(error);
    refreshAutostart();
}

void MyWindow::chooseMinimiseToTray(bool on)
{
    if (storeToggle(m_minimiseToTrayAction, [on] {
            launchoptionsstore::storeChoice(
                *need::mysqlite, QStringView(launchoptionsstore::MinimiseToTrayRowName).toString(),
                on ? 1 : 0, need::options);
        }))
        m_minimiseToTray = on;
}

bool MyWindow::storeToggle(QAction* action, const std::function<void()>& store)
{
    // The entry has toggled itself; its row follows, or it toggles back: a read-only line.db
    // says so, a row that cannot be written has said why.
    if (need::mysqlite->readOnly()) {
        action->setChecked(!action->isChecked());
        showNotice(notices::readOnlyChange());
        return false;
    }
    if (!runGuarded(store)) {
        action->setChecked(!action->isChecked());
        return false;
    }
    return true;
}

void MyWindow::minimiseWindow()
{
    // Checked now, not when chosen: hidden with no tray to click, the window would be lost.
    if (m_tray && m_minimiseToTray && LauncherTray::available())
        hideToTray();
    else
        showMinimized();
}

void MyWindow::hideToTray()
{
    hide();
    m_trayWatch->start();
}

void MyWindow::toggleShown()
{
    if (isVisible() && !isMinimized())
        hideToTray();
    else
        showAndFocus();
}

void MyWindow::showAndFocus()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    lineEdit1->setFocus(Qt::OtherFocusReason);
}

bool MyWindow::startsInTray() const
{
    return m_tray && m_minimiseToTray && LauncherTray::available();
}

QAction* MyWindow::pinyinAction() const
{
    return m_pinyinAction;
}

QAction* MyWindow::undoAction() const
{
    return m_undoAction;
}

QAction* MyWindow::alwaysOnTopAction() const
{
    return m_onTopAction;
}

void MyWindow::setAlwaysOnTop(bool on)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changed flags re-create the native window, which then is hidden: it comes back where it
    // stood, frameless still, and in front.
    const QPoint place = pos();
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(place);
    if (shown) {
        show();
        raise();
        activateWindow();
    }
}

void MyWindow::rememberDeletion(const Category& category)
{
    UndoDeletion::Entry entry;
    entry.row = category;
    m_deletions.push(entry);
    m_undoAction->setEnabled(true);
}

void MyWindow::rememberDeletion(line_next* pane, const Item& item, int index)
{
    UndoDeletion::Entry entry;
    entry.row = item;
    // Deleted elsewhere, the item keeps its search result until the next search.
    line_next* search = need::searchPane();
    const int shown = pane == search ? index : (search ? search->indexOfItem(item.ID) : -1);
    if (shown >= 0) {
        entry.searchIndex = shown;
        entry.searchRound = m_searchRound;
    }
    m_deletions.push(entry);
    m_undoAction->setEnabled(true);
}

void MyWindow::undoDeletion()
{
    if (m_deletions.isEmpty())
        return;
    QString whyNot;
    const std::optional<UndoDeletion::Entry> restored =
        m_deletions.restoreNewest(*need::mysqlite, whyNot);
    if (!restored) {
        messagebox::undoFailed(this, UndoDeletion::nameOf(m_deletions.newest()), whyNot);
        return;
    }
    m_undoAction->setEnabled(!m_deletions.isEmpty());
    // Shown from what is kept in memory: nothing here reads line.db, so nothing stops half way.
    if (const auto* category = std::get_if<Category>(&restored->row))
        restoreCategory(*category);
    else
        restoreItemTiles(*restored);
}

void MyWindow::restoreItemTiles(const UndoDeletion::Entry& entry)
{
    const Item& item = std::get<Item>(entry.row);
    need::restoreItem(item);
    // Among the results it was deleted from (or still shows as a result deleted elsewhere).
    line_next* search = need::searchPane();
    if (search && entry.searchIndex && entry.searchRound == m_searchRound &&
        search->indexOfItem(item.ID) < 0)
        search->restoreItem(item, entry.searchIndex);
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
    if (watched != this) {
        // A child window closing gives the pointer back: what it left meanwhile is hovered no
        // more.
        if (event->type() == QEvent::Hide)
            pointer::refreshHover(this);
        return false;
    }
    QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Back from a modal window (a message box, say): the same.
        pointer::refreshHover(this);
        break;
    case QEvent::MouseButtonPress:
        old_pos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        dragPress = old_pos;
        break;
    case QEvent::MouseButtonRelease:
        old_pos.reset();
        dragPress.reset();
        if (m_dragging) {
            m_dragging = false;
            m_placement->moveEnded();
        }
        break;
    case QEvent::MouseMove:
        if (old_pos) {
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            bool startsNow = false;
            if (dragPress) {
                // Not on the press: a press on a tile that goes no further is the tile's click,
                // and a move handed to the window system takes the release away from it.
                if (!pointer::isDrag(*dragPress, now))
                    break;
                dragPress.reset();
                startsNow = true;
                m_dragging = true;
            }
            // The window follows the pointer from the press on. On the move that starts the drag
            // it catches up with the pointer's travel so far, so that a window system taking the
            // drag over from here keeps the press's place under the pointer.
            const QPoint delta = now - *old_pos;
            move(x() + delta.x(), y() + delta.y());
            old_pos = now;
            // A Wayland compositor moves the window from here, and has the pointer from here to
            // the release.
            if (startsNow && systemMove && systemMove()) {
                old_pos.reset();
                // Its release goes to the window system; the settle ends this move.
                m_dragging = false;
            }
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
    // To hear it close (installed again, the filter is still called once).
    child->installEventFilter(this);
    child->show();
    child->winmove(this);
}

void MyWindow::afterOpen()
{
    // Opening an item minimises the window as its minimise button does: to the tray when so
    // chosen.
    if (need::options.minimisesAfterOpen())
        minimiseWindow();
    if (need::options.closesAfterOpen())
        close();
}

void MyWindow::myminclick()
{
    minimiseWindow();
}

void MyWindow::mycloseclick()
{
    close();
}

void MyWindow::menucheck()
{
    const int h = popMenu->sizeHint().height();
    popup::exec(popMenu, pushButton1->mapToGlobal(QPoint(1, -h - 5)));
}

void MyWindow::menu_action(QAction* action)
{
    const QString text = action->text();
    if (text == menulabels::NewCategory.shown()) {
        askName(namerequests::NewCategory);
    } else if (text == menulabels::PinyinSearch.shown()) {
        const bool on = action->isChecked();
        if (storeToggle(action, [on] {
                launchoptionsstore::storePinyinSearch(*need::mysqlite, on, need::options);
            }))
            need::pinyinSearch = on;
    } else if (text == menulabels::About.shown()) {
        openChild(fabout.get());
    } else if (text == menulabels::Sponsor.shown()) {
        openChild(fsupport.get());
    } else if (text == menulabels::UndoDelete.shown()) {
        runGuarded([this] { undoDeletion(); });
    } else if (text == menulabels::AlwaysOnTop.shown()) {
        const bool on = action->isChecked();
        if (storeToggle(action, [on] {
                launchoptionsstore::storeChoice(*need::mysqlite,
                                                QString::fromUtf16(AlwaysOnTopRowName),
                                                qint64(on ? 1 : 0), need::options);
            }))
            setAlwaysOnTop(on);
    } else if (text == menulabels::Autostart.shown()) {
        chooseAutostart(action->isChecked());
    } else if (text == menulabels::MinimiseToTray.shown()) {
        chooseMinimiseToTray(action->isChecked());
    } else if (text == menulabels::GlobalShortcut.shown()) {
        openGlobalKeyDialog();
    }
}

void MyWindow::setGlobalKey(GlobalKeyChoice* choice)
{
    m_globalKey = choice;
    if (!choice)
        return;
    connect(choice, &GlobalKeyChoice::pressed, this, [this] { toggleLauncher(); });
    // The desktop's answer reaches a dialog still open on it.
    connect(choice, &GlobalKeyChoice::settled, this, [this] {
        if (fkey && fkey->isVisible())
            presentGlobalKey();
    });
}

void MyWindow::presentGlobalKey()
{
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    fkey->present(m_globalKey->key(), m_globalKey->outcome(), m_globalKey->supported(), wayland,
                  m_globalKey->boundKeyName());
}

void MyWindow::openGlobalKeyDialog()
{
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (m_globalKey)
        presentGlobalKey();
    else
        fkey->present(GlobalKeyChoice::defaultKey(), Fkey::Outcome::NotAvailable, false, wayland);
    openChild(fkey.get());
}

void MyWindow::chooseGlobalKey(const QKeySequence& key)
{
    if (!m_globalKey) {
        fkey->close();
        return;
    }
    // Another key is a change of line.db; the same one only takes it again.
    if (key != m_globalKey->key() && need::mysqlite->readOnly()) {
        fkey->close();
        showNotice(notices::readOnlyChange());
        return;
    }
    runGuarded([&] {
        const Fkey::Outcome outcome = m_globalKey->choose(key);
        if (outcome == Fkey::Outcome::Held || outcome == Fkey::Outcome::Off ||
            !m_globalKey->supported())
            fkey->close();
        else if (outcome == Fkey::Outcome::Pending)
            presentGlobalKey(); // stays open for the desktop's answer
        else
            fkey->present(key, outcome, true, false);
    });
}

void MyWindow::showLauncher(const QString& activationToken)
{
    // Under Wayland the compositor gives the focus only with the token the request came
    // with; Qt's activation reads it from here.
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // A child window open over it (they are modal) stays in front of it, with the focus.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        platform::activateOnUsersBehalf(modal->windowHandle());
        return;
    }
    platform::activateOnUsersBehalf(windowHandle());
    lineEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

void MyWindow::toggleLauncher(const QString& activationToken)
{
    // Only the window itself in use is hidden. With a child window open on it (they are
    // modal), the key brings both forward instead of leaving the child alone on the screen,
    // whichever of the two the window system thinks active.
    // Asked of the window system: the focus may have gone to another program a moment ago,
    // and Qt may not have heard of it yet.
    if (isVisible() && !isMinimized() &&
        platform::hasFocusNow(windowHandle(), QApplication::activeWindow() == this) &&
        !QApplication::activeModalWidget())
        hide();
    else
        showLauncher(activationToken);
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
    // Every opening starts empty, showing its own placeholder: a name typed before a cancel
    // belongs to the command that was cancelled, and a confirm must never apply it to another.
    child_window->Edit_modif->clear();
    child_window->Edit_modif->setPlaceholderText(placeholder);
    ctrol = mode;
    openChild(child_window.get());
}

void MyWindow::askName(const NameRequest& request, QWidget* target)
{
    // Every name asked for is a change: none is asked for in vain.
    if (need::mysqlite->readOnly()) {
        showNotice(notices::readOnlyChange());
        return;
    }
    // A slot's row is found by its name, "bottomButton1" to "bottomButton6": renamed, the slot
    // would lose its item at the next start.
    const auto* tile = qobject_cast<const myQLabel*>(target);
    if (request.mode == NameMode::RenameItem && tile && tile->sub.cid == Cid::Slots) {
        showNotice(notices::slotItemKeepsItsName());
        return;
    }
    show_child(request.mode, request.prompt.shown(), request.placeholder.shown(), target);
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
            // The item's other tiles: its category's or fixed page's and its search result.
            need::renameItem(tile->sub.cid, tile->sub.ID, name);
            child_window->Edit_modif->clear();
            child_window->close();
            break;
        }
        default:
            break;
        }
    });
}
