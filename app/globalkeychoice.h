#pragma once

#include "platform/globalkey.h"

#include <QKeySequence>
#include <QObject>
#include <memory>

class LaunchOptions;
class MySqlite;
struct ConfigRow;

// The user's global key: the one stored in its config row ("globalShortcut", the key in
// portable text, empty when turned off; no row: Ctrl+Alt+Space), held through the window
// system's GlobalKey. A row is written only when the user chooses another key.
class GlobalKeyChoice : public QObject
{
    Q_OBJECT

public:
    using Outcome = platform::GlobalKey::Outcome;

    static QKeySequence defaultKey();
    // The key the rows choose: the default without a row, empty when turned off.
    static QKeySequence storedKey(const QList<ConfigRow>& rows);

    // `inForce` is the options in force, which a first choice stored may have to write too.
    GlobalKeyChoice(std::unique_ptr<platform::GlobalKey> key, MySqlite& db,
                    const LaunchOptions& inForce, QObject* parent = nullptr);
    ~GlobalKeyChoice() override;

    // Takes the stored key. Returns the line for standard error when the key the user chose
    // is lost (another program holds it, or this desktop lets no program take one), else
    // empty; where the desktop answers later (Pending), settled() brings its answer. Throws
    // OndrelError when the rows cannot be read.
    QString start();

    QKeySequence key() const { return m_key; }
    Outcome outcome() const { return m_outcome; }
    bool supported() const { return m_grab->supported(); }
    // The desktop's name for the key it bound, where it chose one itself.
    QString boundKeyName() const { return m_grab->boundKeyName(); }

    // Makes `key` (empty: none) the global key and stores it. A key that cannot be taken is
    // not stored, and the key before is taken again: the outcome says why. Where no key can
    // be taken at all, the choice is stored all the same, and so is one the desktop is still
    // asked for (Pending): it is the user's choice whatever the desktop answers. The same key as
    // now is taken again where it was not held, and nothing is written. Throws OndrelError
    // when the row cannot be written; the key before is then held again.
    Outcome choose(const QKeySequence& key);

Q_SIGNALS:
    void pressed();
    // The desktop answered for the key chosen: outcome() is now `outcome`.
    void settled(GlobalKeyChoice::Outcome outcome);

private:
    Outcome takeIfFit(const QKeySequence& key);

    std::unique_ptr<platform::GlobalKey> m_grab;
    MySqlite& m_db;
    const LaunchOptions& m_inForce;
    QKeySequence m_key = defaultKey();
    Outcome m_outcome = Outcome::Off;
};
