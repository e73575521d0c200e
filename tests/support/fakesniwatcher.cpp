// A StatusNotifierWatcher of the test's own, the tray of KDE and of most Wayland panels, on the
// session bus of its environment: it says a host is there, takes the registration of a tray
// icon and prints "registered <service>", and on a line from standard input acts as a panel
// would: "activate" clicks the icon (its Activate method), "menu" prints each label of the
// icon's menu ("label <text>", then "end"). It prints "serving" once it owns the watcher's name.
#include "stdincommands.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <cstdio>

namespace {

constexpr char Service[] = "org.kde.StatusNotifierWatcher";
constexpr char Path[] = "/StatusNotifierWatcher";

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Watcher final : public QDBusVirtualObject
{
public:
    QString item; // the service of the icon registered last

    QString introspect(const QString&) const override
    {
        // Qt's tray reads the host's presence through an interface it introspects first.
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" "
            "direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" "
            "direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            const QString property = message.arguments().value(1).toString();
            QVariant value;
            if (property == QLatin1String("IsStatusNotifierHostRegistered"))
                value = true;
            else if (property == QLatin1String("ProtocolVersion"))
                value = 0;
            else if (property == QLatin1String("RegisteredStatusNotifierItems"))
                value = item.isEmpty() ? QStringList() : QStringList{item};
            if (member == QLatin1String("Get") && value.isValid()) {
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
                return true;
            }
            if (member == QLatin1String("GetAll")) {
                QVariantMap all{{QStringLiteral("IsStatusNotifierHostRegistered"), true},
                                {QStringLiteral("ProtocolVersion"), 0}};
                connection.send(message.createReply(all));
                return true;
            }
            return false;
        }
        if (member == QLatin1String("RegisterStatusNotifierItem")) {
            // A service name, or an object path on the caller's own connection.
            const QString named = message.arguments().value(0).toString();
            item = named.startsWith(QLatin1Char('/')) ? message.service() : named;
            connection.send(message.createReply());
            say(QStringLiteral("registered ") + item);
            return true;
        }
        if (member == QLatin1String("RegisterStatusNotifierHost")) {
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
};

// Prints the labels of a dbusmenu layout, (ia{sv}av), depth first.
void printLabels(const QDBusArgument& layout)
{
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    const QString label = properties.value(QStringLiteral("label")).toString();
    if (!label.isEmpty())
        say(QStringLiteral("label ") + label);
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        printLabels(child.variant().value<QDBusArgument>());
    }
    layout.endArray();
    layout.endStructure();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    if (!bus.registerVirtualObject(QString::fromLatin1(Path), &watcher) ||
        !bus.registerService(QString::fromLatin1(Service))) {
        std::fprintf(stderr, "fakesniwatcher: cannot own the watcher's bus name\n");
        return 1;
    }
    StdinCommands commands([&](const QByteArray& command) {
        if (command == "activate") {
            QDBusMessage click = QDBusMessage::createMethodCall(
                watcher.item, QStringLiteral("/StatusNotifierItem"),
                QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
            click << 0 << 0;
            bus.call(click);
        } else if (command == "menu") {
            QDBusMessage menuPath = QDBusMessage::createMethodCall(
                watcher.item, QStringLiteral("/StatusNotifierItem"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            menuPath << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
            const QDBusMessage pathReply = bus.call(menuPath);
            const QString path = pathReply.arguments()
                                     .value(0)
                                     .value<QDBusVariant>()
                                     .variant()
                                     .value<QDBusObjectPath>()
                                     .path();
            QDBusMessage layout = QDBusMessage::createMethodCall(
                watcher.item, path, QStringLiteral("com.canonical.dbusmenu"),
                QStringLiteral("GetLayout"));
            layout << 0 << -1 << QStringList();
            const QDBusMessage reply = bus.call(layout);
            if (reply.arguments().size() >= 2)
                printLabels(reply.arguments().at(1).value<QDBusArgument>());
            say(QStringLiteral("end"));
        }
    });
    say(QStringLiteral("serving"));
    return app.exec();
}
