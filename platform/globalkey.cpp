#include "globalkey.h"

#ifdef ONDREL_PORTAL_KEY
#include "globalkey_portal.h"

#include <QGuiApplication>
#endif

namespace platform {

namespace {

class UnavailableKey final : public GlobalKey
{
public:
    bool supported() const override { return false; }
    Outcome take(const QKeySequence& key) override
    {
        // Giving up a key still succeeds here, so an empty key is Off and not a failure to
        // describe.
        return key.isEmpty() ? Outcome::Off : Outcome::NotAvailable;
    }
};

} // namespace

std::unique_ptr<GlobalKey> GlobalKey::unavailable()
{
    return std::make_unique<UnavailableKey>();
}

std::unique_ptr<GlobalKey> GlobalKey::onDesktopWithoutGrabs()
{
#ifdef ONDREL_PORTAL_KEY
    // A prefix test, so that variants such as "wayland-egl" count too.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<PortalKey>(QDBusConnection::sessionBus());
#endif
    return unavailable();
}

bool GlobalKey::fitsAsGlobalKey(const QKeySequence& key)
{
    if (key.isEmpty())
        return false;
    // Only the first combination counts: "Ctrl+K, Ctrl+C" is judged as Ctrl+K.
    const QKeyCombination combination = key[0];
    const int code = int(combination.key());
    if ((code >= Qt::Key_F1 && code <= Qt::Key_F35) || code == Qt::Key_Pause ||
        code == Qt::Key_Print)
        return true;
    // Shift is left out of the mask on purpose: Shift+A gives false, Ctrl+Shift+A true.
    return bool(combination.keyboardModifiers() &
                (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

QString GlobalKey::describe(Outcome outcome, const QKeySequence& key)
{
    const QString name = key.toString(QKeySequence::PortableText);
    switch (outcome) {
    case Outcome::Held:
    case Outcome::Off:
    case Outcome::Pending:
        break;
    case Outcome::Refused:
        return QStringLiteral("the desktop did not bind the global key %1").arg(name);
    case Outcome::TakenByAnother:
        return QStringLiteral("the global key %1 is already taken by another program").arg(name);
    case Outcome::NotAKey:
        return QStringLiteral("the global key %1 cannot be used: it needs Ctrl, Alt or the "
                              "Windows key, or is not on this keyboard")
            .arg(name);
    case Outcome::NotAvailable:
        return QStringLiteral("this desktop lets no program take a global key (%1); bind "
                              "\"ondrel --toggle\" in its own shortcut settings")
            .arg(name);
    }
    return {};
}

} // namespace platform
