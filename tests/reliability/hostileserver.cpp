/*
 * Listens on a loopback port and, in a thread of its own, takes one connection at a time, reads
 * the request head and then answers in the way chosen at construction. run() accepts and counts
 * connections, and serve() plays the behaviour, learning from sendAll() and clientGone() when the
 * client has left. The port is set before the thread starts; after that the test and the thread
 * share the atomic counters and the stop flag.
 */
#include "hostileserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits up to `ms` for the client to hang up (or send more); true when it has gone.
bool clientGone(int client, int ms)
{
    pollfd p{client, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, ms) <= 0)
        return false;
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR))
        return true;
    char sink[4096];
    // Zero bytes means the client closed; real data is thrown away and ends the wait early.
    return ::recv(client, sink, sizeof sink, MSG_DONTWAIT) == 0;
}

bool sendAll(int client, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // send() may take only part of the bytes, so the loop goes on from `done`. Without
        // MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by default end the
        // whole test process.
        const ssize_t n =
            ::send(client, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

HostileServer::HostileServer(Behaviour behaviour) : m_behaviour(behaviour)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address leaves the port at 0, so the system picks a free one and getsockname() reads it
    // back. If a call fails, m_port stays 0 and no thread is started.
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

HostileServer::~HostileServer()
{
    // The listener is closed only after the join, because run() still polls it; an idle run() sees
    // the flag within about 50 ms.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QString HostileServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void HostileServer::run()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // Counted before serving, so clientsHungUp() stays false while this connection is open.
        ++m_connections;
        serve(client);
        ::close(client);
    }
}

void HostileServer::serve(int client)
{
    // The request head first: the client must have asked before it is answered.
    QByteArray head;
    while (!head.contains("\r\n\r\n") && head.size() < 65536) {
        pollfd p{client, POLLIN, 0};
        if (m_stop || ::poll(&p, 1, 5000) <= 0)
            return;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ++m_hangUps;
            return;
        }
        head.append(buffer, n);
    }

    bool hungUp = false;
    switch (m_behaviour) {
    case Behaviour::EndlessBody: {
        if (!sendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                             "\r\n<html><head><title>Endless</title></head><body>")) {
            hungUp = true;
            break;
        }
        const QByteArray chunk = QByteArray("<p>and on</p>").repeated(5000);
        // m_sent runs on over all connections, so they share one budget. A chunk is 13 * 5000 =
        // 65000 bytes, and the last one may overshoot the budget.
        while (!m_stop && m_sent < EndlessBudget) {
            if (!sendAll(client, chunk)) {
                hungUp = true;
                break;
            }
            m_sent += chunk.size();
        }
        break;
    }
    case Behaviour::OneBytePerSecond: {
        // 32 bytes of markup and 120 blanks make 152, but the loop below sends at most 120, so the
        // announced length is never reached.
        const QByteArray page = "<html><title>Slow</title></html>" + QByteArray(DripSeconds, ' ');
        hungUp = !sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: " +
                                      QByteArray::number(page.size()) + "\r\n\r\n");
        for (int i = 0; !hungUp && !m_stop && i < DripSeconds; ++i) {
            // clientGone() also sets the pace: it waits out the second unless the client stirs.
            hungUp = !sendAll(client, page.mid(i, 1)) || clientGone(client, 1000);
            ++m_sent;
        }
        break;
    }
    case Behaviour::NeverAnswers:
        for (int waited = 0; !hungUp && !m_stop && waited < DripSeconds; ++waited)
            hungUp = clientGone(client, 1000);
        break;
    }
    if (hungUp)
        ++m_hangUps;
}
