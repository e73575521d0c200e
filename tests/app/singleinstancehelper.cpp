// A start of the launcher without its window, for the single-instance tests: claims the data
// folder named by its argument the way the launcher does at start-up.
//
//   ondrel_singleinstance_helper FOLDER [--on-go] [--show | --toggle]
//
// With --show or --toggle a secondary start hands that request over instead of "raise". With
// --on-go it first prints "ready" and waits for a line on its standard input, so that a
// test can let several starts decide at the same moment.
// Prints its role ("primary", "secondary", "refused" or "unguarded") on a line of its own. A
// secondary start ends with 0, as the launcher does; a primary one then prints "raised TOKEN",
// "shown TOKEN" or "toggled TOKEN" (TOKEN "-" when the request carried none) for each later
// start, and runs until it is killed.
#include "app/singleinstance.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool onGo = false;
    SingleInstance::Request request = SingleInstance::Request::Raise;
    bool understood = args.size() >= 2;
    for (const QString& option : args.mid(2)) {
        if (option == QLatin1String("--on-go"))
            onGo = true;
        else if (option == QLatin1String("--show"))
            request = SingleInstance::Request::Show;
        else if (option == QLatin1String("--toggle"))
            request = SingleInstance::Request::Toggle;
        else
            understood = false;
    }
    if (!understood) {
        std::fprintf(stderr, "usage: ondrel_singleinstance_helper FOLDER [--on-go] "
                             "[--show | --toggle]\n");
        return 2;
    }
    if (onGo) {
        say(QStringLiteral("ready"));
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 2;
    }
    SingleInstance instance(args.at(1), request);
    switch (instance.role()) {
    case SingleInstance::Role::Secondary:
        say(QStringLiteral("secondary"));
        return 0;
    case SingleInstance::Role::Refused:
        say(QStringLiteral("refused ") + instance.problem());
        return 1;
    case SingleInstance::Role::Unguarded:
        say(QStringLiteral("unguarded ") + instance.problem());
        return 3;
    case SingleInstance::Role::Primary:
        break;
    }
    QObject::connect(&instance, &SingleInstance::requested, &app,
                     [](SingleInstance::Request asked, const QString& token) {
                         const char* said = asked == SingleInstance::Request::Show     ? "shown "
                                            : asked == SingleInstance::Request::Toggle ? "toggled "
                                                                                       : "raised ";
                         say(QLatin1String(said) + (token.isEmpty() ? QStringLiteral("-") : token));
                     });
    say(QStringLiteral("primary"));
    return app.exec();
}
