/*
 * Plays the desktop portal's global shortcuts interface on the session bus, with answers the test
 * chooses. The constructor claims an object tree and the service name, and calls on that tree then
 * arrive in handleMessage. A request is answered in two steps: an immediate reply with a request
 * path, then a Response signal on that path from the event loop. `m_version` and `answer` steer
 * the behaviour, and the public lists record what the client did. activate sends the signal of a
 * key press for a session made earlier.
 */
#include "fakeportal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QTimer>

namespace {

constexpr char Service[] = "org.freedesktop.portal.Desktop";
constexpr char DesktopPath[] = "/org/freedesktop/portal/desktop";
constexpr char Interface[] = "org.freedesktop.portal.GlobalShortcuts";

// One shortcut as it travels on the bus, a structure of an id and a property map. The same type
// reads the client's request and writes the granted list.
struct FakeBoundShortcut
{
    QString id;
    QVariantMap properties;
};

// The field order is the wire format, so it has to match the reading operator below.
QDBusArgument& operator<<(QDBusArgument& argument, const FakeBoundShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, FakeBoundShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// Has to stand at global scope, and ahead of the constructor that registers the type.
Q_DECLARE_METATYPE(FakeBoundShortcut)

FakePortal::FakePortal(uint version, QObject* parent)
    : QDBusVirtualObject(parent), m_bus(QDBusConnection::connectToBus(
                                      QDBusConnection::SessionBus, QStringLiteral("fakeportal"))),
      m_version(version)
{
    // Both the element and the list need registering, or Qt D-Bus can neither read the list from a
    // call nor put it in a signal.
    qDBusRegisterMetaType<FakeBoundShortcut>();
    qDBusRegisterMetaType<QList<FakeBoundShortcut>>();
    // SubPath brings in calls on paths below this one, which is how Close on a session's own path
    // arrives. The object is registered before the name, so a client that sees the name appear
    // finds something answering there.
    m_serving = m_bus.registerVirtualObject(QString::fromLatin1(DesktopPath), this,
                                            QDBusConnection::SubPath) &&
                m_bus.registerService(QString::fromLatin1(Service));
}

FakePortal::~FakePortal()
{
    m_bus.unregisterService(QString::fromLatin1(Service));
    m_bus.unregisterObject(QString::fromLatin1(DesktopPath), QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(QStringLiteral("fakeportal"));
}

QString FakePortal::introspect(const QString&) const
{
    return {};
}

// Turns the caller's unique bus name into a path element: ":1.42" becomes "1_42". A client can
// work out the same path beforehand and listen on it before it calls, so the two results must
// agree.
QString FakePortal::senderPart(const QDBusMessage& message) const
{
    QString sender = message.service();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

// The lambda holds copies because the caller's values are gone when it runs, and with `this` as
// context it is dropped if the object is destroyed first. Response 0 means success, 1 that the
// user cancelled.
void FakePortal::respond(const QString& requestPath, uint response, const QVariantMap& results)
{
    // After the call's reply, as the portal does.
    QTimer::singleShot(0, this, [this, requestPath, response, results] {
        QDBusMessage signal = QDBusMessage::createSignal(
            requestPath, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        signal << response << results;
        m_bus.send(signal);
    });
}

// True means the call was answered here, false that it was not handled.
bool FakePortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
        member == QLatin1String("Get")) {
        // Version 0 plays a desktop without this interface: reading the property fails here, and
        // its methods are turned away further down. The property's name is not looked at, so any
        // Get on the interface yields the version.
        if (m_version == 0 || arguments.value(0).toString() != QLatin1String(Interface))
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                         QStringLiteral("No such interface")));
        else
            connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(QVariant(m_version)))));
        return true;
    }
    if (message.interface() == QLatin1String("org.freedesktop.portal.Session") &&
        member == QLatin1String("Close")) {
        sessionsClosed << message.path();
        connection.send(message.createReply());
        return true;
    }
    if (message.interface() != QLatin1String(Interface) || m_version == 0)
        return false;

    // The options map is the last argument of both methods handled below, though they take
    // different numbers of arguments.
    const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(arguments.size() - 1));
    // Sender ":1.42" with the token "t1" gives ".../request/1_42/t1".
    const QString requestPath =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(senderPart(message), options.value(QStringLiteral("handle_token")).toString());
    // Comes before anything is recorded, so a failed call leaves the lists of sessions and
    // triggers unchanged.
    if (answer == Answer::FailTheCall) {
        connection.send(message.createErrorReply(
            QStringLiteral("org.freedesktop.portal.Error.Failed"), QStringLiteral("refused")));
        return true;
    }
    if (member == QLatin1String("CreateSession")) {
        const QString session =
            QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                .arg(senderPart(message),
                     options.value(QStringLiteral("session_handle_token")).toString());
        sessionsMade << session;
        // The reply names only the request; the session's handle follows in the Response.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(requestPath))));
        // The interface's first version gives the handle as a string.
        respond(requestPath, 0, {{QStringLiteral("session_handle"), session}});
        return true;
    }
    if (member == QLatin1String("BindShortcuts")) {
        // Argument 0, the session, is not checked against the sessions made.
        const auto asked = qdbus_cast<QList<FakeBoundShortcut>>(arguments.value(1));
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(requestPath))));
        QList<FakeBoundShortcut> granted;
        for (const FakeBoundShortcut& shortcut : asked) {
            triggersAsked
                << shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
            FakeBoundShortcut made{shortcut.id, {}};
            made.properties.insert(QStringLiteral("description"),
                                   shortcut.properties.value(QStringLiteral("description")));
            // The client learns the key from this text, which the test sets; the trigger it
            // preferred is recorded but not sent back.
            made.properties.insert(QStringLiteral("trigger_description"), boundName);
            granted << made;
        }
        switch (answer) {
        case Answer::Bind:
            respond(requestPath, 0, {{QStringLiteral("shortcuts"), QVariant::fromValue(granted)}});
            break;
        case Answer::Decline:
            respond(requestPath, 1, {});
            break;
        case Answer::BindNothing:
            // Success with an empty list, unlike Decline: the client has to look at the list to
            // see that it got no key.
            respond(
                requestPath, 0,
                {{QStringLiteral("shortcuts"), QVariant::fromValue(QList<FakeBoundShortcut>{})}});
            break;
        // Already answered above; the case only completes the switch.
        case Answer::FailTheCall:
            break;
        }
        const QString trigger = triggersAsked.isEmpty() ? QString() : triggersAsked.last();
        // Queued after the Response, with the trigger copied now so that later requests cannot
        // change it.
        QTimer::singleShot(0, this, [this, trigger] { Q_EMIT bound(trigger); });
        return true;
    }
    return false;
}

void FakePortal::activate(const QString& id, const QString& session)
{
    // Without a session given, the newest one is used; naming one lets a test send the signal for
    // an older session.
    const QString path = session.isEmpty() ? sessionsMade.value(sessionsMade.size() - 1) : session;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(DesktopPath), QString::fromLatin1(Interface),
                                   QStringLiteral("Activated"));
    // The order and types are the signal's signature: session path, shortcut id, unsigned 64-bit
    // time in milliseconds, options.
    signal << QVariant::fromValue(QDBusObjectPath(path)) << id
           << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
    m_bus.send(signal);
}
