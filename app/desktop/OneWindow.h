// One window per user and display: a second start hands its files to the
// window already running, through a local socket in the user's runtime
// folder (XDG_RUNTIME_DIR, which only the user can enter), and ends.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// Where this user's window on this display listens; empty when there is no
// runtime folder, and then every start opens a window of its own.
QString OneWindowSocketPath();

// Hands arguments (paths or file addresses, as on the command line) to the
// running window. True once that window has taken them; false when none
// runs or it did not answer in time.
bool HandToRunningWindow(const QStringList &arguments, const QString &socketPath = OneWindowSocketPath());

// The running window's side: takes what later starts hand over and gives it
// to `open` (arguments as file addresses, possibly none), after the sender
// has been answered.
class OneWindowServer : public QObject {
    Q_OBJECT

public:
    using Opener = std::function<void(const QStringList &arguments)>;

    explicit OneWindowServer(Opener open, const QString &socketPath = OneWindowSocketPath(),
                             QObject *parent = nullptr);

    bool listening() const;

private:
    void takeConnection();
    void read(QLocalSocket *socket);

    Opener open_;
    QLocalServer *server_ = nullptr;
    // What each peer has sent so far.
    QHash<QLocalSocket *, QByteArray> pending_;
};
