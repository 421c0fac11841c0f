/*
 * Reads processor time, peak memory and a clock for the benchmark, from getrusage, /proc and the
 * steady clock. The processor times are running totals, so a caller takes one reading before and
 * one after and subtracts. A source that cannot be read counts as 0.
 */
#include "bench/ProcessStats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

namespace {

double seconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// User plus system time of process `pid` from /proc, in seconds.
double cpuSecondsOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0.0;
    // "pid (name) state ppid ...": the fields after the name, utime and
    // stime being the 12th and 13th of them.
    const QByteArray line = stat.readAll();
    // The name may itself hold blanks and brackets, so the split starts after the last ')' and the
    // blank behind it. For "42 (a b) S 1 ..." fields[0] is "S", which puts utime at index 11.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (fields.size() < 13 || ticksPerSecond <= 0)
        return 0.0;
    // The kernel counts in clock ticks: 250 ticks at 100 per second are 2.5 s.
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

double SoundServerCpuSeconds()
{
    double total = 0.0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // /proc also has folders that are no process, such as "sys"; process folders start with a
        // digit.
        if (!pid.front().isDigit() || QFileInfo(proc.filePath(pid)).ownerId() != getuid())
            continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        // A process may end between the listing and this open; it is then passed over.
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name == "pulseaudio" || name == "pipewire-pulse")
            total += cpuSecondsOf(pid);
    }
    return total;
}
