#pragma once

#include "app/mywindow.h"
#include "app/need.h"
#include "app/startup.h"
#include "dialogs/fabout.h"
#include "dialogs/fmodif.h"
#include "dialogs/fset.h"
#include "dialogs/fsupport.h"
#include "dialogs/messagebox.h"
#include "fakeshell.h"
#include "storage/mysqlite.h"
#include "testfiles.h"
#include "widgets/line.h"
#include "widgets/line_next.h"
#include "widgets/myqlabel.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A fresh program directory with its own line.db, a recording shell, answered message boxes,
// and (after start()) the main window registered as need::myshow. One per test case.
class WindowFixture
{
public:
    WindowFixture()
    {
        registerBuiltInImages();
        messagebox::setAnswerAutomatically(true);
        need::setup(dir.path());
    }
    ~WindowFixture()
    {
        window.reset();
        need::teardown();
        messagebox::setAnswerAutomatically(false);
    }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    MyWindow* start()
    {
        window = std::make_unique<MyWindow>();
        need::myshow = window.get();
        return window.get();
    }
    // Starts and shows the main window; null when it is never exposed. Layouts are only laid
    // out (and hit areas only valid) once a window has been shown.
    MyWindow* startShown()
    {
        MyWindow* w = start();
        w->show();
        return QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }
    // Closes the window and the database, then opens both again on the same directory.
    MyWindow* restart()
    {
        window.reset();
        need::teardown();
        need::setup(dir.path());
        return start();
    }

    MySqlite& db() { return *need::mysqlite; }
    QString path(const QString& name) const { return dir.filePath(name); }

    // A new file or folder to drop, under in/, apart from line.db and the icon cache. Returns
    // its path.
    QString pathOfNewFile(const QString& name) const
    {
        createFolder(path(QStringLiteral("in")));
        const QString file = path(QStringLiteral("in/") + name);
        writeFile(file, "launcher test file\n");
        return file;
    }
    QString pathOfNewFolder(const QString& name) const
    {
        const QString folder = path(QStringLiteral("in/") + name);
        createFolder(folder);
        return folder;
    }

    QTemporaryDir dir;
    FakeShell shell;
    std::unique_ptr<MyWindow> window;
};
