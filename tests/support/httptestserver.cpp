/*
 * Serves scripted HTTP answers over real sockets from one background thread, a connection at a
 * time. The constructor starts run(), which reports its port through a promise and then passes
 * each connection to serve(). There a request is parsed, recorded, shown to the observer and
 * answered by its position in the record. The test's thread steers and watches this through atomic
 * flags and a mutex-guarded request list.
 */
#include "httptestserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <future>

namespace {
// Every wait is bounded so that a broken client cannot hang the test run.
constexpr int kWaitMs = 5000;
constexpr int kMaxConnections = 64;
constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qsizetype kChunk = 64 * 1024;
} // namespace

bool ReceivedRequest::has(const QByteArray& name) const
{
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Gives the first match; an absent header and an empty one both yield empty bytes, so has() tells
// them apart.
QByteArray ReceivedRequest::value(const QByteArray& name) const
{
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

QList<QByteArray> ReceivedRequest::names() const
{
    QList<QByteArray> list;
    for (const auto& [n, v] : headers)
        list.append(n);
    return list;
}

HttpTestServer::HttpTestServer(QList<CannedReply> replies, Observer observer)
    : m_replies(std::move(replies)), m_observer(std::move(observer))
{
    std::promise<quint16> ready;
    std::future<quint16> port = ready.get_future();
    m_thread = std::thread([this, &ready] { run(&ready); });
    // Blocks until run() reports a port, or 0 when listening failed.
    m_port = port.get();
}

HttpTestServer::~HttpTestServer()
{
    // Must precede the join, since run() ends early only by polling this flag; a socket wait in
    // progress delays it.
    m_stop = true;
    m_thread.join();
}

QString HttpTestServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QList<ReceivedRequest> HttpTestServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void HttpTestServer::run(std::promise<quint16>* ready)
{
    // Made in this thread: Qt sockets belong to the thread that creates them.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        ready->set_value(0);
        return;
    }
    ready->set_value(server.serverPort());
    for (int handled = 0; !m_stop && handled < kMaxConnections;) {
        // The short timeout lets the loop look at m_stop again while no client comes.
        if (!server.waitForNewConnection(50))
            continue;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        if (socket) {
            serve(*socket);
            ++handled;
        }
    }
}

void HttpTestServer::serve(QTcpSocket& socket)
{
    QByteArray head;
    while (!head.contains("\r\n\r\n")) {
        // Giving up here records nothing, so the connection uses up no reply.
        if (head.size() > kMaxHead ||
            (!socket.bytesAvailable() && !socket.waitForReadyRead(kWaitMs)))
            return;
        head += socket.readAll();
    }
    head.truncate(head.indexOf("\r\n\r\n"));

    ReceivedRequest request;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Splits at the first colon, so "Host: a:80" gives "Host" and "a:80"; lines without a name
        // are skipped.
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    qsizetype index = 0;
    {
        // The lock ends before the observer runs, on this thread, so the observer may itself call
        // requests().
        QMutexLocker lock(&m_mutex);
        index = m_requests.size();
        m_requests.append(request);
    }
    if (m_observer)
        m_observer(request);

    CannedReply reply;
    if (index < m_replies.size())
        reply = m_replies.at(index);
    else
        reply = {500, {}, QByteArrayLiteral("<title>unexpected request</title>"), -1, 0};

    if (reply.held) {
        m_holding = true;
        while (!m_released && !m_stop && socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForDisconnected(20); // also notices a client that gave up
        m_holding = false;
        // Without a release the loop ended by shutdown or a lost client, so no answer is written.
        if (!m_released)
            return;
    }

    // A 10-byte body with declaredLength 100 announces 100, leaving the client short of data.
    const qint64 length = reply.declaredLength >= 0 ? reply.declaredLength : reply.body.size();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\n" +
                     "Content-Length: " + QByteArray::number(length) + "\r\n" +
                     "Content-Type: text/html\r\nConnection: close\r\n" + reply.headers + "\r\n" +
                     reply.body;
    socket.write(out);
    // No event loop runs in this thread, so these waits are what push the bytes out.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs))
            return;
    }

    const QByteArray chunk(kChunk, 'x');
    qint64 sent = 0;
    // Filler goes out in whole chunks: a budget of 100000 sends two, 131072 bytes.
    while (sent < reply.fillerBudget && socket.state() == QAbstractSocket::ConnectedState) {
        socket.write(chunk);
        while (socket.bytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(kWaitMs))
                return; // the client hung up
        }
        sent += chunk.size();
    }
    if (reply.fillerBudget > 0 && sent >= reply.fillerBudget)
        m_fillerExhausted = true;

    socket.disconnectFromHost();
    // The state may already be unconnected; otherwise this lets the close finish before run()
    // destroys the socket.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
}
