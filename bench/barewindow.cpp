// The floor for start-up: an empty main window of the launcher's size, shown, painted once and
// ended. Reports the time from entering main to its first painted frame the way the launcher
// does, so the two lines compare directly.
#include "firstframeprobe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(300, 500);
    FirstFrameProbe probe(clock, "bare",
                          [] { std::fprintf(stderr, "bench-qt-version %s\n", qVersion()); });
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
