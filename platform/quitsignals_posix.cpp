#include "quitsignals.h"

#include "core/runguarded.h"

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Written by the signal handler, read by the event loop: a handler may do almost nothing
// (no Qt, no allocation), but write() is allowed there. Non-blocking: a full pipe already holds
// a request.
int g_wakeUp[2] = {-1, -1};

constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSignal(int number)
{
    // Not a second time to end at once: a logout sends SIGTERM and SIGHUP together, and
    // timeout(1) signals the process and then its whole group.
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_wakeUp[1], &byte, 1);
    errno = saved;
}

} // namespace

void onQuitSignal(QObject* context, std::function<void()> quit)
{
    if (g_wakeUp[0] >= 0 || ::pipe2(g_wakeUp, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_wakeUp[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [quit = std::move(quit)] {
        char bytes[16];
        while (::read(g_wakeUp[0], bytes, sizeof bytes) > 0) {
        }
        runGuarded(quit);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls that the signal interrupts go on: Qt's own loops do not expect EINTR everywhere.
    action.sa_flags = SA_RESTART;
    for (const int number : QuitSignals) {
        // A signal ignored from the start stays so: started through nohup, a hang-up is not
        // the user's wish to end it.
        struct sigaction before = {};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace platform
