// A PulseAudio server of the test's own, with a null sink as its default,
// in a private folder: a test can stop it and start it again on the same
// address to see the client lose and find its server.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <vector>

class PulseTestServer {
public:
    PulseTestServer();
    ~PulseTestServer();
    PulseTestServer(const PulseTestServer &) = delete;
    PulseTestServer &operator=(const PulseTestServer &) = delete;

    // Starts the server and waits until it answers; false if it does not.
    bool Start();
    // Ends the server and waits until it is gone.
    void Stop();

    // The server's address, for PulseSystemVolume and pactl.
    QString Address() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
};

// Runs pactl against a server (empty: the environment's); its output, or
// nothing when it failed.
std::optional<QString> Pactl(const QString &server, const QStringList &args);

// The raw channel volumes of a sink as pactl reports them; empty on failure.
std::vector<std::uint32_t> SinkVolumes(const QString &server, const QString &sink = QStringLiteral("@DEFAULT_SINK@"));
