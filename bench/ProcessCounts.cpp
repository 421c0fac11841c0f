/*
 * Takes stock of the running process from /proc/self and from the allocator's own figures. The
 * counts are read one after another, so they don't describe a single instant while other threads
 * work. A status file that can't be read gives 0 rather than an error. The descriptor listing goes
 * further than the count: it resolves each link and groups the targets by kind.
 */
#include "bench/ProcessCounts.h"

#include <QDir>
#include <QFile>

#include <map>

#include <malloc.h>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <chrono>
#include <cstddef>
#include <thread>

// The sanitizer's runtime has it; GCC 12 ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

int entriesIn(const QString &folder)
{
    // QDir::System is needed because links to sockets and pipes have targets that don't exist as
    // paths, and QDir leaves such broken links out otherwise.
    return static_cast<int>(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:    123456 kB"
        if (line.startsWith("VmRSS:")) {
            // simplified() folds the padding into single spaces, so the number is always the
            // second part: 123456 kB gives about 120.6.
            const QList<QByteArray> parts = line.simplified().split(' ');
            return parts.size() >= 2 ? parts[1].toDouble() / 1024.0 : 0.0;
        }
    }
    return 0.0;
}

constexpr double BytesPerMegabyte = 1024.0 * 1024.0;

double heapInUseMegabytes()
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's allocator serves malloc; glibc's figures stay empty.
    // It adds up its threads' counts without stopping them, and when the
    // frees come out ahead it answers 1 byte: such an answer is asked again.
    constexpr int Reads = 100;
    std::size_t bytes = __sanitizer_get_current_allocated_bytes();
    // At most 99 further reads, 1 ms apart; if the answer is still 0 or 1 after those, it is
    // returned as it is.
    for (int read = 1; read < Reads && bytes <= 1; ++read) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bytes = __sanitizer_get_current_allocated_bytes();
    }
    return static_cast<double>(bytes) / BytesPerMegabyte;
#else
    const struct mallinfo2 heap = mallinfo2();
    // glibc counts large blocks that it maps on their own in hblkhd, not in uordblks, so both are
    // needed for the total.
    return static_cast<double>(heap.uordblks + heap.hblkhd) / BytesPerMegabyte;
#endif
}

// "socket:[1234]" -> "socket", "/usr/lib/x.so" -> "file".
QString kindOf(const QString &target)
{
    // An in-memory file's target also begins with a slash, so it must be told apart before the
    // rest count as files.
    if (target.startsWith(QLatin1Char('/')))
        return target.startsWith(QLatin1String("/memfd:")) ? QStringLiteral("memfd") : QStringLiteral("file");
    const int bracket = target.indexOf(QLatin1String(":["));
    return bracket > 0 ? target.left(bracket) : target;
}

} // namespace

ProcessCounts CurrentProcessCounts()
{
    ProcessCounts counts;
    counts.descriptors = entriesIn(QStringLiteral("/proc/self/fd"));
    counts.threads = entriesIn(QStringLiteral("/proc/self/task"));
    counts.residentMegabytes = residentMegabytes();
    counts.heapInUseMegabytes = heapInUseMegabytes();
    return counts;
}

QString DescriptorKinds()
{
    // The map keeps the kinds sorted, so two listings name them in the same order and compare
    // easily.
    std::map<QString, int> kinds;
    const QDir folder(QStringLiteral("/proc/self/fd"));
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[512];
        // readlink() writes no terminating zero, so the length goes along with the buffer. A
        // descriptor closed since the listing gives -1 and is left out.
        const ssize_t length = ::readlink(QFile::encodeName(folder.filePath(name)).constData(), target, sizeof target);
        if (length > 0)
            ++kinds[kindOf(QString::fromLocal8Bit(target, static_cast<qsizetype>(length)))];
    }
    QStringList parts;
    for (const auto &[kind, count] : kinds)
        parts << QStringLiteral("%1 %2").arg(kind).arg(count);
    return parts.join(QStringLiteral(", "));
}
