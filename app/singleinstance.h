#pragma once

#include <QObject>
#include <QString>

namespace platform {
class LocalServer;
}

// One launcher per data folder, that is per line.db: two windows on one file would each show a
// stale view of it. The first start on a folder serves it; a later start on the same folder
// hands that one its request (bring the window to the front, show it, or show or hide it) and
// ends. Starts on other folders are
// independent. Needs the application object; decides everything in its constructor.
//
// Why a local socket (a named pipe on Windows) and not a lock held for the whole run: the
// socket is how the later start reaches the running one anyway, and whether it answers is the
// truth about a running launcher. A lock file outlives a killed launcher and is then judged by
// its process number, which the system may since have given to another program. A socket
// file left by a killed launcher refuses connections and is replaced. What a lock is good for
// is the moment of deciding: starts on one folder take turns through a short-lived QLockFile,
// so that two at once cannot both find nobody and both serve (or one remove the other's
// fresh socket as a leftover).
//
// The socket lies where no other user can make names (platform::instanceAddress), and a start
// hands over only to a launcher of its own user: a name that anyone can compute, in a folder
// that anyone can write, would let another user's program take the request and so end every
// start.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        Primary,   // this process serves the folder: run the launcher
        Secondary, // another launcher serves it and was asked to come to the front: end, 0
        Refused,   // a launcher of this user's serves it but took no request in time: end, 1
        Unguarded, // this one cannot serve, or the name is not a launcher's of this user's: run,
                   // with a warning
    };

    // What a later start asks of the running launcher.
    enum class Request
    {
        Raise,  // a plain start: bring the window to the front
        Show,   // --show: the same, said so
        Toggle, // --toggle: hide the window when it is the active one, else show it
    };
    Q_ENUM(Request)

    // `request` is what this start hands over when another launcher serves the folder.
    explicit SingleInstance(const QString& dataFolder, Request request = Request::Raise,
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    Role role() const { return m_role; }
    // The name other starts connect to (the server of platform::instanceAddress); empty when
    // there is no safe place for one.
    QString name() const { return m_name; }
    // Why the role is Refused or Unguarded, or (with any role) what was passed over on the way;
    // one line for the user, empty when nothing was wrong.
    QString problem() const { return m_problem; }

Q_SIGNALS:
    // A later start on the same folder asks for the window. `activationToken` is the token its
    // starter gave it (XDG_ACTIVATION_TOKEN), without which a Wayland compositor may refuse
    // the focus; empty when it had none.
    void requested(SingleInstance::Request request, const QString& activationToken);

private:
    bool handOver(Request request);
    void addProblem(const QString& problem);
    void serve();
    void readRequest(const QByteArray& line);

    QString m_name;
    Role m_role = Role::Unguarded;
    QString m_problem;
    platform::LocalServer* m_server = nullptr;
};
