#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <utility>

class QTcpSocket;

// One answer of the test server, given to the requests in the order they arrive.
struct CannedReply
{
    int status = 200;
    QByteArray headers; // extra header lines, each ending in "\r\n"
    QByteArray body;
    qint64 declaredLength = -1; // Content-Length to announce; -1 announces the body's length
    qint64 fillerBudget = 0;    // 'x' bytes sent after the body for as long as the client reads
    // A slow page: the request is read and the answer held back until release() (or the
    // server's end), so that a test says when the page answers instead of sleeping.
    bool held = false;
};
Q_DECLARE_METATYPE(CannedReply)

struct ReceivedRequest
{
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers; // in the order sent

    bool has(const QByteArray& name) const;
    QByteArray value(const QByteArray& name) const; // case-insensitive name
    QList<QByteArray> names() const;
};

// A small HTTP/1.1 server on 127.0.0.1 that runs in its own thread, since the title lookup
// blocks the thread that calls it. Each connection gets one canned reply and is closed.
class HttpTestServer
{
public:
    using Observer = std::function<void(const ReceivedRequest&)>;

    // Request n gets replies[n]; later requests get status 500.
    explicit HttpTestServer(QList<CannedReply> replies, Observer observer = {});
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString url(const QString& path) const;

    QList<ReceivedRequest> requests() const;
    // Lets the held replies answer, those waiting and those to come.
    void release() { m_released = true; }
    // A held reply is waiting for release().
    bool holding() const { return m_holding; }
    // True when some reply sent its whole filler budget: the client never stopped reading.
    bool fillerExhausted() const { return m_fillerExhausted; }

private:
    void run(std::promise<quint16>* ready);
    void serve(QTcpSocket& socket);

    const QList<CannedReply> m_replies;
    const Observer m_observer;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_fillerExhausted{false};
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_holding{false};
    mutable QMutex m_mutex;
    QList<ReceivedRequest> m_requests;
    std::thread m_thread;
};
