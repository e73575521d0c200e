// The floors for start-up: a main window of the launcher's size, shown, painted once and ended.
// Reports the time from entering main to its first painted frame the way the launcher does, so
// the lines compare directly.
//
//   bench_bare_window          an empty window (B): loading Qt and one frame
//   bench_bare_window --text   one label with the launcher's four seed header titles (B-text):
//                              B plus what any window with Chinese text pays for its first
//                              frame, loading a font and its CJK fallbacks and shaping the text
//   bench_bare_window --look   B-text in the launcher's look (B-look): frameless, translucent,
//                              97 % opaque, the label on a central widget that paints the main
//                              form's gradient
#include "firstframeprobe.h"
#include "launcherlook.h"
#include "seedtitles.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace {

QLabel* seedTitles()
{
    // One title a line, from the top, as the headers are stacked.
    auto* titles = new QLabel(bench::seedHeaderTitles().join(QLatin1Char('\n')));
    titles->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return titles;
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool withLook = arguments.contains(QStringLiteral("--look"));
    const bool withText = withLook || arguments.contains(QStringLiteral("--text"));
    QMainWindow window;
    window.resize(300, 500);
    if (withLook)
        bench::wearLauncherLook(window, seedTitles());
    else if (withText)
        window.setCentralWidget(seedTitles());
    const char* label = withLook ? "bare-look" : withText ? "bare-text" : "bare";
    FirstFrameProbe probe(clock, label,
                          [] { std::fprintf(stderr, "bench-qt-version %s\n", qVersion()); });
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
