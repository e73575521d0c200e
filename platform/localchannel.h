#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {

// The channel through which a later start on a data folder reaches the launcher that serves it
// (platform::instanceAddress names it): on POSIX a stream socket at a path, on Windows a named
// pipe. A POSIX build speaks to the socket through the system's own calls rather than through Qt
// Network, whose library and the ones it needs (Kerberos, a proxy resolver) every start would map
// and relocate before its first frame for this one connection. The two ends speak exactly what
// QLocalSocket and QLocalServer speak on each system, so either end may be Qt's.
// One implementation per operating system (localchannel_posix.cpp, localchannel_win.cpp).

// The end a later start opens.
class LocalClient
{
public:
    enum class Failure
    {
        None,
        NotFound, // nothing at the name
        Refused,  // something there that takes no connection: a killed launcher's leftover
        Denied,   // there, but not for this user
        Busy,     // there, but every connection of it taken for as long as we waited
        Other,
    };

    LocalClient();
    ~LocalClient(); // drops the connection, sent or not
    LocalClient(const LocalClient&) = delete;
    LocalClient& operator=(const LocalClient&) = delete;

    // Connects to `name`, waiting at most `timeoutMs` for a server whose connections are all
    // taken. False, with failure() and errorString(), when it is not connected.
    bool connectTo(const QString& name, int timeoutMs);
    Failure failure() const;
    // The system's reason for the last failure, for the user.
    QString errorString() const;
    // The connection's socket (POSIX) or pipe handle (Windows), for asking who serves it.
    qintptr descriptor() const;
    // Writes all of `data` and closes the connection the way its peer expects, waiting at most
    // `timeoutMs`. False when some of it could not be handed to the system.
    bool send(const QByteArray& data, int timeoutMs);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The end the launcher serves. Reads one line from each connection, then drops it.
class LocalServer : public QObject
{
    Q_OBJECT

public:
    // A line longer than this is no request: its connection is dropped unread.
    static constexpr qsizetype MaxLine = 1024;

    enum class Failure
    {
        None,
        AddressInUse, // something is at the name already
        Other,
    };

    explicit LocalServer(QObject* parent = nullptr);
    // Stops serving, and removes the name when it is still this server's.
    ~LocalServer() override;

    // Serves `name`, to this user's processes only. False, with failure() and errorString(),
    // when it cannot.
    bool listen(const QString& name);
    Failure failure() const;
    QString errorString() const;

    // Removes what a killed server left at `name`.
    static void remove(const QString& name);

Q_SIGNALS:
    // The first line a connection sent, without its line end. A connection that closes before
    // its line ends, or sends more than MaxLine bytes without one, is dropped unheard.
    void lineReceived(const QByteArray& line);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
