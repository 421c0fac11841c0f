/*
 * Gathers playback faults from a running table by three routes: a timer polls the cells for
 * missing pictures, a Qt message handler counts failure lines, and a slot on the form's timer
 * parses the status bar text. The samplers keep their tallies in themselves, but the failure count
 * and the saved handler are file-wide, so only one counter may live at a time. OutsideShare is a
 * pure calculation over positions collected elsewhere.
 */
#include "bench/TableWatch.h"

#include "app/TForm1.h"
#include "app/widgets/TStatusBar.h"
#include "engine/media/video/VideoWindow.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <atomic>

namespace {

constexpr int LookEveryMs = 100;

// Atomic because Qt may call the message handler from whichever thread logs.
std::atomic<int> failedLines{0};
QtMessageHandler previousHandler = nullptr;

void countFailures(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String(": playback failed: ")))
        ++failedLines;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

BlackCellSampler::BlackCellSampler(std::vector<VideoWindow *> cells) : cells_(std::move(cells))
{
    connect(&timer_, &QTimer::timeout, this, &BlackCellSampler::look);
    timer_.start(LookEveryMs);
}

void BlackCellSampler::look()
{
    for (const VideoWindow *w : cells_) {
        if (!w || w->paintedFrames() == 0)
            continue;
        ++looks_;
        if (w->frame().isNull())
            ++black_;
    }
}

double BlackCellSampler::blackShare() const
{
    return looks_ > 0 ? static_cast<double>(black_) / static_cast<double>(looks_) : 0.0;
}

FailedPipelineCounter::FailedPipelineCounter()
{
    // Zeroed before the handler goes in, so no line counted by this instance is wiped.
    failedLines = 0;
    previousHandler = qInstallMessageHandler(countFailures);
}

FailedPipelineCounter::~FailedPipelineCounter()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

int FailedPipelineCounter::failed() const
{
    return failedLines;
}

ProgressWatch::ProgressWatch(TForm1 &form) : form_(form)
{
    // Connected after the window's own handler, so it reads what the tick
    // just wrote.
    connect(form.Timer1, &QTimer::timeout, this, &ProgressWatch::read);
}

void ProgressWatch::read()
{
    static const QString Prefix = QStringLiteral("Table playing: ");
    const QString text = form_.StatusBar1->panelText(1);
    if (!text.startsWith(Prefix) || !text.endsWith(QLatin1Char('%')))
        return;
    const QString number = text.mid(Prefix.size(), text.size() - Prefix.size() - 1);
    bool ok = false;
    double value = QLocale().toDouble(number, &ok);
    // The default locale may use a decimal comma; text with a point then gets a second try in
    // C-locale form.
    if (!ok)
        value = number.toDouble(&ok);
    if (!ok)
        return;
    if (!seen_) {
        // The first reading seeds both ends, otherwise the initial 0 would stay the lowest.
        lowest_ = highest_ = value;
    } else {
        lowest_ = std::min(lowest_, value);
        highest_ = std::max(highest_, value);
        // 95 to 3 is a loop; 50 to 40 counts as a step back.
        const bool loop = last_ >= 90.0 && value <= 10.0;
        if (value < last_ && !loop)
            ++backSteps_;
    }
    seen_ = true;
    last_ = value;
}

double OutsideShare(const std::vector<std::vector<double>> &pictures, const std::vector<double> &offsets,
                    double segment, double frameSec)
{
    long long known = 0, outside = 0;
    for (std::size_t i = 0; i < pictures.size() && i < offsets.size(); ++i) {
        // Offset 10, segment 5 and frame 0.04 accept 9.96 to 15.04, ends included.
        const double from = offsets[i] - frameSec;
        const double to = offsets[i] + segment + frameSec;
        for (double at : pictures[i]) {
            if (at < 0.0)
                continue;
            ++known;
            if (at < from || at > to)
                ++outside;
        }
    }
    return known > 0 ? static_cast<double>(outside) / static_cast<double>(known) : 0.0;
}
