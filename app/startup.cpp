#include "startup.h"

#include "mywindow.h"
#include "need.h"
#include "platform/programdir.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>

void registerBuiltInImages()
{
    Q_INIT_RESOURCE(images);
}

namespace {

bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
#else
    return true;
#endif
}

// A start-up that cannot open its database must not end silently: one line on stderr, a
// critical box where a display exists, and a non-zero exit. The file is left as it was.
int startupFailed(int argc, char** argv, const QString& reason)
{
    std::fprintf(stderr, "ondrel: %s\n", reason.toLocal8Bit().constData());
    if (displayAvailable()) {
        std::unique_ptr<QApplication> owned;
        if (!QApplication::instance())
            owned = std::make_unique<QApplication>(argc, argv);
        QMessageBox::critical(nullptr, QStringLiteral("Ondrel"),
                              QStringLiteral("无法打开数据库，程序无法启动。\n%1").arg(reason));
    }
    return 1;
}

} // namespace

int ondrelMain(int argc, char** argv, const std::function<void(QWidget&)>& beforeShow)
{
    registerBuiltInImages();

    try {
        need::setup(platform::programDirectory());
    } catch (const std::exception& e) {
        return startupFailed(argc, argv, QString::fromUtf8(e.what()));
    }

#ifdef Q_OS_WIN
    // Qt looks for its platform plug-in in the program's folder.
    qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", ".\\");
#endif

    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    std::unique_ptr<MyWindow> window;
    try {
        window = std::make_unique<MyWindow>();
    } catch (const std::exception& e) {
        return startupFailed(argc, argv, QString::fromUtf8(e.what()));
    }
    need::myshow = window.get();
    if (beforeShow)
        beforeShow(*window);
    window->show();
    const int code = app.exec();
    need::myshow = nullptr;
    return code;
}
