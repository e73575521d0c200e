#include "localchannel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The socket address of `name`; false when the path does not fit in one.
bool addressOf(const QString& name, sockaddr_un* address)
{
    const QByteArray path = QFile::encodeName(name);
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Waits until `fd` is ready for `events` or the deadline passes; false when it passed.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int left = int(qBound(qint64(0), deadline.remainingTime(), qint64(1) << 30));
        const int ready = ::poll(&entry, 1, left);
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return true; // the call that follows reports what is wrong
    }
}

} // namespace

struct LocalClient::Private
{
    int fd = -1;
    Failure failure = Failure::None;
    QString errorString;

    void fail(Failure kind, const QString& reason)
    {
        failure = kind;
        errorString = reason;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

LocalClient::LocalClient() : d(std::make_unique<Private>()) {}

LocalClient::~LocalClient()
{
    if (d->fd >= 0)
        ::close(d->fd);
}

bool LocalClient::connectTo(const QString& name, int timeoutMs)
{
    if (d->fd >= 0)
        ::close(d->fd);
    d->fd = -1;
    d->failure = Failure::None;
    d->errorString.clear();
    sockaddr_un address;
    if (!addressOf(name, &address)) {
        d->fail(Failure::Other, QStringLiteral("the socket name is too long: %1").arg(name));
        return false;
    }
    d->fd = newSocket();
    if (d->fd < 0) {
        d->fail(Failure::Other, systemError(errno));
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::connect(d->fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        const int error = errno;
        switch (error) {
        case EINTR:
            continue;
        case EAGAIN:
            // A local socket whose queue of connections is full refuses at once rather than
            // making the caller wait: try again until the deadline.
            if (deadline.hasExpired()) {
                d->fail(Failure::Busy, QStringLiteral("the launcher takes no more connections"));
                return false;
            }
            ::poll(nullptr, 0, 10);
            continue;
        case EINPROGRESS: {
            if (!waitFor(d->fd, POLLOUT, deadline)) {
                d->fail(Failure::Busy, QStringLiteral("the launcher takes no more connections"));
                return false;
            }
            int pending = 0;
            socklen_t size = sizeof pending;
            if (::getsockopt(d->fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0)
                pending = errno;
            if (pending == 0)
                return true;
            errno = pending;
            break;
        }
        default:
            break;
        }
        break;
    }
    const int error = errno;
    switch (error) {
    case ENOENT:
        d->fail(Failure::NotFound, systemError(error));
        break;
    case ECONNREFUSED:
        d->fail(Failure::Refused, systemError(error));
        break;
    case EACCES:
    case EPERM:
        d->fail(Failure::Denied, systemError(error));
        break;
    default:
        d->fail(Failure::Other, systemError(error));
        break;
    }
    return false;
}

LocalClient::Failure LocalClient::failure() const
{
    return d->failure;
}

QString LocalClient::errorString() const
{
    return d->errorString;
}

qintptr LocalClient::descriptor() const
{
    return d->fd;
}

bool LocalClient::send(const QByteArray& data, int timeoutMs)
{
    if (d->fd < 0)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t sent =
            ::send(d->fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (sent >= 0) {
            done += sent;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN && waitFor(d->fd, POLLOUT, deadline))
            continue;
        d->fail(Failure::Other, errno == EAGAIN ? QStringLiteral("the launcher reads nothing")
                                                : systemError(errno));
        return false;
    }
    // What was sent stays readable for the peer after this end closes.
    ::close(d->fd);
    d->fd = -1;
    return true;
}

struct LocalServer::Private
{
    int fd = -1;
    QString name;
    // The socket file this server made, told apart from one that replaced it.
    dev_t device = 0;
    ino_t inode = 0;
    QSocketNotifier* notifier = nullptr;
    Failure failure = Failure::None;
    QString errorString;
};

namespace {

// One connection, until its first line ends or it is dropped.
class Peer : public QObject
{
public:
    Peer(int fd, LocalServer* server)
        : QObject(server), m_fd(fd), m_notifier(fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this,
                         [this, server] { read(server); });
    }
    ~Peer() override { close(); }

    // Reads what has come; the line may have come with the connection.
    void read(LocalServer* server)
    {
        char chunk[512];
        for (;;) {
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && errno == EAGAIN)
                return;
            if (got <= 0) { // closed before the line ended, or broken
                drop();
                return;
            }
            m_buffer.append(chunk, got);
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0 && end <= LocalServer::MaxLine) {
                const QByteArray line = m_buffer.first(end);
                drop();
                Q_EMIT server->lineReceived(line);
                return;
            }
            if (m_buffer.size() > LocalServer::MaxLine) {
                drop();
                return;
            }
        }
    }

private:
    void close()
    {
        if (m_fd < 0)
            return;
        m_notifier.setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
    }
    void drop()
    {
        close();
        deleteLater();
    }

    int m_fd;
    QSocketNotifier m_notifier;
    QByteArray m_buffer;
};

} // namespace

LocalServer::LocalServer(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

LocalServer::~LocalServer()
{
    if (d->fd < 0)
        return;
    delete d->notifier;
    ::close(d->fd);
    // A later launcher may have put its own socket there after ours was taken for a leftover.
    struct stat now;
    const QByteArray path = QFile::encodeName(d->name);
    if (::stat(path.constData(), &now) == 0 && now.st_dev == d->device && now.st_ino == d->inode)
        ::unlink(path.constData());
}

bool LocalServer::listen(const QString& name)
{
    d->failure = Failure::None;
    d->errorString.clear();
    sockaddr_un address;
    if (!addressOf(name, &address)) {
        d->failure = Failure::Other;
        d->errorString = QStringLiteral("the socket name is too long: %1").arg(name);
        return false;
    }
    const int fd = newSocket();
    if (fd < 0) {
        d->failure = Failure::Other;
        d->errorString = systemError(errno);
        return false;
    }
    // Only this user may connect. Linux makes the file with the socket's own mode, so the name
    // is never open to others; the chmod after it covers systems that do not.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        d->failure = error == EADDRINUSE ? Failure::AddressInUse : Failure::Other;
        d->errorString = systemError(error);
        return false;
    }
    struct stat made;
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::stat(address.sun_path, &made) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(address.sun_path);
        d->failure = Failure::Other;
        d->errorString = systemError(error);
        return false;
    }
    d->fd = fd;
    d->name = name;
    d->device = made.st_dev;
    d->inode = made.st_ino;
    d->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        // A line heard may end this server (its listener may delete it).
        const QPointer<LocalServer> self(this);
        while (self) {
            const int client = ::accept4(d->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0) {
                if (errno == EINTR)
                    continue;
                return; // none left, or one that went away before it was taken
            }
            (new Peer(client, this))->read(this);
        }
    });
    return true;
}

LocalServer::Failure LocalServer::failure() const
{
    return d->failure;
}

QString LocalServer::errorString() const
{
    return d->errorString;
}

void LocalServer::remove(const QString& name)
{
    ::unlink(QFile::encodeName(name).constData());
}

} // namespace platform
