/*
 * Opens and closes the same table in the real window over and over and records what the process
 * still holds after each close. RunReopen sets the file limit, builds the window, takes a starting
 * count, then for each round opens, plays, stops, waits for the background teardown and counts
 * again through countsNow. Its JSON result is the sole input of FormatReopen, which prints one row
 * per close and a closing line with the highest figures, so the keys written in one must match
 * those read in the other.
 */
#include "bench/ReopenRun.h"

#include "app/TForm1.h"
#include "bench/BenchWindow.h"
#include "bench/ProcessCounts.h"
#include "bench/ProcessStats.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "engine/media/gst/MediaTeardown.h"

#include <QJsonArray>
#include <QListWidget>

#include <glib.h>

#include <sys/resource.h>

#include <algorithm>

namespace {

// The longest a close may take to be torn down in the background.
constexpr double TeardownLimitSec = 60.0;

// The counts once idle pooled threads are gone: GLib keeps them for 15 s
// for reuse, which is no leak. Told to stop, they take a moment to end, so
// the threads are counted until their number stops falling (or for at most
// a few seconds).
QJsonObject countsNow()
{
    constexpr double LongestWait = 5.0;
    const double until = MonotonicSeconds() + LongestWait;
    g_thread_pool_stop_unused_threads();
    ProcessCounts counts = CurrentProcessCounts();
    // Five checks in a row without a fall end the wait, so it lasts about half a second at least.
    // With 20, 14, 14, 14, 14, 14, 14 threads the fall to 14 sets steady back to 0 and the next
    // five checks finish it.
    for (int steady = 0; steady < 5 && MonotonicSeconds() < until;) {
        RunEventsFor(0.1);
        // Asked again on every pass, because threads may have become idle since the last request.
        g_thread_pool_stop_unused_threads();
        const ProcessCounts now = CurrentProcessCounts();
        steady = now.threads < counts.threads ? 0 : steady + 1;
        counts = now;
    }
    return {{QStringLiteral("descriptors"), counts.descriptors},
            {QStringLiteral("threads"), counts.threads},
            {QStringLiteral("rss_mb"), counts.residentMegabytes},
            {QStringLiteral("heap_mb"), counts.heapInUseMegabytes}};
}

} // namespace

QJsonObject RunReopen(const ReopenSettings &settings)
{
    QJsonObject out;
    // The limit holds for the whole process and is not put back. It is set before the window is
    // made, so everything opened from there on falls under it.
    if (settings.fileLimit > 0) {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        // The soft limit may not exceed the hard one, or setrlimit refuses it. Asking for 1024
        // under a hard limit of 512 therefore gives 512, and file_limit reports that number.
        limit.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(settings.fileLimit), limit.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            out[QStringLiteral("error")] = QStringLiteral("the open-file limit cannot be set");
            return out;
        }
        out[QStringLiteral("file_limit")] = static_cast<qint64>(limit.rlim_cur);
    }
    BenchWindow bench;
    TForm1 &form = bench.form;
    QStringList &messages = bench.messages;
    RunEventsFor(0.5);
    ChooseTableSize(form, settings.n);
    form.ListBox1->addItem(settings.clip);
    form.ListBox1->setCurrentRow(0);
    // Counted with the window up and the clip listed but before any opening, so the window's own
    // descriptors and threads belong to the baseline.
    out[QStringLiteral("start")] = countsNow();
    out[QStringLiteral("n")] = settings.n;

    QJsonArray closes;
    int failed = 0;
    for (int opening = 1; opening <= settings.openings; ++opening) {
        // Emptied for each round, so that a message seen below belongs to this opening and not to
        // an earlier one.
        messages.clear();
        const double openStart = MonotonicSeconds();
        form.ListBox1DblClick();
        // An opening that leaves any message counts as failed, even when the player says it is
        // open.
        const bool opened = player.OPENED && messages.isEmpty();
        const double openSec = MonotonicSeconds() - openStart;
        if (!opened)
            ++failed;
        // A failed opening goes through the same play time and stop as a good one, so its row also
        // shows what a failure leaves behind.
        RunEventsFor(settings.playSec);
        form.Stop1Click();
        const double until = MonotonicSeconds() + TeardownLimitSec;
        // Runs events at least once before looking at the count. If the limit of 60 s passes
        // first, the counts are taken with teardowns still pending.
        do
            RunEventsFor(0.05);
        while (PendingTeardownCount() > 0 && MonotonicSeconds() < until);
        QJsonObject close = countsNow();
        close[QStringLiteral("opened")] = opened;
        close[QStringLiteral("open_s")] = openSec;
        if (!opened)
            close[QStringLiteral("messages")] = messages.join(QLatin1Char(' ')).simplified();
        closes.append(close);
        std::fprintf(stderr, "close %d: %d descriptors, %d threads, %.1f MB resident, %.1f MB heap in use%s\n",
                     opening, close[QStringLiteral("descriptors")].toInt(), close[QStringLiteral("threads")].toInt(),
                     close[QStringLiteral("rss_mb")].toDouble(), close[QStringLiteral("heap_mb")].toDouble(),
                     opened ? "" : " (the opening failed)");
    }
    out[QStringLiteral("closes")] = closes;
    out[QStringLiteral("failed_openings")] = failed;
    return out;
}

QString FormatReopen(const QJsonObject &result)
{
    if (result.contains(QStringLiteral("error")))
        return QStringLiteral("error: %1\n").arg(result[QStringLiteral("error")].toString());
    const QJsonObject start = result[QStringLiteral("start")].toObject();
    const QJsonArray closes = result[QStringLiteral("closes")].toArray();
    const int n = result[QStringLiteral("n")].toInt();
    // The one argument n fills both places of %2: n = 6 with a limit gives "6x6 under a limit of
    // 1024 open files".
    QString text = QStringLiteral("%1 openings of %2x%2%3; at the start %4 descriptors, %5 threads, %6 MB\n")
                       .arg(closes.size())
                       .arg(n)
                       .arg(result.contains(QStringLiteral("file_limit"))
                                ? QStringLiteral(" under a limit of %1 open files")
                                      .arg(result[QStringLiteral("file_limit")].toInteger())
                                : QString())
                       .arg(start[QStringLiteral("descriptors")].toInt())
                       .arg(start[QStringLiteral("threads")].toInt())
                       .arg(start[QStringLiteral("rss_mb")].toDouble(), 0, 'f', 1);
    text += QStringLiteral("close  opened  open s  descriptors  threads  RSS MB  heap MB\n");
    // Growth is measured from the first close rather than from the start, so what the first
    // opening loads once and keeps does not count as growth.
    double firstMb = 0.0, highestMb = 0.0;
    int highestDescriptors = 0, highestThreads = 0;
    for (qsizetype i = 0; i < closes.size(); ++i) {
        const QJsonObject c = closes[i].toObject();
        const double mb = c[QStringLiteral("rss_mb")].toDouble();
        if (i == 0)
            firstMb = mb;
        highestMb = std::max(highestMb, mb);
        highestDescriptors = std::max(highestDescriptors, c[QStringLiteral("descriptors")].toInt());
        highestThreads = std::max(highestThreads, c[QStringLiteral("threads")].toInt());
        text += QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                    .arg(i + 1, 5)
                    .arg(c[QStringLiteral("opened")].toBool() ? QStringLiteral("yes") : QStringLiteral(" NO"), 6)
                    .arg(c[QStringLiteral("open_s")].toDouble(), 6, 'f', 2)
                    .arg(c[QStringLiteral("descriptors")].toInt(), 11)
                    .arg(c[QStringLiteral("threads")].toInt(), 7)
                    .arg(mb, 6, 'f', 1)
                    .arg(c[QStringLiteral("heap_mb")].toDouble(), 7, 'f', 1);
    }
    // With 200 MB after the first close and 230 MB at the highest, the last figure is 15.0 %. It
    // is 0 when there was no close or its memory could not be read.
    text += QStringLiteral("failed openings: %1; highest after a close: %2 descriptors, %3 threads, %4 MB "
                           "(first close %5 MB, %6%)\n")
                .arg(result[QStringLiteral("failed_openings")].toInt())
                .arg(highestDescriptors)
                .arg(highestThreads)
                .arg(highestMb, 0, 'f', 1)
                .arg(firstMb, 0, 'f', 1)
                .arg(firstMb > 0.0 ? (highestMb / firstMb - 1.0) * 100.0 : 0.0, 0, 'f', 1);
    return text;
}
