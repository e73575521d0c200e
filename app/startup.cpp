#include "startup.h"

#include "mywindow.h"
#include "need.h"
#include "platform/programdir.h"
#include "platform/session.h"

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

// A start-up that cannot open its database must not end silently: one line on stderr, a
// critical box where a display exists, and a non-zero exit. The file is left as it was.
int startupFailed(int argc, char** argv, const QString& reason)
{
    std::fprintf(stderr, "ondrel: %s\n", reason.toLocal8Bit().constData());
    if (platform::displayAvailable()) {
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

    platform::prepareQtEnvironment();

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
