#pragma once

#include "core/runguarded.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

// Runs `work` once, `delayMs` after `window` is first painted: what the first frame does not
// need waits until the window is on the screen and idle.
class AfterFirstFrame final : public QObject
{
public:
    AfterFirstFrame(QObject& window, int delayMs, std::function<void()> work)
        : m_window(&window), m_delayMs(delayMs), m_work(std::move(work))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            m_window = nullptr;
            QTimer::singleShot(m_delayMs, this, [this] { runGuarded(m_work); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QObject> m_window;
    int m_delayMs = 0;
    std::function<void()> m_work;
};
