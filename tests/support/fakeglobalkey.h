#pragma once

#include "platform/globalkey.h"

#include <QList>

// A global key of the test's own: records every key it is asked to take, holds it unless it
// is one that "another program" holds, and is pressed when the test says so. Like the desktop
// portal, it can answer later: each take is then Pending until the test settles it.
class FakeGlobalKey final : public platform::GlobalKey
{
public:
    explicit FakeGlobalKey(bool supported = true) : m_supported(supported) {}

    bool supported() const override { return m_supported; }
    Outcome take(const QKeySequence& key) override
    {
        asked.append(key);
        held = QKeySequence();
        if (key.isEmpty())
            return Outcome::Off;
        if (!m_supported)
            return Outcome::NotAvailable;
        if (answersLater)
            return Outcome::Pending;
        if (takenElsewhere.contains(key))
            return Outcome::TakenByAnother;
        held = key;
        return Outcome::Held;
    }
    QString boundKeyName() const override { return boundName; }
    // The desktop's answer to the last take.
    void settle(Outcome outcome)
    {
        if (outcome == Outcome::Held)
            held = asked.last();
        Q_EMIT settled(outcome);
    }
    // A press of the key held; nothing when none is.
    void press()
    {
        if (!held.isEmpty())
            Q_EMIT pressed();
    }

    QList<QKeySequence> asked;          // every take, in order
    QList<QKeySequence> takenElsewhere; // what other programs hold
    QKeySequence held;                  // what this one holds now
    bool answersLater = false;          // every take Pending, until settle()
    QString boundName;                  // the desktop's name for the key it bound

private:
    bool m_supported = true;
};
