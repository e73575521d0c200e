#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>

// A desktop portal of the test's own, serving only the global shortcuts interface on a
// private session bus, the way xdg-desktop-portal does: a request answered at once with its
// object path, the answer later as that request's Response signal; a press as the Activated
// signal. It records what it was asked.
class FakePortal final : public QDBusVirtualObject
{
    Q_OBJECT

public:
    enum class Answer
    {
        Bind,        // binds the shortcut with the trigger asked for
        Decline,     // its user cancelled the dialog (response 1)
        BindNothing, // answers success with no shortcut bound
        FailTheCall, // the method call itself fails
    };

    // Serves on a connection of its own to the session bus. `version` 0: the bus name is there
    // but the interface is not (a portal without a backend for it).
    explicit FakePortal(uint version = 1, QObject* parent = nullptr);
    ~FakePortal() override;

    // Whether it owns the portal's bus name.
    bool serving() const { return m_serving; }

    // A press of the shortcut `id` in the session bound last (or in `session`).
    void activate(const QString& id = QStringLiteral("toggle"), const QString& session = {});

    Answer answer = Answer::Bind;
    // The description the desktop gives of the key it bound.
    QString boundName = QStringLiteral("Ctrl+Alt+Space");

    QStringList triggersAsked; // preferred_trigger of each bind, "" when none was given
    QStringList sessionsMade;  // session handles, in order
    QStringList sessionsClosed;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

Q_SIGNALS:
    // After each bind answered.
    void bound(const QString& trigger);

private:
    QString senderPart(const QDBusMessage& message) const;
    void respond(const QString& requestPath, uint response, const QVariantMap& results);

    QDBusConnection m_bus;
    uint m_version = 1;
    bool m_serving = false;
};
