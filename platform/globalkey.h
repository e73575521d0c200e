#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

// One key combination that reaches the launcher while another program has the focus. Each
// window system has its own way (a grab on X11's root window, RegisterHotKey on Windows, the
// desktop portal's global shortcuts under Wayland); where there is none (offscreen, a Wayland
// desktop without that portal) no key is ever taken.
class GlobalKey : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Held,           // the key is ours: pressed() follows its presses
        Off,            // no key was asked for
        TakenByAnother, // another program holds it
        NotAKey,        // not one for a global key, or this system (this keyboard) has no such key
        NotAvailable,   // this window system lets no program take a key
        Pending,        // asked of the desktop, which answers later: settled() follows
        Refused,        // the desktop did not bind it (its user declined, or it failed)
    };
    Q_ENUM(Outcome)

    ~GlobalKey() override = default;

    // Whether this window system lets a program take a key at all.
    virtual bool supported() const = 0;
    // Makes `key` (its first combination) the global key, giving up the one held before
    // whether or not `key` can be taken. An empty `key` only gives it up.
    virtual Outcome take(const QKeySequence& key) = 0;
    // The desktop's own name for the key it bound, where the desktop chooses (it may bind
    // another key than the one asked for); empty where the key asked for is the key held.
    virtual QString boundKeyName() const { return {}; }

    // The key of this window system: the one of the running application's platform. Needs the
    // application object.
    static std::unique_ptr<GlobalKey> forThisPlatform();
    // One that takes no key.
    static std::unique_ptr<GlobalKey> unavailable();

    // Whether `key` may be a global key at all: held with Ctrl, Alt or the Windows key, or a
    // function key. A plain letter (or Shift and one) taken from every window would stop the
    // user typing it anywhere.
    static bool fitsAsGlobalKey(const QKeySequence& key);

    // One line for standard error on why `key` is not held; empty for Held, Off and Pending.
    static QString describe(Outcome outcome, const QKeySequence& key);

Q_SIGNALS:
    // The key was pressed, wherever the focus was.
    void pressed();
    // What became of the last take() that answered Pending. A take() made in between
    // replaces it: only the latest one settles.
    void settled(platform::GlobalKey::Outcome outcome);

protected:
    GlobalKey() = default;

    // Where no program grabs a key itself: the desktop portal's key under Wayland, none
    // elsewhere (offscreen, a build without D-Bus).
    static std::unique_ptr<GlobalKey> onDesktopWithoutGrabs();
};

} // namespace platform
