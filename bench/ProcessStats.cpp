#include "bench/ProcessStats.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

namespace {

double seconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// User plus system time of process `pid` from /proc, in seconds; none when
// it is gone.
std::optional<double> cpuSecondsOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state ppid ...": the fields after the name, utime and
    // stime being the 12th and 13th of them.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (fields.size() < 13 || ticksPerSecond <= 0)
        return std::nullopt;
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(ticksPerSecond);
}

} // namespace

double ProcessCpuSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0.0;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("VmHWM:"))
            continue;
        // "VmHWM:    123456 kB"
        const QList<QByteArray> parts = line.simplified().split(' ');
        return parts.size() >= 2 ? parts[1].toDouble() / 1024.0 : 0.0;
    }
    return 0.0;
}

double MonotonicSeconds()
{
    using namespace std::chrono;
    // The clock's zero point is arbitrary, so just the difference of two readings means anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<double> SoundServerCpuSeconds()
{
    // The server this run started writes its process number into its own
    // runtime folder; any other sound server of the user (a desktop's, a
    // test's) is not this run's, and one that exits between two readings
    // would make the difference negative.
    const QByteArray runtime = qgetenv("PULSE_RUNTIME_PATH");
    if (runtime.isEmpty())
        return std::nullopt;
    QFile pidFile(QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const long pid = pidFile.readAll().trimmed().toLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return cpuSecondsOf(QString::number(pid));
}
