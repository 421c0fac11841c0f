#include "bench/TableRun.h"

#include "app/SaveDialog.h"
#include "app/TForm1.h"
#include "app/widgets/TProgressBar.h"
#include "bench/BenchWindow.h"
#include "bench/ProcessStats.h"
#include "bench/SinkSilence.h"
#include "bench/TableWatch.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "engine/media/gst/PipelineRelay.h"
#include "engine/media/video/VideoWindow.h"
#include "table/PictureSaver.h"

#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QListWidget>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The gap expected between two ticks, in seconds; what a gap has beyond it is the lateness.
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
        // False passes the event on, so the timer's handler and the other filter still get it.
        return false;
    }
};

// When the first cell's preroll is over: its video window is made right
// after its render, and the cells' owner hears of the new child at once,
// while the opening still holds the GUI thread. From then on the window
// waits only on the rest of the opening.
class FirstCellRecorder : public QObject {
public:
    std::optional<double> firstAt;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && !firstAt)
            firstAt = MonotonicSeconds();
        return false;
    }
};

// The moments each cell's window paints a new picture, with the picture's
// place in the film, seen as the paint event arrives.
class PaintRecorder : public QObject {
public:
    struct Paint {
        double at;
        double streamSec;
    };

    // A null cell keeps its empty slot in paints, so an index here is the cell's number everywhere
    // else.
    explicit PaintRecorder(const std::vector<VideoWindow *> &cells) : paints(cells.size()), cells_(cells)
    {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            lastStream_.push_back(GST_CLOCK_TIME_NONE);
            if (cells_[i])
                cells_[i]->installEventFilter(this);
        }
    }

    bool recording = false;
    std::vector<std::vector<Paint>> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!recording || event->type() != QEvent::Paint)
            return false;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i] != watched)
                continue;
            const GstClockTime stream = cells_[i]->frameStreamTime();
            // A window also repaints without a new frame, for instance when it is uncovered. The
            // same stream time as last time means the same picture, which must not end a freeze.
            if (cells_[i]->frame().isNull() || stream == lastStream_[i])
                break;
            lastStream_[i] = stream;
            paints[i].push_back({MonotonicSeconds(), GST_CLOCK_TIME_IS_VALID(stream)
                                                         ? static_cast<double>(stream) / GST_SECOND
                                                         : -1.0});
            break;
        }
        return false;
    }

private:
    std::vector<VideoWindow *> cells_;
    std::vector<GstClockTime> lastStream_;
};

// The moments of Timer1's ticks that looped the table: the progress bar
// stands at 0 after such a tick, having stood far along before it.
class LoopRecorder : public QObject {
public:
    explicit LoopRecorder(const QProgressBar *bar) : bar_(bar) {}

    bool recording = false;
    std::vector<double> loops;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        const int value = bar_->value();
        // The filter runs before the handler, so the value seen here was left by the previous
        // tick, and that tick's time is the one to store. If the bar stood at 700 and the tick at
        // 10.0 s set it to 0, the tick at 10.2 s sees 0 after 700 and records 10.0. The threshold
        // of 500 keeps small moves near the start from passing as loops.
        if (recording && value < lastValue_ / 2 && lastValue_ > 500)
            loops.push_back(lastTick_);
        // Kept up even while not recording, so the first recorded tick has a true value to compare
        // with.
        lastValue_ = value;
        lastTick_ = MonotonicSeconds();
        return false;
    }

private:
    const QProgressBar *bar_;
    int lastValue_ = 0;
    double lastTick_ = 0.0;
};

void runEventsUntil(double monotonicEnd)
{
    // Waiting for a moment rather than a duration keeps the time spent between waits from adding
    // up.
    RunEventsFor(monotonicEnd - MonotonicSeconds());
}

// The video windows of the table's cells, in cell order; null where a cell
// has none.
std::vector<VideoWindow *> cellWindows(const TForm1 &form)
{
    const PlayerState &s = player;
    std::vector<VideoWindow *> cells(static_cast<std::size_t>(s.ITEMS), nullptr);
    for (VideoWindow *w : form.Panel1->findChildren<VideoWindow *>()) {
        for (int i = 0; i < s.ITEMS; ++i) {
            // The children come in no order tied to the cells, so a window is matched to its cell
            // by its top left corner. Hidden windows are passed over, as one may lie at the same
            // place.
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
        // Positions come in units of 100 ns: 25,000,000 is 2.5 s, and with a start offset of 1.5 s
        // the cell has played 1.0 s. Without the offset, cells playing in step would look far
        // apart.
        played.push_back(static_cast<double>(p) / 1e7 - s.POSITION[i]);
    }
    return played;
}

double spreadOf(const std::vector<double> &played)
{
    if (played.empty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(played.begin(), played.end());
    // Played times of 3.98, 4.00 and 4.03 s give 0.05 s.
    return *hi - *lo;
}

double positionSpread()
{
    return spreadOf(playedSeconds());
}

struct Freeze {
    double seconds = 0.0;
    int cell = -1;
    double from = 0.0; // when it began
};

// The longest any cell went without a new picture between from and to.
Freeze longestFreeze(const std::vector<std::vector<PaintRecorder::Paint>> &paints, double from, double to)
{
    Freeze worst;
    const auto consider = [&](int cell, double start, double end) {
        if (end - start > worst.seconds)
            worst = {end - start, cell, start};
    };
    for (std::size_t i = 0; i < paints.size(); ++i) {
        const int cell = static_cast<int>(i);
        // The stretches before the first paint and after the last count too. From 0 to 5 with
        // paints at 1.0 and 1.2 the gaps are 1.0, 0.2 and 3.8, so the answer is 3.8 from 1.2. A
        // cell that never painted is frozen for the whole span.
        double last = from;
        for (const PaintRecorder::Paint &p : paints[i]) {
            if (p.at < from)
                continue;
            consider(cell, last, p.at);
            last = p.at;
        }
        consider(cell, last, to);
    }
    return worst;
}

// Each cell's new pictures from `from` on, as [seconds after from, the
// picture's place in the film in seconds].
QJsonArray paintTimeline(const std::vector<std::vector<PaintRecorder::Paint>> &paints, double from)
{
    QJsonArray cells;
    for (const std::vector<PaintRecorder::Paint> &cell : paints) {
        QJsonArray timeline;
        for (const PaintRecorder::Paint &p : cell) {
            if (p.at >= from)
                timeline.append(QJsonArray{p.at - from, p.streamSec});
        }
        cells.append(timeline);
    }
    return cells;
}

// The worst time over the loops from the loop's tick until every cell
// painted a picture of its offset: within one frame of it, or of where the
// cell has honestly got to since the tick. A cell that never did before the
// next loop counts until then.
struct LoopWait {
    double seconds = 0.0;
    int cell = -1;
};

LoopWait loopSeconds(const std::vector<std::vector<PaintRecorder::Paint>> &paints, const std::vector<double> &loops,
                     double end, double frameSec, double rate)
{
    LoopWait worst;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        const double tick = loops[k];
        const double next = k + 1 < loops.size() ? loops[k + 1] : end;
        for (std::size_t i = 0; i < paints.size(); ++i) {
            const double offset = player.POSITION[i];
            double reached = next;
            for (const PaintRecorder::Paint &p : paints[i]) {
                if (p.at <= tick || p.at >= next)
                    continue;
                if (p.streamSec >= offset - frameSec && p.streamSec <= offset + (p.at - tick) * rate + frameSec) {
                    reached = p.at;
                    break;
                }
            }
            if (reached - tick > worst.seconds)
                worst = {reached - tick, static_cast<int>(i)};
        }
    }
    return worst;
}

// How late each of Timer1's ticks came after the one before, beyond its
// interval.
std::vector<double> tickLateness(const std::vector<double> &times)
{
    std::vector<double> late;
    for (std::size_t k = 1; k < times.size(); ++k)
        late.push_back(std::max(0.0, times[k] - times[k - 1] - TickInterval));
    return late;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Interpolates between the two nearest values: for 10, 20, 30, 40 and a fraction of 0.5 the
    // rank is 1.5, which gives 25. At the top rank the upper neighbour is clamped to the last
    // value.
    const double rank = fraction * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(values.size() - 1, below + 1);
    return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

// How late each loop comes against its moment on the table's time line:
// the line is read off the pictures every cell painted in the second before
// the loop (a picture's moment less its place in the cell's stretch), and a
// cell's first picture after its wrap is due where that line, one stretch
// on, puts it. The worst over cells and loops, in seconds; negative when
// every wrap came early. Cells that never wrapped before the next loop are
// left to loop_ms.
std::optional<double> loopLateSeconds(const std::vector<std::vector<PaintRecorder::Paint>> &paints,
                                      const std::vector<double> &loops, double end, double rate)
{
    if (!(rate > 0.0) || !std::isfinite(rate))
        return std::nullopt;
    const PlayerState &s = player;
    const auto stretchOf = [&s](std::size_t i) {
        const double next = static_cast<int>(i) + 1 < s.ITEMS ? s.POSITION[i + 1] : s.DurationSec;
        return next - s.POSITION[i];
    };
    // The first picture of cell i after its wrap within [from, to): one that
    // goes back by more than half a stretch.
    const auto wrapOf = [&](std::size_t i, double from, double to) -> std::optional<std::size_t> {
        const std::vector<PaintRecorder::Paint> &cell = paints[i];
        for (std::size_t j = 1; j < cell.size(); ++j) {
            if (cell[j].at < from || cell[j].at >= to || cell[j].streamSec < 0.0 || cell[j - 1].streamSec < 0.0)
                continue;
            if (cell[j].streamSec < cell[j - 1].streamSec - stretchOf(i) / 2.0)
                return j;
        }
        return std::nullopt;
    };
    std::optional<double> worst;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        const double tick = loops[k];
        // Halfway to the loops either side at most: short stretches loop often.
        const double from = k > 0 ? std::max(tick - 1.0, (loops[k - 1] + tick) / 2.0) : tick - 1.0;
        const double to = k + 1 < loops.size() ? (tick + loops[k + 1]) / 2.0 : end;
        std::vector<std::optional<std::size_t>> wraps;
        std::vector<double> origins;
        for (std::size_t i = 0; i < paints.size(); ++i) {
            wraps.push_back(wrapOf(i, from, to));
            if (!wraps.back())
                continue;
            // Back from the wrap, within a second and this pass of the stretch.
            const std::vector<PaintRecorder::Paint> &cell = paints[i];
            const double lastBefore = cell[*wraps.back() - 1].at;
            for (std::size_t j = *wraps.back(); j-- > 0;) {
                if (cell[j].at < lastBefore - 1.0 || cell[j].streamSec < 0.0 ||
                    (j + 1 < *wraps.back() && cell[j].streamSec > cell[j + 1].streamSec + stretchOf(i) / 2.0))
                    break;
                origins.push_back(cell[j].at - (cell[j].streamSec - s.POSITION[i]) / rate);
            }
        }
        if (origins.empty())
            continue;
        const double origin = percentile(origins, 0.5);
        for (std::size_t i = 0; i < paints.size(); ++i) {
            if (!wraps[i])
                continue;
            const PaintRecorder::Paint &p = paints[i][*wraps[i]];
            const double late = p.at - (origin + (stretchOf(i) + p.streamSec - s.POSITION[i]) / rate);
            worst = worst ? std::max(*worst, late) : late;
        }
    }
    return worst;
}

// The time from a speed change until every cell runs at the new rate: its
// position advances at least 90 % as fast as asked over 0.4 s.
double speedChangeSeconds(TForm1 &form, int sliderPosition, double rate)
{
    constexpr double Span = 0.4, Step = 0.05, Limit = 5.0;
    const PlayerState &s = player;
    std::vector<std::vector<std::pair<double, double>>> samples(static_cast<std::size_t>(s.ITEMS));
    // Taken before the slider moves, so the time its handlers need is part of the result.
    const double changed = MonotonicSeconds();
    form.TrackBar2->setValue(sliderPosition);
    std::vector<double> reached(samples.size(), -1.0);
    while (MonotonicSeconds() < changed + Limit &&
           std::any_of(reached.begin(), reached.end(), [](double r) { return r < 0.0; })) {
        RunEventsFor(Step);
        const double now = MonotonicSeconds();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            LONGLONG p = 0;
            s.g_pSeek[i]->GetCurrentPosition(&p);
            samples[i].push_back({now, static_cast<double>(p) / 1e7});
            if (reached[i] >= 0.0)
                continue;
            for (const auto &[t, pos] : samples[i]) {
                // Samples run from oldest to newest, so once one is too recent the rest are as
                // well.
                if (now - t < Span)
                    break;
                // The second test limits the span to 0.475 s, so an older sample from the former
                // speed cannot weigh in. At rate 1.5, going from 10.0 to 10.6 s in 0.42 s is 1.43,
                // above the 1.35 required.
                if ((samples[i].back().second - pos) / (now - t) >= 0.9 * rate && now - t <= Span + Step * 1.5) {
                    // The start of the proving span is stored, not its end, so the 0.4 s needed
                    // for proof is not charged to the cell.
                    reached[i] = t - changed;
                    break;
                }
            }
        }
    }
    double worst = 0.0;
    // A cell that never got up to speed counts as the full 5 s.
    for (double r : reached)
        worst = std::max(worst, r < 0.0 ? Limit : r);
    return worst;
}

} // namespace

QJsonObject RunTable(const TableRunSettings &settings)
{
    QJsonObject out;
    BenchWindow bench;
    TForm1 &form = bench.form;
    const QStringList &messages = bench.messages;
    RunEventsFor(0.5);

    ChooseTableSize(form, settings.n);
    form.ListBox1->addItem(settings.clip);
    form.ListBox1->setCurrentRow(0);

    TickRecorder ticks;
    form.Timer1->installEventFilter(&ticks);
    LoopRecorder loops(form.ProgressBar1);
    form.Timer1->installEventFilter(&loops);
    ProgressWatch progress(form);
    FailedPipelineCounter failures;

    // From the opening on, so the recorder has settled when counting starts.
    SinkSilence silence;
    const double cpuBeforeOpen = ProcessCpuSeconds();
    const double memoryBeforeOpen = PeakResidentMegabytes();
    FirstCellRecorder firstCell;
    form.Panel1->installEventFilter(&firstCell);
    TickRecorder openingTicks;
    form.Timer1->installEventFilter(&openingTicks);
    const double openStart = MonotonicSeconds();
    form.ListBox1DblClick();
    const double opened = MonotonicSeconds();
    form.Panel1->removeEventFilter(&firstCell);
    openingTicks.recording = true;
    out[QStringLiteral("open_s")] = opened - openStart;
    out[QStringLiteral("open_after_first_ms")] =
        firstCell.firstAt ? QJsonValue((opened - *firstCell.firstAt) * 1000.0) : QJsonValue();
    out[QStringLiteral("open_cpu_s")] = ProcessCpuSeconds() - cpuBeforeOpen;
    if (!player.OPENED) {
        out[QStringLiteral("error")] = QStringLiteral("the table did not open: ") + messages.join(QLatin1Char(' '));
        return out;
    }
    const std::vector<VideoWindow *> cells = cellWindows(form);
    out[QStringLiteral("cell_w")] = player._Width[0];
    out[QStringLiteral("cell_h")] = player._Height[0];
    BlackCellSampler blackCells(cells);
    // From the opening on: the pictures before every cell showed one count
    // for the stretch each came from; the figures from that moment on
    // (frozen, loop) leave them out.
    PaintRecorder paints(cells);
    paints.recording = true;

    // Until every cell has painted a picture of its own.
    const auto allShown = [&cells] {
        return std::all_of(cells.begin(), cells.end(), [](const VideoWindow *w) { return w && w->paintedFrames() > 0; });
    };
    constexpr double LongestWait = 10.0;
    while (!allShown() && MonotonicSeconds() < opened + LongestWait)
        RunEventsFor(0.01);
    out[QStringLiteral("all_shown_s")] = allShown() ? MonotonicSeconds() - openStart : -1.0;
    // Timer1's lateness after the first cell's preroll: the rest of the
    // opening holds the GUI thread at a stretch, then the ticks until every
    // cell has painted may come late too.
    openingTicks.recording = false;
    form.Timer1->removeEventFilter(&openingTicks);
    double lateOpening = firstCell.firstAt ? opened - *firstCell.firstAt : 0.0;
    for (const double late : tickLateness(openingTicks.times))
        lateOpening = std::max(lateOpening, late);
    out[QStringLiteral("late_after_first_preroll_ms")] = lateOpening * 1000.0;
    loops.recording = true;
    const double allShownAt = MonotonicSeconds();
    const long long handedBefore = relay::SeeksServedWithoutSeeking();
    runEventsUntil(opened + settings.warmupSec);
    const std::vector<quint64> paintedBefore = paintedCounts(cells);
    const double cpuBefore = ProcessCpuSeconds();
    const std::optional<double> serverCpuBefore = SoundServerCpuSeconds();
    const double windowStart = MonotonicSeconds();
    ticks.recording = true;

    double saveStart = -1.0, saveEnd = -1.0;
    bool saved = false;
    if (!settings.savePicture.isEmpty()) {
        SetSaveChooser([path = settings.savePicture](QWidget *, const QString &) { return std::optional<QString>(path); });
        QObject::connect(form.PictureSaver1, &PictureSaver::finished, [&](bool ok, const QString &, const QString &) {
            saveEnd = MonotonicSeconds();
            saved = ok;
        });
        saveStart = MonotonicSeconds();
        form.Savepicture1Click();
    }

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
    paints.recording = false;
    loops.recording = false;
    const double windowEnd = MonotonicSeconds();
    silence.stop();
    const double cpuAfter = ProcessCpuSeconds();
    const std::optional<double> serverCpuAfter = SoundServerCpuSeconds();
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
    const std::vector<double> late = tickLateness(ticks.times);

    if (saveStart >= 0.0) {
        double lateWhileSaving = 0.0;
        for (std::size_t k = 1; k < ticks.times.size(); ++k)
            if (ticks.times[k] >= saveStart && (saveEnd < 0.0 || ticks.times[k - 1] <= saveEnd))
                lateWhileSaving = std::max(lateWhileSaving, late[k - 1]);
        out[QStringLiteral("saved")] = saved;
        out[QStringLiteral("save_s")] = saveEnd >= 0.0 ? saveEnd - saveStart : -1.0;
        out[QStringLiteral("late_while_saving_max_ms")] = lateWhileSaving * 1000.0;
    }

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
    // Null when the server was not there for both readings.
    out[QStringLiteral("server_cores")] =
        window > 0.0 && serverCpuBefore && serverCpuAfter && *serverCpuAfter >= *serverCpuBefore
            ? QJsonValue((*serverCpuAfter - *serverCpuBefore) / window)
            : QJsonValue();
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

    const Freeze freeze = longestFreeze(paints.paints, allShownAt, windowEnd);
    out[QStringLiteral("frozen_max_ms")] = freeze.seconds * 1000.0;
    // Which cell, and from when (seconds after every cell showed a picture):
    // where to look when it is long.
    out[QStringLiteral("frozen_cell")] = freeze.cell;
    out[QStringLiteral("frozen_after_s")] = freeze.from - allShownAt;
    if (settings.recordPaints)
        out[QStringLiteral("paints")] = paintTimeline(paints.paints, allShownAt);
    out[QStringLiteral("loops")] = static_cast<int>(loops.loops.size());
    // Of the loops' seeks, the share served by handing a pipeline on rather
    // than seeking.
    const double loopSeeks = static_cast<double>(loops.loops.size() * cells.size());
    out[QStringLiteral("handed_share")] =
        loopSeeks > 0.0 ? static_cast<double>(relay::SeeksServedWithoutSeeking() - handedBefore) / loopSeeks : 0.0;
    const LoopWait loopWait = loopSeconds(paints.paints, loops.loops, windowEnd,
                                          settings.fps > 0.0 ? 1.0 / settings.fps : 0.0, player.Speed);
    out[QStringLiteral("loop_ms")] = loopWait.seconds * 1000.0;
    out[QStringLiteral("loop_cell")] = loopWait.cell;
    const std::optional<double> loopLate = loopLateSeconds(paints.paints, loops.loops, windowEnd, player.Speed);
    out[QStringLiteral("loop_late_ms")] = loopLate ? QJsonValue(*loopLate * 1000.0) : QJsonValue();
    // Null when the monitor could not be heard.
    if (silence.listening()) {
        out[QStringLiteral("silence_max_ms")] = silence.longestWithin(windowStart, windowEnd) * 1000.0;
        double atLoops = 0.0;
        for (double loop : loops.loops)
            if (loop + 1.0 > windowStart && loop - 1.0 < windowEnd)
                atLoops = std::max(atLoops, silence.longestWithin(std::max(windowStart, loop - 1.0),
                                                              std::min(windowEnd, loop + 1.0)));
        out[QStringLiteral("loop_silence_max_ms")] = atLoops * 1000.0;
    } else {
        out[QStringLiteral("silence_max_ms")] = QJsonValue();
        out[QStringLiteral("loop_silence_max_ms")] = QJsonValue();
    }
    if (settings.measureSpeedChange) {
        // Slider position 1 is rate 1.5.
        constexpr int Position = 1;
        constexpr double Rate = 1.5;
        out[QStringLiteral("speed_ms")] = speedChangeSeconds(form, Position, Rate) * 1000.0;
        form.TrackBar2->setValue(0);
    }
    // What the table added to the program's own memory, per cell.
    out[QStringLiteral("memory_per_cell_mb")] =
        cells.empty() ? 0.0 : (PeakResidentMegabytes() - memoryBeforeOpen) / static_cast<double>(cells.size());

    out[QStringLiteral("black_share")] = blackCells.blackShare();
    std::vector<std::vector<double>> pictures;
    for (const std::vector<PaintRecorder::Paint> &cell : paints.paints) {
        pictures.emplace_back();
        for (const PaintRecorder::Paint &p : cell)
            pictures.back().push_back(p.streamSec);
    }
    out[QStringLiteral("outside_share")] =
        OutsideShare(pictures, std::vector<double>(player.POSITION, player.POSITION + player.ITEMS),
                     player.ITEMS > 0 ? player.DurationSec / player.ITEMS : 0.0,
                     settings.fps > 0.0 ? 1.0 / settings.fps : 0.0);
    out[QStringLiteral("failed_pipelines")] = failures.failed();
    out[QStringLiteral("progress_min")] = progress.seen() ? QJsonValue(progress.lowest()) : QJsonValue();
    out[QStringLiteral("progress_max")] = progress.seen() ? QJsonValue(progress.highest()) : QJsonValue();
    out[QStringLiteral("progress_backsteps")] = progress.backSteps();

    const double stopStart = MonotonicSeconds();
    form.Stop1Click();
    out[QStringLiteral("stop_s")] = MonotonicSeconds() - stopStart;
    out[QStringLiteral("peak_mb")] = PeakResidentMegabytes();
    if (!messages.isEmpty())
        out[QStringLiteral("messages")] = messages.join(QLatin1Char(' '));
    return out;
}
