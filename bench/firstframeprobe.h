#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <functional>

// The start-up benchmark's probe, shared by the launcher's bench build and the bare-window
// floor so that both measure alike: at the first paint of the window it watches, it reports
// "<label>-first-frame-ms N" (the time since `clock` started) on stderr and ends the program.
class FirstFrameProbe : public QObject
{
public:
    FirstFrameProbe(const QElapsedTimer& clock, const char* label,
                    std::function<void()> alsoReport = {})
        : m_clock(clock), m_label(label), m_alsoReport(std::move(alsoReport))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Queued so the paint in progress completes, and counts, before the report.
            QTimer::singleShot(0, qApp, [this] {
                std::fprintf(stderr, "%s-first-frame-ms %.3f\n", m_label,
                             double(m_clock.nsecsElapsed()) / 1e6);
                if (m_alsoReport)
                    m_alsoReport();
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
    const char* m_label;
    std::function<void()> m_alsoReport;
    bool m_done = false;
};
