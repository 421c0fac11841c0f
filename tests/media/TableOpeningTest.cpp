// A 6 x 6 table of a 1080p film opened through the window on two cores, as
// the programme's machines have them: once its first cell has prerolled
// (which gives the table its length and size), the rest of the opening
// holds the GUI thread only briefly, and every cell still plays. The other
// cells' prerolls start once the window's loop runs again; started at once,
// they took the processors from the window while it built the next cells.
#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RealWindowFixture.h"

#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// A second a cell, a key frame a second.
ClipRecipe fullHdClip()
{
    return {.fileName = QStringLiteral("table_opening_1080p.mp4"), .videoCodec = QStringLiteral("libx264"),
            .audioCodec = QStringLiteral("aac"), .width = 1920, .height = 1080, .fps = 30, .seconds = 36.0,
            .keyframeInterval = 30, .outputArgs = {QStringLiteral("-bf"), QStringLiteral("3")}};
}

// The first cell's video window is made right after its render, and the
// cells' owner hears of it at once, while the opening still holds the GUI
// thread: the end of the first cell's preroll.
class FirstChildRecorder : public QObject {
public:
    std::optional<Clock::time_point> firstAt;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && !firstAt)
            firstAt = Clock::now();
        return false;
    }
};

// Holds this process, and every thread it starts from now on, to two of
// the processors it may use; restores them when done.
class TwoProcessors {
public:
    TwoProcessors()
    {
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0)
            return;
        cpu_set_t two;
        CPU_ZERO(&two);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        }
        held_ = sched_setaffinity(0, sizeof two, &two) == 0;
    }
    ~TwoProcessors()
    {
        if (held_)
            sched_setaffinity(0, sizeof saved_, &saved_);
    }
    TwoProcessors(const TwoProcessors &) = delete;
    TwoProcessors &operator=(const TwoProcessors &) = delete;

private:
    cpu_set_t saved_{};
    bool held_ = false;
};

class TableOpening : public RealWindowFixture {
protected:
    std::vector<VideoWindow *> cellWindows() const
    {
        std::vector<VideoWindow *> cells;
        for (VideoWindow *w : form->Panel1->findChildren<VideoWindow *>())
            if (w->isVisible())
                cells.push_back(w);
        return cells;
    }

    bool everyCellShowsAPicture() const
    {
        const std::vector<VideoWindow *> cells = cellWindows();
        return static_cast<int>(cells.size()) == player.ITEMS &&
               std::all_of(cells.begin(), cells.end(), [](const VideoWindow *w) { return w->paintedFrames() > 0; });
    }
};

TEST_F(TableOpening, TheWindowWaitsOnlyForTheFirstCellsPreroll)
{
    const QString path = ClipPath(fullHdClip());
    ASSERT_FALSE(path.isEmpty()) << Clips().lastError().toStdString();
    form->N6x61Click();

    const TwoProcessors held;
    FirstChildRecorder firstCell;
    form->Panel1->installEventFilter(&firstCell);
    // A timer of the GUI thread's own, as the window's Timer1 but finer.
    constexpr auto Every = 10ms;
    std::vector<Clock::time_point> ticks;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ticks.push_back(Clock::now()); });
    timer.start(Every);

    OpenFromList(path);
    const Clock::time_point opened = Clock::now();
    form->Panel1->removeEventFilter(&firstCell);
    ASSERT_TRUE(player.OPENED) << FirstMessage();
    ASSERT_EQ(36, player.ITEMS);
    ASSERT_TRUE(firstCell.firstAt);
    ticks.clear(); // any tick before is from before the opening

    // Every cell plays: a picture in each, and then new ones in each.
    form->Timer1->start();
    EXPECT_TRUE(PollUntil([&] { return everyCellShowsAPicture(); }, 60s)) << "not every cell showed a picture";
    const Clock::time_point allShown = Clock::now();
    timer.stop();
    std::vector<quint64> painted;
    for (const VideoWindow *w : cellWindows())
        painted.push_back(w->paintedFrames());
    EXPECT_TRUE(PollUntil(
        [&] {
            const std::vector<VideoWindow *> cells = cellWindows();
            for (std::size_t i = 0; i < cells.size() && i < painted.size(); ++i)
                if (cells[i]->paintedFrames() <= painted[i])
                    return false;
            return true;
        },
        60s))
        << "a cell stood still after its first picture";
    EXPECT_TRUE(messages.empty()) << FirstMessage();

    // What held the GUI thread after the first cell's preroll: the rest of
    // the opening at a stretch (no tick can come in it), then the longest
    // a tick came late until every cell had shown its picture. A 6 x 6
    // table of a 1080p phone film on two cores held it 140 ms at a stretch
    // before its other cells' prerolls waited for the loop.
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const double restOfOpening = ms(opened - *firstCell.firstAt);
    double lateAfter = 0.0;
    for (std::size_t k = 1; k < ticks.size(); ++k)
        lateAfter = std::max(lateAfter, ms(ticks[k] - ticks[k - 1] - Every));
    std::cout << "after the first cell's preroll: the opening held the GUI thread " << restOfOpening
              << " ms; the timer came at most " << lateAfter << " ms late until every cell showed a picture ("
              << ms(allShown - opened) << " ms after the opening)\n";
    RecordProperty("rest_of_opening_ms", static_cast<int>(restOfOpening));
    RecordProperty("late_after_opening_ms", static_cast<int>(lateAfter));
    EXPECT_LE(restOfOpening, 100.0);
}

} // namespace
