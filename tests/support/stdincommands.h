#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <unistd.h>

// Commands on standard input, one a line, for the stand-in programs a scenario drives: each
// whole line, trimmed, goes to `run`, however the pipe splits them; the end of the input ends
// the application.
class StdinCommands final : public QObject
{
public:
    explicit StdinCommands(std::function<void(const QByteArray&)> run)
        : m_run(std::move(run)), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readSome(); });
    }

private:
    void readSome()
    {
        char chunk[256];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            m_notifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(chunk, n);
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            if (!line.isEmpty())
                m_run(line);
        }
    }

    std::function<void(const QByteArray&)> m_run;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};
