#include "startup.h"

#include "afterfirstframe.h"
#include "backupcommands.h"
#include "core/ondrelerror.h"
#include "core/runguarded.h"
#include "dailybackup.h"
#include "globalkeychoice.h"
#include "language.h"
#include "mywindow.h"
#include "need.h"
#include "platform/autostart.h"
#include "platform/datadir.h"
#include "platform/programdir.h"
#include "platform/quitsignals.h"
#include "platform/session.h"
#include "platform/shell.h"
#include "singleinstance.h"
#include "storage/mysqlite.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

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
        QMessageBox::critical(
            nullptr, QStringLiteral("Ondrel"),
            QCoreApplication::translate("startup", "无法打开数据库，程序无法启动。\n%1")
                .arg(reason));
    }
    return 1;
}

const char* const Usage =
    "Usage: ondrel [--show | --toggle | --help | --version | --backups | --restore FILE]\n"
    "\n"
    "A launcher panel: shortcuts to programs, files, folders and web addresses,\n"
    "added by dragging them onto the window.\n"
    "\n"
    "  --show          bring the running launcher to the front, its search box\n"
    "                  focused (start it when none runs)\n"
    "  --toggle        the same, but hide it when it is the active window: the\n"
    "                  command to bind to a key in the desktop's shortcut settings\n"
    "  --help          show this text and end\n"
    "  --version       show the version and where the data lives, and end\n"
    "  --backups       list the copies of line.db in the data folder's backups/,\n"
    "                  newest first, with their dates and item counts, and end\n"
    "  --restore FILE  put a copy back as line.db (FILE: a path, or a name that\n"
    "                  --backups lists), keeping the line.db it replaces in\n"
    "                  backups/; only while no launcher runs on the data folder\n"
    "  --autostart     started at login: the window stays in the tray when\n"
    "                  minimising to the tray is chosen and a tray exists\n"
    "\n"
    "Other arguments are ignored. One launcher runs per data folder: a second start\n"
    "brings the running window to the front. Ctrl+Alt+Space, pressed in any window,\n"
    "does what --toggle does (the main menu's 全局快捷键… changes or turns it off).\n"
    "Once a day the running launcher copies\n"
    "line.db into backups/ and keeps the last 7 copies; pictures are not copied.\n";

// --help, --version, --backups and --restore FILE answer and end the program; anything else on
// the command line is ignored, as it always was.
std::optional<int> answerOptions(int argc, char** argv, const platform::DataLocation& data)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("Ondrel %s\ndata: %s\n", ONDREL_VERSION,
                        platform::describe(data).toLocal8Bit().constData());
            return 0;
        }
        if (argument == "--backups")
            return listBackups(data.folder);
        if (argument == "--restore") {
            if (i + 1 == argc) {
                std::fputs("ondrel: --restore needs a FILE: a path, or a name that --backups "
                           "lists\n",
                           stderr);
                return 2;
            }
            return restoreBackup(argc, argv, data.folder, QString::fromLocal8Bit(argv[i + 1]));
        }
    }
    return std::nullopt;
}

// What a later start hands the running launcher: --toggle or --show, else a plain raise.
SingleInstance::Request requestOf(int argc, char** argv)
{
    SingleInstance::Request request = SingleInstance::Request::Raise;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--toggle")
            request = SingleInstance::Request::Toggle;
        else if (argument == "--show")
            request = SingleInstance::Request::Show;
    }
    return request;
}

} // namespace

int ondrelMain(int argc, char** argv, const std::function<void(QWidget&)>& beforeShow)
{
    registerBuiltInImages();

    const platform::DataLocation data = platform::dataLocation(platform::programDirectory());
    const QString& dataFolder = data.folder;
    // The answers to options need no display.
    if (const std::optional<int> code = answerOptions(argc, argv, data))
        return *code;

    // Without a display Qt aborts in the application object's constructor with a message about
    // plug-ins; say instead what is missing, before anything is opened or written.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString noDisplay = platform::missingDisplay(
        platform::SessionEnvironment::current(arguments), QStringLiteral("ondrel"));
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "ondrel: %s\n", noDisplay.toLocal8Bit().constData());
        return 1;
    }
    try {
        // The user's own data folder may not exist yet; a folder beside the program does.
        if (!QDir().mkpath(dataFolder))
            throw OndrelError(QStringLiteral("cannot create the data folder %1")
                                  .arg(QDir::toNativeSeparators(dataFolder)));
        need::setup(dataFolder);
        if (need::mysqlite->readOnly())
            std::fprintf(
                stderr, "ondrel: %s can only be read: every change is refused\n",
                QDir::toNativeSeparators(QDir(dataFolder).filePath(QStringLiteral("line.db")))
                    .toLocal8Bit()
                    .constData());
    } catch (const std::exception& e) {
        return startupFailed(argc, argv, QString::fromUtf8(e.what()));
    }

    platform::prepareQtEnvironment(platform::programDirectory());

    QApplication app(argc, argv);
    // The application ID: the desktop entry's name, which Wayland compositors and desktop
    // portals match the running window to.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ondrel.Ondrel"));
    // Stored picture paths ("./skn/images/...") are relative to the data folder.
    QDir::setCurrent(dataFolder);

    // Asked to end by the system (logout, kill, Ctrl+C), end as the close button ends it: the
    // socket goes with the launcher, and the exit code says nothing went wrong. Asked before
    // the window exists, it still ends as soon as the event loop runs.
    platform::onQuitSignal(&app, [] {
        if (need::myshow)
            need::myshow->close();
        else
            QCoreApplication::exit(0);
    });

    // Before the window exists: a second start on the same line.db only hands its request to
    // the first. Started with --show or --toggle and no launcher running, this one simply
    // starts, shown.
    SingleInstance instance(dataFolder, requestOf(argc, argv));
    const QByteArray folderName = QDir::toNativeSeparators(dataFolder).toLocal8Bit();
    const QByteArray problem = instance.problem().toLocal8Bit();
    switch (instance.role()) {
    case SingleInstance::Role::Primary:
    case SingleInstance::Role::Secondary:
        if (!problem.isEmpty())
            std::fprintf(stderr, "ondrel: %s\n", problem.constData());
        if (instance.role() == SingleInstance::Role::Secondary)
            return 0;
        break;
    case SingleInstance::Role::Refused:
        std::fprintf(stderr, "ondrel: another Ondrel is using %s and does not answer: %s\n",
                     folderName.constData(), problem.constData());
        return 1;
    case SingleInstance::Role::Unguarded:
        std::fprintf(stderr,
                     "ondrel: cannot watch %s for other starts (%s); a second start there "
                     "opens a second window\n",
                     folderName.constData(), problem.constData());
        break;
    }

    // Before any window: each is built in the language in force.
    language::install(
        language::resolve(language::stored(*need::mysqlite), QLocale::system().uiLanguages()));

    std::unique_ptr<MyWindow> window;
    try {
        window = std::make_unique<MyWindow>();
    } catch (const std::exception& e) {
        return startupFailed(argc, argv, QString::fromUtf8(e.what()));
    }
    need::myshow = window.get();
    QObject::connect(&instance, &SingleInstance::requested, window.get(),
                     [w = window.get()](SingleInstance::Request request, const QString& token) {
                         if (request == SingleInstance::Request::Toggle)
                             w->toggleLauncher(token);
                         else
                             w->showLauncher(token);
                     });
    GlobalKeyChoice globalKey(platform::GlobalKey::forThisPlatform(), *need::mysqlite,
                              need::options);
    runGuarded([&] {
        const QString lost = globalKey.start();
        if (!lost.isEmpty())
            std::fprintf(stderr, "ondrel: %s\n", lost.toLocal8Bit().constData());
    });
    // The desktop portal answers after the start.
    QObject::connect(&globalKey, &GlobalKeyChoice::settled, &globalKey,
                     [&globalKey](GlobalKeyChoice::Outcome outcome) {
                         const QString lost =
                             platform::GlobalKey::describe(outcome, globalKey.key());
                         if (!lost.isEmpty())
                             std::fprintf(stderr, "ondrel: %s\n", lost.toLocal8Bit().constData());
                     });
    window->setGlobalKey(&globalKey);
    // Begins after the first frame: nothing of it before the window is shown.
    DailyBackup dailyBackup(dataFolder, need::mysqlite->readOnly());
    dailyBackup.startAfterFirstFrame(*window);
    // The first drop's icon theme, set up while the window is idle after its first frame.
    AfterFirstFrame iconsReady(*window, 1000, [] { platform::shell().prepareForIcons(); });
    if (beforeShow)
        beforeShow(*window);
    // A start at login may stay in the tray, where a click brings the window; a desktop
    // without a tray yet (its panel starts later) gets the window.
    const bool autostarted = arguments.contains(QLatin1String(platform::AutostartArgument));
    if (!(autostarted && window->startsInTray()))
        window->show();
    const int code = app.exec();
    need::myshow = nullptr;
    return code;
}
