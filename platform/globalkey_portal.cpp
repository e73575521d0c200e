/*
 * Binds one global shortcut through the desktop portal over D-Bus, without blocking on any reply.
 * The constructor asks for the interface's version; take() then closes the old session and, once
 * the version is known to be there, starts a chain: createSession(), its Response, bind(), its
 * Response, settled(). Both calls go through request(), and onResponse() uses m_step to tell which
 * one was answered. At most one request is listened to at a time, the one at m_requestPath, while
 * m_session names the session whose activations become pressed().
 */
#include "globalkey_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

constexpr char Service[] = "org.freedesktop.portal.Desktop";
constexpr char DesktopPath[] = "/org/freedesktop/portal/desktop";
constexpr char Interface[] = "org.freedesktop.portal.GlobalShortcuts";
constexpr char RequestInterface[] = "org.freedesktop.portal.Request";
constexpr char SessionInterface[] = "org.freedesktop.portal.Session";
// The portal may show its user a dialog before it answers a request; the call itself only
// starts the request, and answers at once.
constexpr int CallTimeoutMs = 5000;

// One entry of BindShortcuts' list: an id and its properties (description, preferred_trigger).
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

// Writes the D-Bus structure (sa{sv}). The reading operator below must keep the same order of
// fields, as the portal sends the bound shortcuts back in this form.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// Lets a QVariant carry the structure, as bind() needs for its arguments. The macro specialises a
// Qt template and so must stand outside every namespace.
Q_DECLARE_METATYPE(PortalShortcut)

namespace platform {

namespace {

// A key's name in the xkb keysym names the portal's triggers use; empty for one not named here.
QString keyName(int key)
{
    // Qt's codes for letters are those of the ASCII capitals, while the keysym of a letter key is
    // the small one: Qt::Key_K (0x4b) gives "k".
    if ((key >= 'A' && key <= 'Z'))
        return QString(QChar(key - 'A' + 'a'));
    if (key >= '0' && key <= '9')
        return QString(QChar(key));
    // The function keys have consecutive codes, so Qt::Key_F1 + 11 gives "F12".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral("space");
    case Qt::Key_Escape:
        return QStringLiteral("Escape");
    case Qt::Key_Tab:
        return QStringLiteral("Tab");
    case Qt::Key_Backspace:
        return QStringLiteral("BackSpace");
    case Qt::Key_Return:
        return QStringLiteral("Return");
    // Qt calls the keypad's key Enter and the main one Return.
    case Qt::Key_Enter:
        return QStringLiteral("KP_Enter");
    case Qt::Key_Insert:
        return QStringLiteral("Insert");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Pause:
        return QStringLiteral("Pause");
    case Qt::Key_Print:
        return QStringLiteral("Print");
    case Qt::Key_Home:
        return QStringLiteral("Home");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_PageUp:
        return QStringLiteral("Page_Up");
    case Qt::Key_PageDown:
        return QStringLiteral("Page_Down");
    case Qt::Key_Comma:
        return QStringLiteral("comma");
    case Qt::Key_Period:
        return QStringLiteral("period");
    case Qt::Key_Slash:
        return QStringLiteral("slash");
    case Qt::Key_Semicolon:
        return QStringLiteral("semicolon");
    case Qt::Key_Minus:
        return QStringLiteral("minus");
    case Qt::Key_Equal:
        return QStringLiteral("equal");
    default:
        return {};
    }
}

} // namespace

PortalKey::PortalKey(const QDBusConnection& bus) : m_bus(bus)
{
    // Without a session bus there is no portal to ask (and a call would never be answered).
    if (!m_bus.isConnected()) {
        // From here on take() answers NotAvailable for any key and makes no call.
        m_version = Version::Absent;
        return;
    }
    // Qt D-Bus can marshal a custom type only after its registration, and the list is a type of
    // its own, so both are registered before bind() can send them.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // The message itself, not its typed arguments: a slot with QDBusObjectPath in it would
    // connect only once Qt D-Bus has registered its types, which nothing here has yet made it do.
    m_bus.connect(QString::fromLatin1(Service), QString::fromLatin1(DesktopPath),
                  QString::fromLatin1(Interface), QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));

    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(Service), QString::fromLatin1(DesktopPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(Interface) << QStringLiteral("version");
    // The watcher is a child of this object, so an answer that comes after its destruction reaches
    // nobody.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // No portal, or one without the interface: an error, never a version.
                versionAnswered(reply.isError() ? 0u : reply.value().variant().toUInt());
            });
}

PortalKey::~PortalKey()
{
    // The connection may be the process's shared session bus, which outlives this object, so the
    // portal would not notice by itself that the key is no longer wanted.
    closeSession();
}

// Spells the first combination for the portal: Ctrl+Shift+K becomes "CTRL+SHIFT+k". The result is
// empty for an empty key and for one keyName() does not know; bind() then suggests no trigger.
QString PortalKey::triggerOf(const QKeySequence& key)
{
    if (key.isEmpty())
        return {};
    const QKeyCombination combination = key[0];
    const QString name = keyName(int(combination.key()));
    if (name.isEmpty())
        return {};
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << name;
    return parts.join(QLatin1Char('+'));
}

// The old session goes first, whatever becomes of the new key. Closing it also stops listening to
// an unfinished request, so an earlier take() can no longer settle.
GlobalKey::Outcome PortalKey::take(const QKeySequence& key)
{
    closeSession();
    // Kept beyond this call, because versionAnswered() and bind() need the key later.
    m_wanted = key.isEmpty() ? QKeySequence() : QKeySequence(key[0]);
    m_boundName.clear();
    if (m_wanted.isEmpty())
        return Outcome::Off;
    switch (m_version) {
    case Version::Absent:
        return Outcome::NotAvailable;
    case Version::Unknown:
        // Bound once the portal said it has the interface.
        return Outcome::Pending;
    case Version::Present:
        break;
    }
    createSession();
    return Outcome::Pending;
}

// Continues a take() that came before the version was known. That call answered Pending, so each
// path with a wanted key must lead to settled(); with no key wanted there is nobody to answer.
void PortalKey::versionAnswered(uint version)
{
    m_version = version >= 1 ? Version::Present : Version::Absent;
    if (m_wanted.isEmpty())
        return;
    if (m_version == Version::Absent)
        settle(Outcome::NotAvailable);
    else
        createSession();
}

void PortalKey::createSession()
{
    // Two different tokens: this one fixes the path of the request and must be the one handed to
    // request(), the other names the session.
    const QString token = nextToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("session_handle_token"), nextToken());
    request(QStringLiteral("CreateSession"), {options}, token, Step::CreatingSession);
}

// Needs m_session, so it runs only after the answer to CreateSession has supplied it.
void PortalKey::bind()
{
    PortalShortcut shortcut;
    shortcut.id = QString::fromLatin1(ShortcutId);
    shortcut.properties.insert(QStringLiteral("description"), tr("显示或隐藏 Ondrel"));
    const QString trigger = triggerOf(m_wanted);
    if (!trigger.isEmpty())
        shortcut.properties.insert(QStringLiteral("preferred_trigger"), trigger);
    const QString token = nextToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    // The session is wrapped as an object path because D-Bus is strictly typed and a plain string
    // would not match the method's signature.
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)),
             QVariant::fromValue(QList<PortalShortcut>{shortcut}), QString(), options},
            token, Step::Binding);
}

void PortalKey::request(const QString& method, const QList<QVariant>& arguments,
                        const QString& token, Step step)
{
    // Listened to before the call, so that no answer comes before the listener.
    listen(requestPath(token), step);
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(Service),
                                                       QString::fromLatin1(DesktopPath),
                                                       QString::fromLatin1(Interface), method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    // The Response may overtake the reply to the call itself. onResponse() has then already
    // changed m_requestPath, and the comparison drops this late reply instead of disturbing the
    // next step.
    const QString expected = m_requestPath;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, expected](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (expected != m_requestPath)
                    return; // a later take replaced this request
                const QDBusPendingReply<QDBusObjectPath> reply = *call;
                if (reply.isError()) {
                    stopListening();
                    settle(Outcome::Refused);
                    return;
                }
                // A portal older than the handle tokens answers on a path of its own.
                const QString path = reply.value().path();
                if (path != m_requestPath) {
                    // Saved because stopListening() resets m_step, and the same step goes on under
                    // the new path.
                    const Step step = m_step;
                    stopListening();
                    listen(path, step);
                }
            });
}

// Handles the single answer of each request and moves the chain on. An answer on any path but the
// current one belongs to a replaced request and is ignored.
void PortalKey::onResponse(uint response, const QVariantMap& results, const QDBusMessage& message)
{
    if (message.path() != m_requestPath)
        return;
    // Copied before stopListening() sets it to None. Listening ends here since bind() starts a new
    // request with a path of its own.
    const Step step = m_step;
    stopListening();
    // 0 is success; 1 its user cancelled; 2 the desktop ended it otherwise.
    if (response != 0) {
        closeSession();
        settle(Outcome::Refused);
        return;
    }
    if (step == Step::CreatingSession) {
        // The interface's first version typed the handle as a string; later ones as a path.
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // Read as a path when the variant converts to one, else as a string; a missing handle
        // gives an empty string and is refused below.
        m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                         : handle.toString();
        if (m_session.isEmpty()) {
            settle(Outcome::Refused);
            return;
        }
        bind();
        return;
    }
    if (step != Step::Binding)
        return;
    QList<PortalShortcut> bound;
    const QVariant list = results.value(QStringLiteral("shortcuts"));
    // Nested structures arrive still marshalled, and the operator above unpacks them. Without a
    // list `bound` stays empty, which ends in Refused.
    if (list.canConvert<QDBusArgument>())
        list.value<QDBusArgument>() >> bound;
    for (const PortalShortcut& shortcut : std::as_const(bound)) {
        if (shortcut.id != QLatin1String(ShortcutId))
            continue;
        // May differ from the key asked for, as the desktop has the last word; it stays empty when
        // the desktop sends no description.
        m_boundName = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        settle(Outcome::Held);
        return;
    }
    // The request succeeded but our shortcut is not among those bound, so the session serves
    // nothing.
    closeSession();
    settle(Outcome::Refused);
}

void PortalKey::onActivated(const QDBusMessage& message)
{
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> arguments = message.arguments();
    // Checked before at(), which must not be called out of range. With no session, a late signal
    // for a closed one is ignored.
    if (arguments.size() < 2 || m_session.isEmpty())
        return;
    if (arguments.at(0).value<QDBusObjectPath>().path() == m_session &&
        arguments.at(1).toString() == QLatin1String(ShortcutId))
        Q_EMIT pressed();
}

void PortalKey::closeSession()
{
    // Comes before the test for a session, because a CreateSession still under way has a request
    // to drop but no session yet.
    stopListening();
    if (m_session.isEmpty())
        return;
    // Closing the session is how a bound shortcut is given up.
    m_bus.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(Service), m_session,
                                                   QString::fromLatin1(SessionInterface),
                                                   QStringLiteral("Close")));
    // Cleared at once, without waiting for the reply to Close: a second call does nothing, and
    // onActivated() stops matching.
    m_session.clear();
}

// Expects that nothing is being listened to: overwriting m_requestPath would lose the path that
// stopListening() needs to disconnect.
void PortalKey::listen(const QString& path, Step step)
{
    m_requestPath = path;
    m_step = step;
    m_bus.connect(QString::fromLatin1(Service), m_requestPath,
                  QString::fromLatin1(RequestInterface), QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
}

void PortalKey::stopListening()
{
    if (m_requestPath.isEmpty())
        return;
    // The arguments must be the same as in listen(), or the connection is not found and stays.
    m_bus.disconnect(QString::fromLatin1(Service), m_requestPath,
                     QString::fromLatin1(RequestInterface), QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    m_requestPath.clear();
    m_step = Step::None;
}

// Foretells where the portal will put the request, so that it can be listened to before it exists:
// ":1.42" with "ondrel3" ends in "/request/1_42/ondrel3".
QString PortalKey::requestPath(const QString& token) const
{
    // The portal's rule: the caller's unique name without its ':' and with '_' for '.'.
    QString sender = m_bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// The counter only grows, so no two requests of this object share a path, which the checks for
// outdated answers rely on.
QString PortalKey::nextToken()
{
    return QStringLiteral("ondrel%1").arg(++m_tokens);
}

// A slot may call take() from inside this signal and start a new chain, so callers set their state
// before it and touch nothing after it.
void PortalKey::settle(Outcome outcome)
{
    Q_EMIT settled(outcome);
}

} // namespace platform
