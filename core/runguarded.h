#pragma once

#include <QDebug>
#include <QString>
#include <exception>

// The boundary between a Qt handler and the code it calls: runs `work`, and on any failure
// stops there, reports it on stderr and returns false. Nothing escapes into the event loop.
template <class F> bool runGuarded(F&& work) noexcept
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        qWarning().noquote() << QString::fromUtf8(e.what());
    } catch (...) {
        qWarning("unexpected failure");
    }
    return false;
}
