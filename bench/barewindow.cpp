// The floor for start-up: an empty main window of the launcher's size, shown, painted once and
// ended. Reports the time from entering main to its first painted frame the way the launcher
// does, so the two lines compare directly.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

namespace {

class FirstFrame : public QObject
{
public:
    explicit FirstFrame(const QElapsedTimer& clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Queued, as in the launcher, so the paint in progress is part of the figure.
            QTimer::singleShot(0, qApp, [this] {
                std::fprintf(stderr, "bare-first-frame-ms %.3f\n",
                             double(m_clock.nsecsElapsed()) / 1e6);
                std::fprintf(stderr, "bench-qt-version %s\n", qVersion());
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
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(300, 500);
    FirstFrame probe(clock);
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
