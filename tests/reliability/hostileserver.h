#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

// A web server on 127.0.0.1 that misbehaves in one of a few ways, on plain sockets in a thread
// of its own (the title lookup blocks the thread that calls it). Every connection gets the
// same treatment; the server stops by itself after a bounded time or amount of data.
class HostileServer
{
public:
    enum class Behaviour
    {
        EndlessBody,      // 200, no length, a titled page that never ends while the client reads
        OneBytePerSecond, // 200, then the page one byte a second
        NeverAnswers,     // reads the request, then says nothing at all
    };

    explicit HostileServer(Behaviour behaviour);
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    bool isListening() const { return m_port != 0; }
    QString url(const QString& path) const;

    int connections() const { return m_connections; }
    // Body bytes sent over all connections.
    qint64 bytesSent() const { return m_sent; }
    // True once every connection so far ended because the client hung up, not the server.
    bool clientsHungUp() const { return m_connections > 0 && m_hangUps == m_connections; }

    // What the server gives before it stops by itself.
    static constexpr qint64 EndlessBudget = qint64(1) << 30;
    static constexpr int DripSeconds = 120;

private:
    void run();
    void serve(int client);

    const Behaviour m_behaviour;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_hangUps{0};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};
