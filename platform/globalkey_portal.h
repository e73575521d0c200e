#pragma once

#include "globalkey.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

// The global key under Wayland, where no program may grab a key itself: the desktop portal's
// global shortcuts (org.freedesktop.portal.GlobalShortcuts). The desktop binds the key, may
// ask its user first and may bind another one; the answers come later, as signals, so a take
// answers Pending and settles afterwards.

namespace platform {

class PortalKey final : public GlobalKey
{
    Q_OBJECT

public:
    // `bus` is the session bus; tests give a private one. Asks at once whether the portal
    // has the interface: its bus name may be there with no backend behind it, so only a
    // `version` of 1 or more counts.
    explicit PortalKey(const QDBusConnection& bus);
    ~PortalKey() override;

    bool supported() const override { return m_version != Version::Absent; }
    Outcome take(const QKeySequence& key) override;
    QString boundKeyName() const override { return m_boundName; }

    // The key in the portal's trigger syntax ("CTRL+ALT+space"); empty for a key it has no
    // name for, which is then asked for without a preferred trigger.
    static QString triggerOf(const QKeySequence& key);

    // The shortcut's id in the session.
    static constexpr char ShortcutId[] = "toggle";

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);

private:
    enum class Version
    {
        Unknown,
        Absent,
        Present,
    };
    enum class Step
    {
        None,
        CreatingSession,
        Binding,
    };

    void versionAnswered(uint version);
    void createSession();
    void bind();
    void closeSession();
    // Calls `method` of the portal; its Response arrives on the request object of `token`.
    void request(const QString& method, const QList<QVariant>& arguments, const QString& token,
                 Step step);
    // Listens for the Response of the request at `path`, the one answer awaited.
    void listen(const QString& path, Step step);
    void stopListening();
    QString requestPath(const QString& token) const;
    QString nextToken();
    void settle(Outcome outcome);

    QDBusConnection m_bus;
    Version m_version = Version::Unknown;
    QKeySequence m_wanted;
    Step m_step = Step::None;
    QString m_requestPath; // of the request being answered; others are stale
    QString m_session;
    QString m_boundName;
    unsigned m_tokens = 0;
};

} // namespace platform
