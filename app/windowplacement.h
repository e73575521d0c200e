#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <optional>

class QWidget;
class MySqlite;
class LaunchOptions;

// Whether this program may place its own windows and keep them above others: not under
// Wayland, where the compositor alone decides both.
bool windowsPlaceThemselves();

// Keeps the main window's place across restarts in its config row `windowPosition`. The row is
// written when a move has ended, never during one: at the release of the window's own drag
// (moveEnded), and once a move by the window manager or its keys has stopped for a moment. It is
// only written when the place differs from the one the window started at, so a start that moves
// nothing leaves line.db as it was. Under Wayland it neither reads nor writes.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    static constexpr char16_t RowName[] = u"windowPosition";
    // How long moves must stop before the place counts as chosen.
    static constexpr int SettleMs = 400;

    WindowPlacement(QWidget& window, MySqlite& db, const LaunchOptions& inForce);

    // Before the window is first shown: moves it to the stored place, fitted to the screens
    // there are now. Without a row (or with a text that is not "x,y") it stays where the window
    // system puts it. The fitted place is not written back: with the old screen back, the
    // window comes back to where it was.
    void restore();
    // A move of the window's own (its drag) has ended.
    void moveEnded();
    // A move (or the first show) waits for the moves to stop before it counts.
    bool settling() const { return m_settle.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves have stopped: the first time after the window shows, that is where the window
    // system put it; later, where the user did.
    void settled();
    void store();

    QWidget& m_window;
    MySqlite& m_db;
    const LaunchOptions& m_options;
    QTimer m_settle;
    // The place stored or started at: a move that ends there changes nothing.
    std::optional<QPoint> m_known;
    bool m_placedBySystem = false; // the first settle after showing is behind us
};
