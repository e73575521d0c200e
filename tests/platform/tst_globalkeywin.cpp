// Tests platform/globalkey_win.cpp against the system itself: the key registered with
// RegisterHotKey, a key held by another registrant reported as taken, a key given up freed for
// others, and a press reaching pressed(). "Another registrant" is this test calling
// RegisterHotKey with its own id: the system keeps one owner per combination, whoever asks.
#include "platform/globalkey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <windows.h>

using platform::GlobalKey;
using Outcome = GlobalKey::Outcome;

namespace {

// Keys few programs take, so that the test meets no holder of its own keys.
const QKeySequence KeyA(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F11);
constexpr UINT ModsA = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
constexpr UINT VkA = VK_F11;
const QKeySequence KeyB(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F12);
constexpr UINT VkB = VK_F12;
// The probe's key, for asking whether this system delivers synthesized presses at all.
constexpr UINT VkProbe = VK_F10;

constexpr int OtherId = 0x1234; // this test's own registrations

// Whether another registrant can take (modifiers, vk) now; gives it back at once.
bool freeForOthers(UINT modifiers, UINT vk)
{
    if (!RegisterHotKey(nullptr, OtherId, modifiers, vk))
        return false;
    UnregisterHotKey(nullptr, OtherId);
    return true;
}

// Presses and releases Ctrl+Alt+Shift+`vk` as the keyboard would.
void press(UINT vk)
{
    const WORD keys[] = {VK_CONTROL, VK_MENU, VK_SHIFT, WORD(vk)};
    INPUT inputs[8] = {};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[7 - i].type = INPUT_KEYBOARD;
        inputs[7 - i].ki.wVk = keys[i];
        inputs[7 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(8, inputs, sizeof(INPUT));
}

// Counts WM_HOTKEY for the test's own id, as they come through the event loop.
class HotKeyCounter final : public QAbstractNativeEventFilter
{
public:
    HotKeyCounter() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~HotKeyCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const MSG* msg = static_cast<const MSG*>(message);
        if (eventType == "windows_generic_MSG" && msg->message == WM_HOTKEY &&
            msg->wParam == WPARAM(OtherId)) {
            ++count;
            return true;
        }
        return false;
    }
    int count = 0;
};

} // namespace

class TestGlobalKeyWin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { UnregisterHotKey(nullptr, OtherId); }

    void heldKeyIsTakenForOthers()
    {
        auto key = GlobalKey::forThisPlatform();
        QVERIFY(key->supported());
        QVERIFY(freeForOthers(ModsA, VkA));
        QCOMPARE(key->take(KeyA), Outcome::Held);
        QVERIFY(!RegisterHotKey(nullptr, OtherId, ModsA, VkA));
        QCOMPARE(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
    }

    void keyHeldByAnotherIsReportedTaken()
    {
        QVERIFY(RegisterHotKey(nullptr, OtherId, ModsA, VkA));
        auto key = GlobalKey::forThisPlatform();
        QCOMPARE(key->take(KeyA), Outcome::TakenByAnother);
        // Given up by its holder, the same key can be taken.
        UnregisterHotKey(nullptr, OtherId);
        QCOMPARE(key->take(KeyA), Outcome::Held);
    }

    // Whatever ends the hold (another key, an empty one, the object's end) frees the key.
    void givenUpKeyIsFreed_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("another key taken") << 0;
        QTest::newRow("empty key taken") << 1;
        QTest::newRow("key object ended") << 2;
        QTest::newRow("unknown key taken") << 3;
    }
    void givenUpKeyIsFreed()
    {
        QFETCH(int, how);
        auto key = GlobalKey::forThisPlatform();
        QCOMPARE(key->take(KeyA), Outcome::Held);
        QVERIFY(!freeForOthers(ModsA, VkA));
        switch (how) {
        case 0:
            QCOMPARE(key->take(KeyB), Outcome::Held);
            QVERIFY(!freeForOthers(ModsA, VkB));
            break;
        case 1:
            QCOMPARE(key->take(QKeySequence()), Outcome::Off);
            break;
        case 2:
            key.reset();
            break;
        case 3:
            QCOMPARE(key->take(QKeySequence(Qt::CTRL | Qt::Key_VolumeUp)), Outcome::NotAKey);
            break;
        }
        QVERIFY(freeForOthers(ModsA, VkA));
    }

    void pressReachesPressed()
    {
        // Whether this system turns synthesized input into WM_HOTKEY at all, asked of a key
        // registered here by hand, so that a miss below is the launcher's own.
        {
            HotKeyCounter probe;
            QVERIFY(RegisterHotKey(nullptr, OtherId, ModsA, VkProbe));
            press(VkProbe);
            const bool delivered = QTest::qWaitFor([&] { return probe.count > 0; }, 3000);
            UnregisterHotKey(nullptr, OtherId);
            if (!delivered)
                QSKIP("this system delivers no WM_HOTKEY for synthesized key presses");
        }
        auto key = GlobalKey::forThisPlatform();
        QSignalSpy pressed(key.get(), &GlobalKey::pressed);
        QCOMPARE(key->take(KeyA), Outcome::Held);
        press(VkA);
        QTRY_COMPARE(pressed.count(), 1);
        // The key taken next is reported the same way.
        QCOMPARE(key->take(KeyB), Outcome::Held);
        press(VkB);
        QTRY_COMPARE(pressed.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestGlobalKeyWin)
#include "tst_globalkeywin.moc"
