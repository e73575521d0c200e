#pragma once

#include <QString>
#include <stdexcept>

// The one error type that leaves storage, intake and the platform layer. Every Qt event
// handler that calls into them catches it (or any std::exception) at its top and stops.
class OndrelError : public std::runtime_error
{
public:
    explicit OndrelError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

#include <QDebug>
#include <exception>

// The boundary between a Qt handler and the code it calls: runs `work`, and on any failure
// stops there, reports it on stderr and returns false. Nothing escapes into the event loop.
template <class F>
bool runGuarded(F&& work) noexcept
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
