// What a window shows after a seek on a film whose key frames stand far
// apart (10 s), with several graphs seeking at once so their decoders fall
// behind: every picture is the seek's own moment or a later one that was
// due, never one from before the seek, never one far ahead of its time, and
// never a damaged one. The clip's frames show their own number.
#include "engine/media/gst/GstPtr.h"
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/TimeCodeFrames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int Fps = 25;
constexpr int KeyFrameInterval = 250; // frames: 10 s
constexpr int Graphs = 4;
constexpr int CellWidth = 160, CellHeight = 120;

struct LongGopCase {
    const char *name;
    const char *encoder;
    const char *decoder; // the GStreamer element it needs
    const char *file;
};

void PrintTo(const LongGopCase &c, std::ostream *os)
{
    *os << c.name;
}

ClipRecipe LongGopRecipe(const LongGopCase &c)
{
    ClipRecipe r = H264AacMp4Recipe();
    r.fileName = QString::fromLatin1(c.file);
    r.videoCodec = QString::fromLatin1(c.encoder);
    r.fps = Fps;
    r.seconds = 24;
    r.keyframeInterval = KeyFrameInterval;
    return TimeCode::WithBars(r);
}

bool ElementInstalled(const char *name)
{
    return static_cast<bool>(GstRef<GstElementFactory>::adopt(gst_element_factory_find(name)));
}

struct Shown {
    int frame;      // read from the picture
    double afterSec; // since the seek
    bool clean;
};

class PicturesAfterASeek : public ::testing::TestWithParam<LongGopCase> {
protected:
    void SetUp() override
    {
        if (!ElementInstalled(GetParam().decoder))
            GTEST_SKIP() << GetParam().decoder << " is not installed";
        path = ClipPath(LongGopRecipe(GetParam()));
        ASSERT_FALSE(path.isEmpty());
        panel.resize(CellWidth * Graphs, CellHeight);
        panel.show();
        for (int i = 0; i < Graphs; ++i) {
            graphs.push_back(CreateTestGraph());
            ASSERT_FALSE(HasFatalFailure());
            TestGraph &g = graphs.back();
            ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
            ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
            ASSERT_EQ(S_OK, g.window->SetWindowPosition(i * CellWidth, 0, CellWidth, CellHeight));
        }
        windows = panel.findChildren<VideoWindow *>();
        ASSERT_EQ(Graphs, windows.size());
    }

    void TearDown() override
    {
        for (TestGraph &g : graphs)
            g.release();
    }

    // Every new picture of each window over the span, read as it arrives.
    std::vector<std::vector<Shown>> Watch(std::chrono::milliseconds span)
    {
        std::vector<std::vector<Shown>> shown(static_cast<std::size_t>(Graphs));
        std::vector<GstClockTime> last(static_cast<std::size_t>(Graphs), GST_CLOCK_TIME_NONE);
        std::vector<bool> blank(static_cast<std::size_t>(Graphs), false);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < span.count()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            for (int i = 0; i < Graphs; ++i) {
                const VideoWindow *w = windows[i];
                const auto k = static_cast<std::size_t>(i);
                if (w->frame().isNull()) {
                    blank[k] = true;
                    continue;
                }
                if (!blank[k] && w->frameStreamTime() == last[k])
                    continue;
                blank[k] = false;
                last[k] = w->frameStreamTime();
                const QRect whole(QPoint(0, 0), w->frame().size());
                shown[k].push_back({TimeCode::ReadFrameNumber(w->frame(), whole),
                                    static_cast<double>(clock.elapsed()) / 1000.0,
                                    TimeCode::BarsAreClean(w->frame(), whole)});
            }
        }
        return shown;
    }

    QString path;
    QWidget panel;
    std::vector<TestGraph> graphs;
    QList<VideoWindow *> windows;
};

TEST_P(PicturesAfterASeek, ShowOnlyTheDueMomentAndNeverABrokenPicture)
{
    ASSERT_FALSE(HasFatalFailure());
    for (TestGraph &g : graphs)
        ASSERT_GE(g.control->Run(), 0);
    ProcessEventsFor(500ms);

    // Each lands between key frames, far from where it stood: its decoder
    // has to work its way up from the key frame before.
    std::vector<int> targets;
    for (int i = 0; i < Graphs; ++i) {
        targets.push_back(55 + 60 * i);
        // The middle of the frame, so the target's truncation to 100 ns
        // units stays inside it.
        ASSERT_EQ(S_OK, SeekToSeconds(graphs[static_cast<std::size_t>(i)].seek.get(),
                                      (static_cast<double>(targets.back()) + 0.5) / Fps));
    }
    const std::vector<std::vector<Shown>> shown = Watch(4s);

    for (int i = 0; i < Graphs; ++i) {
        const std::vector<Shown> &cell = shown[static_cast<std::size_t>(i)];
        const int target = targets[static_cast<std::size_t>(i)];
        ASSERT_FALSE(cell.empty()) << "graph " << i << " showed nothing after its seek";
        for (const Shown &s : cell) {
            EXPECT_TRUE(s.clean) << "graph " << i << ": a damaged picture at " << s.afterSec << " s";
            EXPECT_GE(s.frame, target) << "graph " << i << ": a picture from before the seek at " << s.afterSec << " s";
            // Never ahead of its moment: the seek's own picture first (or
            // the next, when it was replaced before the window took it),
            // then only what was due by then (a frame of slack for the
            // reading). A later key frame would be far ahead.
            EXPECT_LE(s.frame, target + static_cast<int>((s.afterSec + 0.1) * Fps))
                << "graph " << i << ": frame " << s.frame << " shown " << s.afterSec << " s after the seek";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LongGop, PicturesAfterASeek,
                         ::testing::Values(LongGopCase{"Hevc", "libx265", "avdec_h265", "timecode_hevc_gop250.mp4"},
                                           LongGopCase{"H264", "libx264", "avdec_h264", "timecode_h264_gop250.mp4"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
