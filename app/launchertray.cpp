/*
 * Builds a tray icon with its context menu and turns clicks and menu choices into signals, except
 * for the shortcut entry, which calls a stored handler. The constructor wires everything but
 * leaves the icon hidden until its owner calls show() on icon().
 */
#include "launchertray.h"

#include "core/runguarded.h"
#include "widgets/menulabels.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {
std::optional<bool> g_availableForTests;
} // namespace

LauncherTray::LauncherTray(const QIcon& icon, QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(icon, this)), m_menu(new QMenu)
{
    m_icon->setToolTip(QStringLiteral("Ondrel"));
    QAction* showHide = m_menu->addAction(menulabels::ShowHide.shown());
    m_autostart = m_menu->addAction(menulabels::Autostart.shown());
    m_autostart->setCheckable(true);
    m_shortcut = m_menu->addAction(menulabels::GlobalShortcut.shown());
    m_shortcut->setVisible(false);
    m_menu->addSeparator();
    QAction* quit = m_menu->addAction(menulabels::Quit.shown());
    m_icon->setContextMenu(m_menu);

    connect(showHide, &QAction::triggered, this, &LauncherTray::toggleRequested);
    // Unlike toggled, triggered stays silent on setChecked(), so refreshing the mark from outside
    // is not reported as a choice.
    connect(m_autostart, &QAction::triggered, this, &LauncherTray::autostartChosen);
    connect(m_shortcut, &QAction::triggered, this, [this] {
        if (m_shortcutHandler)
            runGuarded(m_shortcutHandler);
    });
    connect(quit, &QAction::triggered, this, &LauncherTray::quitRequested);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Other reasons, such as Context when the menu is asked for, must not toggle the
                // window.
                if (reason == QSystemTrayIcon::Trigger)
                    Q_EMIT toggleRequested();
            });
}

LauncherTray::~LauncherTray()
{
    // setContextMenu() takes no ownership, so the menu would leak without this.
    delete m_menu;
}

bool LauncherTray::available()
{
    // The test is whether an answer is set, not its value: a stored false returns false without
    // asking Qt.
    return g_availableForTests ? *g_availableForTests : QSystemTrayIcon::isSystemTrayAvailable();
}

void LauncherTray::setAvailableForTests(std::optional<bool> answer)
{
    g_availableForTests = answer;
}

void LauncherTray::setShortcutHandler(std::function<void()> handler)
{
    m_shortcutHandler = std::move(handler);
    m_shortcut->setVisible(bool(m_shortcutHandler));
}
