// The fake portal as a program, for the end-to-end tests under a Wayland compositor: serves on
// the session bus of its environment, prints "serving" once it owns the portal's name and
// "bound <trigger>" after each bind, and on a line "activate" from standard input presses the
// bound shortcut.
#include "fakeportal.h"
#include "stdincommands.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakePortal portal;
    if (!portal.serving()) {
        std::fprintf(stderr, "fakeportal: cannot own the portal's bus name\n");
        return 1;
    }
    QObject::connect(&portal, &FakePortal::bound, [](const QString& trigger) {
        std::printf("bound %s\n", qPrintable(trigger));
        std::fflush(stdout);
    });
    StdinCommands commands([&](const QByteArray& command) {
        if (command == "activate")
            portal.activate();
    });
    std::printf("serving\n");
    std::fflush(stdout);
    return app.exec();
}
