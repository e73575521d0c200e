/*
 * Holds one system-wide hot key and reports its presses through the pressed signal. The factory at
 * the end returns a WindowsKey, which stays among the application's native event filters for its
 * whole life, so the application object must exist first. Taking a key drops the previous
 * registration, translates the Qt key and its modifiers, and registers the result; the filter then
 * picks the matching hot-key message out of the thread's queue. The registered flag ties these
 * together: it gates both the filter and the release.
 */
#include "globalkey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <windows.h>

// A key registered with RegisterHotKey for this thread (no window): its WM_HOTKEY comes in the
// thread's queue, where Qt's event dispatcher passes every message to the native filters.

namespace platform {

namespace {

constexpr int HotKeyId = 0x4f4e; // any id of this program's own, 0x0000 to 0xBFFF

// The virtual-key code of a Qt key; 0 for a key without one here.
UINT virtualKeyOf(int key)
{
    // Qt's codes for digits and capital letters equal the Windows virtual-key codes: A is 0x41 in
    // both, so it passes unchanged.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return UINT(key);
    // Both ranges run without gaps, so the offset carries over: F5 gives VK_F1 + 4, which is
    // VK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    default:
        return 0;
    }
}

class WindowsKey final : public GlobalKey, public QAbstractNativeEventFilter
{
public:
    WindowsKey() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~WindowsKey() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        unregister();
    }

    bool supported() const override { return true; }

    Outcome take(const QKeySequence& key) override
    {
        // The old key goes first because both registrations use the same id. An empty or refused
        // key therefore leaves nothing held, not the previous key.
        unregister();
        if (key.isEmpty())
            return Outcome::Off;
        // Only the first combination of the sequence is used; further ones are ignored.
        const QKeyCombination combination = key[0];
        const UINT code = virtualKeyOf(int(combination.key()));
        if (code == 0)
            return Outcome::NotAKey;
        const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        // Without MOD_NOREPEAT, holding the key down would send repeated hot-key messages, each
        // emitting pressed again.
        UINT mask = MOD_NOREPEAT;
        if (modifiers & Qt::ShiftModifier)
            mask |= MOD_SHIFT;
        if (modifiers & Qt::ControlModifier)
            mask |= MOD_CONTROL;
        if (modifiers & Qt::AltModifier)
            mask |= MOD_ALT;
        if (modifiers & Qt::MetaModifier)
            mask |= MOD_WIN;
        // A null window ties the hot key to the calling thread, so it must be released from that
        // same thread.
        if (!RegisterHotKey(nullptr, HotKeyId, mask, code)) {
            return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? Outcome::TakenByAnother
                                                                     : Outcome::NotAKey;
        }
        m_registered = true;
        return Outcome::Held;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (!m_registered || eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_HOTKEY && msg->wParam == WPARAM(HotKeyId)) {
            Q_EMIT pressed();
            return true;
        }
        return false;
    }

private:
    void unregister()
    {
        if (m_registered)
            UnregisterHotKey(nullptr, HotKeyId);
        m_registered = false;
    }

    bool m_registered = false;
};

} // namespace

std::unique_ptr<GlobalKey> GlobalKey::forThisPlatform()
{
    return std::make_unique<WindowsKey>();
}

} // namespace platform
