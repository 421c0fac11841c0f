/*
 * Runs a separate pulseaudio process whose socket, state and log live in a temporary folder, and
 * queries servers through the pactl program. The constructor only prepares the environment and
 * arguments; Start() launches the process and polls it with Pactl() until it answers, and Stop()
 * ends it. Because the prepared settings and the folder outlive a stop, a later Start() brings the
 * server back at the same Address(). SinkVolumes() builds on Pactl() and parses its text.
 */
#include "tests/support/PulseTestServer.h"

#include "tests/support/PollUntil.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>

PulseTestServer::PulseTestServer()
{
    QDir(dir_.path()).mkpath(QStringLiteral("runtime"));
    QDir(dir_.path()).mkpath(QStringLiteral("state"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), dir_.filePath(QStringLiteral("state")));
    env.remove(QStringLiteral("PULSE_SERVER"));
    // A sound server on a session bus claims the bus's one PulseAudio name,
    // and a second server there refuses to start: private servers stay off
    // every bus. Without an address the bus library would find one through
    // the X display (autolaunch, with dbus-x11 on a desktop), so the
    // address says there is none, and the server gets no display either.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    env.remove(QStringLiteral("DISPLAY"));
    process_.setProcessEnvironment(env);
    process_.setProgram(QStringLiteral("pulseaudio"));
    // Staying in the foreground keeps the server a direct child, so process_ can watch and end it.
    // "-n" skips the default startup script, which leaves the null sink as the one sink loaded,
    // and the idle time of -1 keeps the server up without clients.
    process_.setArguments({
        QStringLiteral("--daemonize=no"),
        QStringLiteral("--system=false"),
        QStringLiteral("--use-pid-file=no"),
        QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--disable-shm=yes"),
        QStringLiteral("-n"),
        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + dir_.filePath("native"),
        QStringLiteral("--load=module-null-sink sink_name=test_null"),
        QStringLiteral("--log-target=file:") + dir_.filePath(QStringLiteral("pulse.log")),
    });
}

// Stopping here, before the members are destroyed, means the server is ended while its folder
// still exists.
PulseTestServer::~PulseTestServer() { Stop(); }

bool PulseTestServer::Start()
{
    // On a server that is already running, this skips the launch and just checks that it answers.
    if (process_.state() == QProcess::NotRunning) {
        process_.start();
        if (!process_.waitForStarted(20000))
            return false;
    }
    // A started process may not have opened its socket yet, so success is judged by a real reply.
    return PollUntil([&] { return Pactl(Address(), {QStringLiteral("info")}).has_value(); });
}

void PulseTestServer::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // The polite request comes first so the server can shut down by itself; the kill follows after
    // 20 seconds without an exit.
    process_.terminate();
    if (!process_.waitForFinished(20000)) {
        process_.kill();
        process_.waitForFinished(20000);
    }
}

// The file name must match the socket given to module-native-protocol-unix in the constructor.
QString PulseTestServer::Address() const { return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native")); }

std::optional<QString> Pactl(const QString &server, const QStringList &args)
{
    QProcess pactl;
    if (!server.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server);
        pactl.setProcessEnvironment(env);
    }
    pactl.start(QStringLiteral("pactl"), args);
    if (!pactl.waitForFinished(20000)) {
        pactl.kill();
        pactl.waitForFinished();
        return std::nullopt;
    }
    if (pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return std::nullopt;
    // Standard output alone is returned, so warnings on standard error do not mix with text that
    // callers parse.
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

std::vector<std::uint32_t> SinkVolumes(const QString &server, const QString &sink)
{
    // "Volume: front-left: 30000 /  46% / -20.36 dB,   front-right: ..."
    const std::optional<QString> out = Pactl(server, {QStringLiteral("get-sink-volume"), sink});
    std::vector<std::uint32_t> volumes;
    if (!out)
        return volumes;
    // A number counts only between a colon and a slash: in the sample above 30000 matches, while
    // 46 follows a slash and is passed over.
    static const QRegularExpression channel(QStringLiteral(":\\s*(\\d+)\\s*/"));
    for (auto it = channel.globalMatch(out->section(QLatin1Char('\n'), 0, 0)); it.hasNext();)
        volumes.push_back(it.next().captured(1).toUInt());
    return volumes;
}
