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

    QTemporaryDir dir;
    FakeShell shell;
    std::unique_ptr<MyWindow> window;
};
