#include "globalkey.h"

namespace platform {

namespace {

class UnavailableKey final : public GlobalKey
{
public:
    bool supported() const override { return false; }
    Outcome take(const QKeySequence& key) override
    {
        return key.isEmpty() ? Outcome::Off : Outcome::NotAvailable;
    }
};

} // namespace

std::unique_ptr<GlobalKey> GlobalKey::unavailable()
{
    return std::make_unique<UnavailableKey>();
}

QString GlobalKey::describe(Outcome outcome, const QKeySequence& key)
{
    const QString name = key.toString(QKeySequence::PortableText);
    switch (outcome) {
    case Outcome::Held:
    case Outcome::Off:
        break;
    case Outcome::TakenByAnother:
        return QStringLiteral("the global key %1 is already taken by another program").arg(name);
    case Outcome::NotAKey:
        return QStringLiteral("the global key %1 is not a key this keyboard has").arg(name);
    case Outcome::NotAvailable:
        return QStringLiteral("this desktop lets no program take a global key (%1); bind "
                              "\"ondrel --toggle\" in its own shortcut settings")
            .arg(name);
    }
    return {};
}

} // namespace platform
