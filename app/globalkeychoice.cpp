/*
 * Keeps the global key held from the window system in step with the one stored in the config row.
 * start() reads the row and takes its key; choose() takes a new key first and stores it
 * afterwards, going back to the former key if either step fails. m_key is the user's choice and
 * m_outcome what became of it, so a key that another program holds still stands in m_key.
 */
#include "globalkeychoice.h"

#include "storage/launchoptionsstore.h"
#include "storage/mysqlite.h"

#include <QGuiApplication>

namespace {

constexpr char16_t RowName[] = u"globalShortcut";

} // namespace

QKeySequence GlobalKeyChoice::defaultKey()
{
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space);
}

QKeySequence GlobalKeyChoice::storedKey(const QList<ConfigRow>& rows)
{
    const std::optional<QVariant> stored = launchoptionsstore::readChoice(rows, RowName);
    if (!stored)
        return defaultKey();
    // Must stay the format that choose() writes. An empty text gives an empty sequence, which
    // means off and not the default.
    return QKeySequence::fromString(stored->toString(), QKeySequence::PortableText);
}

GlobalKeyChoice::GlobalKeyChoice(std::unique_ptr<platform::GlobalKey> key, MySqlite& db,
                                 const LaunchOptions& inForce, QObject* parent)
    : QObject(parent), m_grab(std::move(key)), m_db(db), m_inForce(inForce)
{
    connect(m_grab.get(), &platform::GlobalKey::pressed, this, &GlobalKeyChoice::pressed);
    connect(m_grab.get(), &platform::GlobalKey::settled, this, [this](Outcome outcome) {
        // Updated before the signal, so a slot that calls outcome() sees the new answer.
        m_outcome = outcome;
        Q_EMIT settled(outcome);
    });
}

GlobalKeyChoice::~GlobalKeyChoice() = default;

QString GlobalKeyChoice::start()
{
    m_key = storedKey(m_db.SelectTableconfig());
    m_outcome = takeIfFit(m_key);
    switch (m_outcome) {
    case Outcome::Held:
    case Outcome::Off:
    case Outcome::Pending:
        return {};
    case Outcome::NotAvailable:
        // Only a desktop where users look for such a key: not offscreen, say.
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return {};
        break;
    case Outcome::TakenByAnother:
    case Outcome::NotAKey:
    case Outcome::Refused:
        break;
    }
    return platform::GlobalKey::describe(m_outcome, m_key);
}

GlobalKeyChoice::Outcome GlobalKeyChoice::takeIfFit(const QKeySequence& key)
{
    // A row written by hand may name a plain letter: never grabbed from every window.
    if (!key.isEmpty() && !platform::GlobalKey::fitsAsGlobalKey(key)) {
        // Passes the empty key, which stands for none, so the unfit one never reaches the window
        // system.
        m_grab->take({});
        return Outcome::NotAKey;
    }
    return m_grab->take(key);
}

GlobalKeyChoice::Outcome GlobalKeyChoice::choose(const QKeySequence& key)
{
    if (key == m_key) {
        // Choosing the same key again is a retry: after TakenByAnother it may now be Held, if the
        // other program has let go.
        if (m_outcome != Outcome::Held && m_outcome != Outcome::Off &&
            m_outcome != Outcome::Pending)
            m_outcome = takeIfFit(m_key);
        return m_outcome;
    }
    // Turned down before take() is called, so the present key and m_outcome stay as they are.
    if (!key.isEmpty() && !platform::GlobalKey::fitsAsGlobalKey(key))
        return Outcome::NotAKey;
    const Outcome outcome = m_grab->take(key);
    // Where no key can be taken the choice is still the user's: it holds in other sessions,
    // and turned off it silences the line at start.
    if (outcome != Outcome::Held && outcome != Outcome::Off && outcome != Outcome::Pending &&
        m_grab->supported()) {
        // The caller gets the outcome of the key that failed, while outcome() tells how taking the
        // former one again went.
        m_outcome = takeIfFit(m_key);
        return outcome;
    }
    try {
        launchoptionsstore::storeChoice(m_db, QString::fromUtf16(RowName),
                                        key.toString(QKeySequence::PortableText), m_inForce);
    } catch (...) {
        // m_key still names the former key here, because it is assigned only after the row has
        // been written.
        m_outcome = takeIfFit(m_key);
        throw;
    }
    m_key = key;
    m_outcome = outcome;
    return outcome;
}
