#include "windowplacement.h"

#include "core/runguarded.h"
#include "core/windowplace.h"
#include "storage/launchoptionsstore.h"
#include "storage/mysqlite.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool windowsPlaceThemselves()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

WindowPlacement::WindowPlacement(QWidget& window, MySqlite& db, const LaunchOptions& inForce)
    : QObject(&window), m_window(window), m_db(db), m_options(inForce)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { runGuarded([this] { settled(); }); });
    if (windowsPlaceThemselves())
        m_window.installEventFilter(this);
}

void WindowPlacement::restore()
{
    if (!windowsPlaceThemselves())
        return;
    const std::optional<QVariant> stored =
        launchoptionsstore::readChoice(m_db.SelectTableconfig(), RowName);
    if (!stored)
        return;
    const std::optional<QPoint> place = windowplace::parse(stored->toString());
    if (!place)
        return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QPoint fitted = windowplace::fit(QRect(*place, m_window.frameGeometry().size()), screens);
    m_window.move(fitted);
    m_known = fitted;
}

void WindowPlacement::moveEnded()
{
    if (!windowsPlaceThemselves())
        return;
    m_settle.stop();
    // Released before the window system's own placing had settled: this place is the user's.
    m_placedBySystem = true;
    runGuarded([this] { store(); });
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
            m_settle.start();
            break;
        case QEvent::Close:
            // A move the timer has not seen end yet still counts.
            if (m_settle.isActive() && m_placedBySystem) {
                m_settle.stop();
                runGuarded([this] { store(); });
            }
            break;
        default:
            break;
        }
    }
    return false;
}

void WindowPlacement::settled()
{
    // The button is still down: the window's own drag goes on, and its release ends it.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_settle.start();
        return;
    }
    if (!m_placedBySystem) {
        m_placedBySystem = true;
        m_known = m_window.pos();
        return;
    }
    store();
}

void WindowPlacement::store()
{
    const QPoint place = m_window.pos();
    if (m_known == place)
        return;
    // A line.db that can only be read keeps no place; the window has said so at start.
    if (m_db.readOnly())
        return;
    launchoptionsstore::storeChoice(m_db, QString::fromUtf16(RowName), windowplace::format(place),
                                    m_options);
    m_known = place;
}
