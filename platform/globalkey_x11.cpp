#include "globalkey.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QList>
#include <xcb/xcb.h>

// A key grabbed on X11: on every screen's root window, once for each state of the lock keys,
// since a grab matches the modifier state exactly and Caps Lock or Num Lock on would let the
// press through to the focused window instead.

namespace platform {

namespace {

// Num Lock is Mod2 on every common keyboard map.
constexpr uint16_t NumLockMask = XCB_MOD_MASK_2;
constexpr uint16_t LockMasks[] = {0, XCB_MOD_MASK_LOCK, NumLockMask,
                                  XCB_MOD_MASK_LOCK | NumLockMask};
constexpr uint8_t BadAccess = 10;

// The X keysym of a Qt key; 0 for a key without one here.
uint32_t keysymOf(int key)
{
    // Latin-1 printable keys: Qt names them by their upper-case character, X by the one typed
    // without Shift.
    if (key >= 0x20 && key <= 0x7e)
        return (key >= 'A' && key <= 'Z') ? uint32_t(key - 'A' + 'a') : uint32_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + uint32_t(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    default:
        return 0;
    }
}

uint16_t maskOf(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

class X11Key final : public GlobalKey, public QAbstractNativeEventFilter
{
public:
    explicit X11Key(xcb_connection_t* connection) : m_connection(connection)
    {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
             xcb_screen_next(&it))
            m_roots.append(it.data->root);
        qApp->installNativeEventFilter(this);
    }
    ~X11Key() override
    {
        qApp->removeNativeEventFilter(this);
        ungrab();
    }

    bool supported() const override { return true; }

    Outcome take(const QKeySequence& key) override
    {
        ungrab();
        if (key.isEmpty())
            return Outcome::Off;
        const QKeyCombination combination = key[0];
        const xcb_keycode_t code = keycodeOf(keysymOf(int(combination.key())));
        if (code == 0)
            return Outcome::NotAKey;
        const uint16_t mask = maskOf(combination.keyboardModifiers());
        // Checked requests: another client's grab fails with BadAccess, which an unchecked
        // request would only report later as an error event that nobody reads.
        QList<xcb_void_cookie_t> cookies;
        for (xcb_window_t root : m_roots) {
            for (uint16_t locks : LockMasks)
                // owner_events off: the press comes for the root window also when one of
                // ours has the focus, so the filter sees it, and the search box never does.
                cookies.append(xcb_grab_key_checked(m_connection, 0, root, mask | locks, code,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        Outcome outcome = Outcome::Held;
        for (xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                if (outcome == Outcome::Held)
                    outcome =
                        error->error_code == BadAccess ? Outcome::TakenByAnother : Outcome::NotAKey;
                free(error);
            }
        }
        m_code = code;
        m_mask = mask;
        // Half a key is no key: the grabs that did succeed go too.
        if (outcome != Outcome::Held)
            ungrab();
        return outcome;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (m_code == 0 || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        const uint16_t significant =
            XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
        if (press->detail == m_code && (press->state & significant) == m_mask &&
            m_roots.contains(press->event))
            Q_EMIT pressed();
        // Qt still sees the press: it takes the press's time as the user's last, which the
        // activation that follows hands to the window manager.
        return false;
    }

private:
    xcb_keycode_t keycodeOf(uint32_t keysym) const
    {
        if (keysym == 0)
            return 0;
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count),
            nullptr);
        if (!reply)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int perCode = reply->keysyms_per_keycode;
        xcb_keycode_t found = 0;
        for (int i = 0; i < count && found == 0; ++i) {
            // The first level only: the key as pressed without Shift.
            if (perCode > 0 && syms[i * perCode] == keysym)
                found = xcb_keycode_t(setup->min_keycode + i);
        }
        free(reply);
        return found;
    }

    void ungrab()
    {
        if (m_code == 0)
            return;
        for (xcb_window_t root : m_roots) {
            for (uint16_t locks : LockMasks)
                xcb_ungrab_key(m_connection, m_code, root, m_mask | locks);
        }
        xcb_flush(m_connection);
        m_code = 0;
        m_mask = 0;
    }

    xcb_connection_t* m_connection = nullptr;
    QList<xcb_window_t> m_roots;
    xcb_keycode_t m_code = 0;
    uint16_t m_mask = 0;
};

} // namespace

std::unique_ptr<GlobalKey> GlobalKey::forThisPlatform()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return onDesktopWithoutGrabs();
    return std::make_unique<X11Key>(x11->connection());
}

} // namespace platform
