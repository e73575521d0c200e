// The launcher as a user starts it, plus the start-up benchmark's probe: the time from entering
// main to the main window's first painted frame goes to stderr ("ondrel-first-frame-ms N") and
// the program ends there. Only the benchmarks build it; the launcher itself has no such exit.
// Like the launcher, it reads line.db from its own folder, so run.py starts a copy of it beside
// every prepared database.
#include "app/startup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class FirstFrameProbe : public QObject
{
public:
    explicit FirstFrameProbe(const QElapsedTimer& clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Queued so the paint in progress completes before the report.
            QTimer::singleShot(0, qApp, [this] {
                std::fprintf(stderr, "ondrel-first-frame-ms %.3f\n",
                             double(m_clock.nsecsElapsed()) / 1e6);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
    bool m_done = false;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    FirstFrameProbe probe(clock);
    return ondrelMain(argc, argv, [&probe](QWidget& window) { window.installEventFilter(&probe); });
}
