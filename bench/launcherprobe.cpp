// The launcher as a user starts it, plus the start-up benchmark's probe: the time from entering
// main to the main window's first painted frame goes to stderr ("ondrel-first-frame-ms N") and
// the program ends there. Only the benchmarks build it; the launcher itself has no such exit.
// Like the launcher, it reads line.db from its own folder, so run.py starts a copy of it beside
// every prepared database.
#include "app/startup.h"
#include "firstframeprobe.h"

#include <QWidget>

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    FirstFrameProbe probe(clock, "ondrel");
    return ondrelMain(argc, argv, [&probe](QWidget& window) { window.installEventFilter(&probe); });
}
