#pragma once

#include <QString>
#include <stdexcept>

// The one error type that leaves storage, intake and the platform layer. Every Qt event
// handler that calls into them catches it (or any std::exception) at its top and stops there
// (runGuarded, on the GUI side).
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
