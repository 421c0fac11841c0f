/*
 * Drives the main window through a table opening and a simulated middle click, then measures how
 * soon and how smoothly the single view paints. RunSingleView replaces the pointer source for the
 * click, runs the event loop in short steps until a picture is up, and only then attaches
 * NewPictures, whose time stamps give the frame rate and the gaps. The pointer source refers to
 * local variables, so the previous one is put back before the function can return.
 */
#include "bench/SingleViewRun.h"

#include "app/TForm1.h"
#include "bench/BenchWindow.h"
#include "bench/ProcessStats.h"
#include "engine/PlayerState.h"
#include "engine/media/video/VideoWindow.h"
#include "table/MiddleButton.h"

#include <QEvent>
#include <QListWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// In seconds, like the two below. The error text "within 10 s" and the key "gaps_over_100ms"
// repeat these values and must change with them.
constexpr double LongestWait = 10.0;
constexpr double Step = 0.005;
constexpr double GapCounted = 0.1;

// The moments a window paints a picture it had not painted before.
class NewPictures : public QObject {
public:
    explicit NewPictures(VideoWindow *window) : window_(window) { window_->installEventFilter(this); }

    std::vector<double> at;

protected:
    // Always returns false, so the window still handles its paint. A repaint of the same picture
    // carries the same stream time and is not counted again.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || window_->frame().isNull())
            return false;
        const GstClockTime stream = window_->frameStreamTime();
        if (stream != last_) {
            last_ = stream;
            at.push_back(MonotonicSeconds());
        }
        return false;
    }

private:
    VideoWindow *window_;
    GstClockTime last_ = GST_CLOCK_TIME_NONE;
};

// The first visible video window at any depth below the panel, or null; hidden ones are passed
// over.
VideoWindow *shownWindowIn(const QWidget *panel)
{
    for (VideoWindow *w : panel->findChildren<VideoWindow *>()) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

QJsonObject RunSingleView(const SingleViewSettings &settings)
{
    QJsonObject out;
    BenchWindow bench;
    TForm1 &form = bench.form;
    RunEventsFor(0.5);
    ChooseTableSize(form, settings.n);
    form.ListBox1->addItem(settings.clip);
    form.ListBox1->setCurrentRow(0);
    form.ListBox1DblClick();
    if (!player.OPENED) {
        out[QStringLiteral("error")] = QStringLiteral("the table did not open: ") + bench.messages.join(QLatin1Char(' '));
        return out;
    }
    RunEventsFor(settings.tableSec);

    // A middle click in the middle of the first cell, as the tick polls it.
    const QPoint cell(player._Left[0] + player._Width[0] / 2, player._Top[0] + player._Height[0] / 2);
    const QPoint at = form.Panel1->mapToGlobal(cell);
    bool pressed = true;
    // The exchange reports the button as pressed on the first poll and released on all later ones,
    // so one click is seen however often the tick asks.
    const PointerSource previous = SetPointerSource({[&pressed] { return std::exchange(pressed, false); },
                                                     [at] { return at; }});
    // Taken before the tick has polled the click, so the wait for that tick is part of
    // first_picture_s.
    const double clicked = MonotonicSeconds();
    VideoWindow *single = nullptr;
    // Ends at the first painted picture or the deadline. The events run in 5 ms steps, which
    // bounds how finely the first picture is timed.
    while (MonotonicSeconds() < clicked + LongestWait && !(single && single->paintedFrames() > 0 &&
                                                           !single->frame().isNull())) {
        RunEventsFor(Step);
        if (!single && player.OPENED1)
            single = shownWindowIn(form.Panel3);
    }
    SetPointerSource(previous);
    if (!single || single->frame().isNull()) {
        out[QStringLiteral("error")] = QStringLiteral("the single view showed no picture within 10 s");
        return out;
    }
    const double first = MonotonicSeconds();
    out[QStringLiteral("first_picture_s")] = first - clicked;

    NewPictures pictures(single);
    RunEventsFor(settings.playSec);
    const double end = MonotonicSeconds();
    double gapMax = 0.0, gapFrom = first, last = first;
    int gapsOver = 0;
    // Measured from the first picture on. With it at 10.00 and new ones at 10.04, 10.20 and 10.24,
    // the longest gap is 160 ms, began 0.04 s after the first picture, and is the one gap over 100
    // ms.
    for (double t : pictures.at) {
        if (t - last > gapMax) {
            gapMax = t - last;
            gapFrom = last;
        }
        gapsOver += t - last > GapCounted ? 1 : 0;
        last = t;
    }
    // The stretch from the last picture to the end counts for the longest gap, so a view that
    // froze for good shows up; it is not added to gapsOver.
    if (end - last > gapMax) {
        gapMax = end - last;
        gapFrom = last;
    }
    const double window = end - first;
    out[QStringLiteral("fps")] = window > 0.0 ? static_cast<double>(pictures.at.size()) / window : 0.0;
    out[QStringLiteral("gap_max_ms")] = gapMax * 1000.0;
    out[QStringLiteral("gaps_over_100ms")] = gapsOver;
    // Where to look when it is long: seconds after the first picture.
    out[QStringLiteral("gap_max_after_s")] = gapFrom - first;
    out[QStringLiteral("window_s")] = window;
    out[QStringLiteral("single_w")] = single->width();
    out[QStringLiteral("single_h")] = single->height();
    form.Stop1Click();
    out[QStringLiteral("peak_mb")] = PeakResidentMegabytes();
    if (!bench.messages.isEmpty())
        out[QStringLiteral("messages")] = bench.messages.join(QLatin1Char(' '));
    return out;
}
