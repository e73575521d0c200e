// Draws the documentation screenshots: the main window with a few items and each dialog,
// rendered offscreen from a throw-away program directory. Usage: ondrel_screenshots OUTDIR
#include "app/language.h"
#include "app/mywindow.h"
#include "app/need.h"
#include "app/startup.h"
#include "dialogs/fabout.h"
#include "dialogs/fmodif.h"
#include "dialogs/fset.h"
#include "dialogs/fsupport.h"
#include "storage/mysqlite.h"
#include "widgets/line.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Translucent windows are grabbed onto the desktop colour they would be seen against.
bool save(QWidget* w, const QString& file)
{
    const QPixmap shot = w->grab();
    QImage out(shot.size(), QImage::Format_RGB32);
    // At a scale factor above 1 the grab is in device pixels, and so is the file.
    out.setDevicePixelRatio(shot.devicePixelRatio());
    out.fill(QColor(0x30, 0x3a, 0x44));
    QPainter(&out).drawPixmap(0, 0, shot);
    return out.save(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ondrel_screenshots OUTDIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    registerBuiltInImages();
    // Resolved first: opening the database makes the program directory the working directory.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QTemporaryDir dir;
    need::setup(dir.path());
    const QString folder = QStringLiteral(":/skn/images/文件夹.png");
    const QString web = QStringLiteral(":/skn/images/ie_1.png");
    const struct
    {
        const char* name;
        const QString& icon;
        int type;
    } items[] = {{"文档", folder, 2}, {"下载", folder, 2}, {"图片", folder, 2},
                 {"Qt 文档", web, 3}, {"SQLite", web, 3},  {"项目资料汇总", folder, 2}};
    for (const auto& item : items)
        need::mysqlite->InsertTableLineNext(QString::fromUtf8(item.name), 4, item.icon, item.type,
                                            QStringLiteral("/tmp"));

    QApplication app(argc, argv);
    MyWindow window;
    need::myshow = &window;
    window.show();
    need::arr_line.value(3)->pushButton_down->click();
    app.processEvents();
    bool ok = save(&window, out + QStringLiteral("/main-window-items.png"));

    window.show_child(1, QStringLiteral("新增栏目->栏目名称？"), QStringLiteral("输入栏目名称"));
    app.processEvents();
    ok = save(window.child_window, out + QStringLiteral("/name-entry.png")) && ok;
    window.child_window->close();
    window.setcheck();
    app.processEvents();
    ok = save(window.fset, out + QStringLiteral("/settings.png")) && ok;
    window.fset->close();
    window.fabout->show();
    app.processEvents();
    ok = save(window.fabout, out + QStringLiteral("/about.png")) && ok;
    window.fabout->close();
    window.fsupport->show();
    app.processEvents();
    ok = save(window.fsupport, out + QStringLiteral("/support.png")) && ok;
    window.fsupport->close();
    window.hide();
    need::myshow = nullptr;

    // The same window in English, the settings open over it.
    language::install(language::Ui::English);
    {
        MyWindow english;
        need::myshow = &english;
        english.show();
        need::arr_line.value(3)->pushButton_down->click();
        app.processEvents();
        ok = save(&english, out + QStringLiteral("/english.png")) && ok;
        need::myshow = nullptr;
    }
    return ok ? 0 : 1;
}
