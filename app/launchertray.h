#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QIcon;
class QMenu;
class QSystemTrayIcon;

// The launcher's icon in the system tray and its menu. It knows nothing of the window: a click
// and the menu's entries are reported, the window acts on them.
class LauncherTray : public QObject
{
    Q_OBJECT

public:
    explicit LauncherTray(const QIcon& icon, QObject* parent = nullptr);
    ~LauncherTray() override;

    // Whether the desktop has a tray now.
    static bool available();
    // Test seam: what available() answers from now on (nothing: what Qt says). The offscreen
    // platform of the tests has no tray.
    static void setAvailableForTests(std::optional<bool> answer);

    QSystemTrayIcon* icon() const { return m_icon; }
    QMenu* menu() const { return m_menu; }
    QAction* autostartAction() const { return m_autostart; }
    QAction* shortcutAction() const { return m_shortcut; }

    // "全局快捷键…" runs `handler`; the entry is hidden while there is none.
    void setShortcutHandler(std::function<void()> handler);

Q_SIGNALS:
    // A click on the icon, or "显示/隐藏".
    void toggleRequested();
    // "开机启动", with the state its check mark now shows.
    void autostartChosen(bool on);
    void quitRequested();

private:
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr; // a menu has no parent object; deleted with the tray
    QAction* m_autostart = nullptr;
    QAction* m_shortcut = nullptr;
    std::function<void()> m_shortcutHandler;
};
