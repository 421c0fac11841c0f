#include "app/desktop/OneWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Each argument travels as one line holding an encoded file address (so a
// name with a line break stays one line); an empty line ends the list. The
// window answers with Taken once it has the list.
constexpr char EndOfList[] = "\n\n";
const QByteArray Taken = QByteArrayLiteral("taken\n");
// Far more than any file manager passes; a peer sending more is cut off.
constexpr qsizetype MaxHandOver = 1 << 20;
constexpr int ConnectMs = 1000;
constexpr int AnswerMs = 5000;

QString displayName()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString x11 = qEnvironmentVariable("DISPLAY");
    QString name = !wayland.isEmpty() ? QStringLiteral("wayland-") + wayland : x11;
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            c = u'_';
    return name;
}

QByteArray encoded(const QStringList &arguments)
{
    QByteArray out;
    for (const QString &argument : arguments) {
        const QUrl url = QUrl::fromUserInput(argument, QDir::currentPath(), QUrl::AssumeLocalFile);
        const QByteArray line = url.toEncoded();
        if (!line.isEmpty())
            out += line + '\n';
    }
    return out + '\n';
}

QStringList decoded(const QByteArray &list)
{
    QStringList arguments;
    for (const QByteArray &line : list.split('\n'))
        if (!line.isEmpty())
            arguments.append(QUrl::fromEncoded(line).toString());
    return arguments;
}

} // namespace

QString OneWindowSocketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        return {};
    return QDir(runtime).filePath(QStringLiteral("tessaplay-devo-%1.socket").arg(displayName()));
}

bool HandToRunningWindow(const QStringList &arguments, const QString &socketPath)
{
    if (socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(ConnectMs))
        return false;
    socket.write(encoded(arguments));
    if (!socket.waitForBytesWritten(AnswerMs))
        return false;
    QByteArray answer;
    while (answer.size() < Taken.size() && socket.waitForReadyRead(AnswerMs))
        answer += socket.readAll();
    return answer.startsWith(Taken);
}

OneWindowServer::OneWindowServer(Opener open, const QString &socketPath, QObject *parent)
    : QObject(parent), open_(std::move(open))
{
    if (socketPath.isEmpty())
        return;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered there (HandToRunningWindow came first), so a socket
    // left there belongs to a window that ended without removing it.
    QLocalServer::removeServer(socketPath);
    if (!server_->listen(socketPath))
        return;
    connect(server_, &QLocalServer::newConnection, this, &OneWindowServer::takeConnection);
}

bool OneWindowServer::listening() const
{
    return server_ && server_->isListening();
}

void OneWindowServer::takeConnection()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            pending_.remove(socket);
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A peer that never finishes is not waited for.
        QTimer::singleShot(AnswerMs, socket, [socket] { socket->abort(); });
        read(socket);
    }
}

void OneWindowServer::read(QLocalSocket *socket)
{
    QByteArray &got = pending_[socket];
    got += socket->readAll();
    if (got.size() > MaxHandOver) {
        pending_.remove(socket);
        socket->abort();
        return;
    }
    // The list ends with an empty line: the whole text is that line alone,
    // or it ends in two line breaks.
    if (got != "\n" && !got.endsWith(EndOfList))
        return;
    const QStringList arguments = decoded(got);
    pending_.remove(socket);
    socket->write(Taken);
    socket->flush();
    socket->disconnectFromServer();
    // Opened from the loop, not inside the socket's signal: an opening can
    // show a modal message box.
    QTimer::singleShot(0, this, [this, arguments] { open_(arguments); });
}
