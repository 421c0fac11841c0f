#include "bench/TableRun.h"

#include "app/MessageBox.h"
#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "bench/ProcessStats.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "engine/media/VideoWindow.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QJsonArray>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double TickInterval = 0.2;

// Timestamps of Timer1's ticks as they are delivered, before its handler
// runs.
class TickRecorder : public QObject {
public:
    bool recording = false;
    std::vector<double> times;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (recording && event->type() == QEvent::Timer)
            times.push_back(MonotonicSeconds());
        return false;
    }
};

void runEventsFor(double seconds)
{
    if (seconds <= 0.0)
        return;
    QEventLoop loop;
    QTimer::singleShot(std::max(1, TruncToInt(seconds * 1000.0)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void runEventsUntil(double monotonicEnd)
{
    runEventsFor(monotonicEnd - MonotonicSeconds());
}

// The video windows of the table's cells, in cell order; null where a cell
// has none.
std::vector<VideoWindow *> cellWindows(const TForm1 &form)
{
    const PlayerState &s = player;
    std::vector<VideoWindow *> cells(static_cast<std::size_t>(s.ITEMS), nullptr);
    for (VideoWindow *w : form.Panel1->findChildren<VideoWindow *>()) {
        for (int i = 0; i < s.ITEMS; ++i) {
            if (w->isVisible() && w->x() == s._Left[i] && w->y() == s._Top[i])
                cells[static_cast<std::size_t>(i)] = w;
        }
    }
    return cells;
}

std::vector<quint64> paintedCounts(const std::vector<VideoWindow *> &cells)
{
    std::vector<quint64> counts;
    for (const VideoWindow *w : cells)
        counts.push_back(w ? w->paintedFrames() : 0);
    return counts;
}

// Each cell's (position - start offset), in seconds.
std::vector<double> playedSeconds()
{
    const PlayerState &s = player;
    std::vector<double> played;
    for (int i = 0; i < s.ITEMS; ++i) {
        LONGLONG p = 0;
        s.g_pSeek[i]->GetCurrentPosition(&p);
        played.push_back(static_cast<double>(p) / 1e7 - s.POSITION[i]);
    }
    return played;
}

double spreadOf(const std::vector<double> &played)
{
    if (played.empty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(played.begin(), played.end());
    return *hi - *lo;
}

double positionSpread()
{
    return spreadOf(playedSeconds());
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = fraction * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(values.size() - 1, below + 1);
    return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

void chooseTableSize(TForm1 &form, int n)
{
    switch (n) {
    case 2: form.N2x21Click(); break;
    case 3: form.N3x31Click(); break;
    case 4: form.N4x41Click(); break;
    case 5: form.N5x51Click(); break;
    default: form.N6x61Click(); break;
    }
}

} // namespace

QJsonObject RunTable(const TableRunSettings &settings)
{
    QJsonObject out;
    QStringList messages;
    SetMessageSink([&messages](const QString &text) { messages << text; });

    TForm1 form;
    TAboutBox about(&form);
    AboutBox = &about;
    form.show();
    runEventsFor(0.5);

    chooseTableSize(form, settings.n);
    form.ListBox1->addItem(settings.clip);
    form.ListBox1->setCurrentRow(0);

    TickRecorder ticks;
    form.Timer1->installEventFilter(&ticks);

    const double cpuBeforeOpen = ProcessCpuSeconds();
    const double openStart = MonotonicSeconds();
    form.ListBox1DblClick();
    const double opened = MonotonicSeconds();
    out[QStringLiteral("open_s")] = opened - openStart;
    out[QStringLiteral("open_cpu_s")] = ProcessCpuSeconds() - cpuBeforeOpen;
    if (!player.OPENED) {
        out[QStringLiteral("error")] = QStringLiteral("the table did not open: ") + messages.join(QLatin1Char(' '));
        AboutBox = nullptr;
        return out;
    }
    const std::vector<VideoWindow *> cells = cellWindows(form);
    out[QStringLiteral("cell_w")] = player._Width[0];
    out[QStringLiteral("cell_h")] = player._Height[0];

    // Until every cell has painted a picture of its own.
    const auto allShown = [&cells] {
        return std::all_of(cells.begin(), cells.end(), [](const VideoWindow *w) { return w && w->paintedFrames() > 0; });
    };
    constexpr double LongestWait = 10.0;
    while (!allShown() && MonotonicSeconds() < opened + LongestWait)
        runEventsFor(0.01);
    out[QStringLiteral("all_shown_s")] = allShown() ? MonotonicSeconds() - openStart : -1.0;
    runEventsUntil(opened + settings.warmupSec);
    const std::vector<quint64> paintedBefore = paintedCounts(cells);
    const double cpuBefore = ProcessCpuSeconds();
    const double windowStart = MonotonicSeconds();
    ticks.recording = true;

    // Cell positions once a second, the last at the end of the play time.
    std::vector<double> spreads;
    for (double at = opened + settings.warmupSec + 1.0; at < opened + settings.playSec; at += 1.0) {
        runEventsUntil(at);
        spreads.push_back(positionSpread());
    }
    runEventsUntil(opened + settings.playSec);
    const std::vector<double> playedAtEnd = playedSeconds();
    const double spreadAtEnd = spreadOf(playedAtEnd);
    ticks.recording = false;
    const double windowEnd = MonotonicSeconds();
    const double cpuAfter = ProcessCpuSeconds();
    const std::vector<quint64> paintedAfter = paintedCounts(cells);

    const double window = windowEnd - windowStart;
    std::vector<double> cellFps;
    quint64 shown = 0;
    QJsonArray perCell;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const quint64 frames = paintedAfter[i] - paintedBefore[i];
        shown += frames;
        cellFps.push_back(window > 0.0 ? static_cast<double>(frames) / window : 0.0);
        perCell.append(cellFps.back());
    }
    std::vector<double> late;
    for (std::size_t k = 1; k < ticks.times.size(); ++k)
        late.push_back(std::max(0.0, ticks.times[k] - ticks.times[k - 1] - TickInterval));

    double meanFps = 0.0;
    for (double f : cellFps)
        meanFps += f;
    meanFps = cellFps.empty() ? 0.0 : meanFps / static_cast<double>(cellFps.size());
    const double cpu = cpuAfter - cpuBefore;

    out[QStringLiteral("cells")] = static_cast<int>(cells.size());
    out[QStringLiteral("missing_windows")] =
        static_cast<int>(std::count(cells.begin(), cells.end(), nullptr));
    out[QStringLiteral("window_s")] = window;
    out[QStringLiteral("fps_due")] = settings.fps;
    out[QStringLiteral("fps_mean")] = meanFps;
    out[QStringLiteral("fps_min")] = cellFps.empty() ? 0.0 : *std::min_element(cellFps.begin(), cellFps.end());
    out[QStringLiteral("fps_cells")] = perCell;
    out[QStringLiteral("frames_shown")] = static_cast<double>(shown);
    out[QStringLiteral("cores")] = window > 0.0 ? cpu / window : 0.0;
    out[QStringLiteral("cpu_per_frame_ms")] = shown > 0 ? cpu / static_cast<double>(shown) * 1000.0 : 0.0;
    out[QStringLiteral("ticks")] = static_cast<int>(ticks.times.size());
    out[QStringLiteral("late_median_ms")] = percentile(late, 0.5) * 1000.0;
    out[QStringLiteral("late_p99_ms")] = percentile(late, 0.99) * 1000.0;
    out[QStringLiteral("late_max_ms")] = late.empty() ? 0.0 : *std::max_element(late.begin(), late.end()) * 1000.0;
    out[QStringLiteral("spread_ms")] = spreadAtEnd * 1000.0;
    QJsonArray played;
    for (double seconds : playedAtEnd)
        played.append(seconds);
    out[QStringLiteral("played_cells_s")] = played;
    out[QStringLiteral("spread_median_ms")] = percentile(spreads, 0.5) * 1000.0;

    const double stopStart = MonotonicSeconds();
    form.Stop1Click();
    out[QStringLiteral("stop_s")] = MonotonicSeconds() - stopStart;
    out[QStringLiteral("peak_mb")] = PeakResidentMegabytes();
    if (!messages.isEmpty())
        out[QStringLiteral("messages")] = messages.join(QLatin1Char(' '));
    AboutBox = nullptr;
    return out;
}
