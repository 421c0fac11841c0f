// Files that break while they play, and files whose data ends early: a graph
// that runs out of data or fails goes on along its time line (so a table
// waiting for its last cell still loops on time), shows black where it has
// no picture, and holds no more memory than a healthy one.
#include "bench/ProcessCounts.h"
#include "engine/Truncate.h"
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The clips are 10 s long; 30 % of their bytes hold about their first 3 s.
constexpr double ClipSeconds = 10.0;
constexpr double CutFraction = 0.3;
constexpr double PastTheCut = 7.0;
constexpr double BeforeTheCut = 1.0;
// How far the position may stand from the time line on a loaded machine
// (it comes from the clock, so it is normally within a millisecond).
constexpr double TimeLineTolerance = 0.25;
constexpr double StillTolerance = 0.001;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

ClipRecipe faststartMp4Recipe()
{
    ClipRecipe r = H264AacMp4Recipe();
    r.fileName = QStringLiteral("index_in_front.mp4");
    r.outputArgs = {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    return r;
}

ClipRecipe h264AacMkvRecipe()
{
    ClipRecipe r = H264AacMp4Recipe();
    r.fileName = QStringLiteral("h264_aac.mkv");
    return r;
}

// A copy of the clip the test may damage; empty on failure.
QString copyOf(const ClipRecipe &recipe, const QString &name)
{
    const QString clip = ClipPath(recipe);
    const QString copy = QDir(Clips().folder()).filePath(name);
    QFile::remove(copy);
    return !clip.isEmpty() && QFile::copy(clip, copy) ? copy : QString();
}

bool cutTo(const QString &path, double fraction)
{
    const QByteArray name = QFile::encodeName(path);
    return ::truncate(name.constData(), TruncToInt64(static_cast<double>(QFile(path).size()) * fraction)) == 0;
}

// Writes noise over the whole file in place, as a copy over it would.
bool overwriteWithNoise(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    std::mt19937 generator(20241216u);
    QByteArray noise(file.size(), Qt::Uninitialized);
    for (char &b : noise)
        b = static_cast<char>(generator() & 0xFF);
    return file.write(noise) == noise.size();
}

// Writes the clip's bytes back over the file, in place.
bool restore(const QString &path, const ClipRecipe &recipe)
{
    QFile clip(ClipPath(recipe));
    QFile file(path);
    if (!clip.open(QIODevice::ReadOnly) || !file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = clip.readAll();
    return file.write(bytes) == bytes.size();
}

// What the process has allocated and not freed, in MB. Not its resident
// size: freed memory at the top of a thread's heap stays resident, as much
// as tens of MB in one run and none in the next.
double allocatedMegabytes()
{
    return CurrentProcessCounts().heapInUseMegabytes;
}

class BrokenFile : public ::testing::Test {
protected:
    void TearDown() override { g.release(); }

    void open(const QString &path)
    {
        panel.resize(640, 480);
        panel.show();
        ASSERT_NO_FATAL_FAILURE(OpenInPanel(g, panel, path));
        LONGLONG units = 0;
        ASSERT_EQ(S_OK, g.seek->GetDuration(&units));
        duration = UnitsToSeconds(units);
        ASSERT_NEAR(ClipSeconds, duration, 0.1);
    }

    double position() { return PositionSeconds(g.seek.get()); }

    VideoWindow *window() { return panel.findChild<VideoWindow *>(); }
    bool showsPicture() { return window() && !window()->frame().isNull(); }
    double shownSeconds() { return static_cast<double>(window()->frameStreamTime()) / GST_SECOND; }

    // Seeks to `target` and checks that the position follows the time line
    // from there, black, while the graph runs, stands still while it is
    // paused, and stands at the duration once the time line gets there.
    void expectBlackOnTheTimeLineFrom(double target)
    {
        const Clock::time_point asked = Clock::now();
        ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), target));
        EXPECT_TRUE(PollUntil([&] { return !showsPicture(); }, 10s)) << "shows " << shownSeconds();
        ASSERT_TRUE(PollUntil([&] { return position() > target + 0.5; }, 10s)) << "stands at " << position();
        EXPECT_NEAR(target + secondsSince(asked), position(), TimeLineTolerance);

        ASSERT_GE(g.control->Pause(), 0);
        const double held = position();
        ProcessEventsFor(400ms);
        EXPECT_NEAR(held, position(), StillTolerance);
        ASSERT_GE(g.control->Run(), 0);
        ASSERT_TRUE(PollUntil([&] { return position() > held + 0.2; }, 10s));

        LONGLONG p = 0, d = 0;
        ASSERT_EQ(S_OK, g.seek->GetDuration(&d));
        EXPECT_TRUE(PollUntil([&] { return SUCCEEDED(g.seek->GetCurrentPosition(&p)) && p == d; }, 15s))
            << "stands at " << p << " of " << d;
        EXPECT_FALSE(showsPicture());
    }

    QWidget panel;
    TestGraph g;
    double duration = 0.0;
};

struct CutCase {
    const char *name;
    ClipRecipe (*recipe)();
    bool cutWhilePlaying;
};

void PrintTo(const CutCase &c, std::ostream *os)
{
    *os << c.name;
}

class DataEndsEarly : public BrokenFile, public ::testing::WithParamInterface<CutCase> {};

// The start of the film is there and plays; past the cut there is nothing
// to show, but the position keeps time, and the start plays again after a
// seek back.
TEST_P(DataEndsEarly, PastTheCutTheCellIsBlackAndKeepsTime)
{
    const CutCase &c = GetParam();
    const QString path = copyOf(c.recipe(), QStringLiteral("cut_") + QString::fromLatin1(c.name) +
                                                QStringLiteral(".") + QFileInfo(c.recipe().fileName).suffix());
    ASSERT_FALSE(path.isEmpty());
    if (!c.cutWhilePlaying) {
        ASSERT_TRUE(cutTo(path, CutFraction));
    }
    ASSERT_NO_FATAL_FAILURE(open(path));
    ASSERT_GE(g.control->Run(), 0);
    ASSERT_TRUE(PollUntil([&] { return showsPicture() && position() > 0.3; }));
    if (c.cutWhilePlaying) {
        ASSERT_TRUE(cutTo(path, CutFraction));
    }

    ASSERT_NO_FATAL_FAILURE(expectBlackOnTheTimeLineFrom(PastTheCut));

    // Back before the cut, the pictures come again, and the position
    // follows them up to the cut and on past it, black again.
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), BeforeTheCut));
    EXPECT_TRUE(PollUntil([&] { return showsPicture() && shownSeconds() >= BeforeTheCut - 0.05; }, 10s));
    EXPECT_TRUE(PollUntil([&] { return position() > 5.0 && !showsPicture(); }, 15s))
        << "stands at " << position();
}

INSTANTIATE_TEST_SUITE_P(Cuts, DataEndsEarly,
                         ::testing::Values(CutCase{"mp4_index_in_front_cut_before_opening", faststartMp4Recipe, false},
                                           CutCase{"mp4_cut_while_playing", H264AacMp4Recipe, true},
                                           CutCase{"mkv_cut_while_playing", h264AacMkvRecipe, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A file written over while it plays: the graph's pipeline fails. The graph
// says so once, on stderr, with the file's name, shows black, and keeps
// time; once the file has changed again, a seek tries the pipeline again.
TEST_F(BrokenFile, AFileOverwrittenDuringPlayFailsOnceAndKeepsTime)
{
    const QString path = copyOf(H264AacMp4Recipe(), QStringLiteral("overwritten.mp4"));
    ASSERT_NO_FATAL_FAILURE(open(path));
    ASSERT_GE(g.control->Run(), 0);
    ASSERT_TRUE(PollUntil([&] { return showsPicture() && position() > 0.3; }));

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(overwriteWithNoise(path));
    // The failure shows as the position goes on past where the pictures
    // stopped while the window is black.
    EXPECT_TRUE(PollUntil([&] { return !showsPicture(); }, 15s));
    ASSERT_NO_FATAL_FAILURE(expectBlackOnTheTimeLineFrom(BeforeTheCut));
    // A seek moves it at once, running or not.
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 2.0));
    EXPECT_NEAR(2.0, position(), 0.05);

    // Its data back, the next seek plays it again.
    ASSERT_TRUE(restore(path, H264AacMp4Recipe()));
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 2.0));
    EXPECT_TRUE(PollUntil([&] { return showsPicture() && shownSeconds() >= 2.0 - 0.05; }, 15s));
    const std::string log = ::testing::internal::GetCapturedStderr();

    const std::string name = QDir::toNativeSeparators(path).toStdString();
    const std::size_t first = log.find(name);
    EXPECT_NE(std::string::npos, first) << log;
    EXPECT_EQ(std::string::npos, log.find(name, first + 1)) << "logged more than once:\n" << log;
}

// Decoders fed noise hold tens of megabytes each (FFmpeg's AAC decoder sets
// up every channel element the noise names, and keeps them). A table whose
// file was overwritten fails at its next loop, and its failed graphs let go
// of that memory.
TEST(BrokenFileMemory, AFailedTableLetsGoOfItsDecodersMemory)
{
    constexpr int Graphs = 4;
    constexpr double AllowedMegabytesPerGraph = 8.0;
    const QString path = copyOf(H264AacMp4Recipe(), QStringLiteral("overwritten_table.mp4"));
    ASSERT_FALSE(path.isEmpty());
    QWidget panel;
    panel.resize(640, 480);
    panel.show();
    std::vector<TestGraph> graphs(Graphs);
    const auto seekAll = [&] {
        for (int i = 0; i < Graphs; ++i)
            ASSERT_EQ(S_OK, SeekToSeconds(graphs[i].seek.get(), i * ClipSeconds / Graphs));
    };
    for (int i = 0; i < Graphs; ++i) {
        graphs[i] = CreateTestGraph();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(S_OK, RenderPath(graphs[i].graph.get(), path));
        ASSERT_EQ(S_OK, graphs[i].window->put_Owner(&panel));
        ASSERT_EQ(S_OK, graphs[i].window->SetWindowPosition(i * 160, 0, 160, 120));
        ASSERT_GE(graphs[i].control->Run(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(seekAll());
    const auto shown = [&] {
        int n = 0;
        for (VideoWindow *w : panel.findChildren<VideoWindow *>())
            n += w->frame().isNull() ? 0 : 1;
        return n;
    };
    ASSERT_TRUE(PollUntil([&] { return shown() == Graphs; }));
    const double before = allocatedMegabytes();

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(overwriteWithNoise(path));
    EXPECT_TRUE(PollUntil([&] { return shown() == 0; }));
    const double fed = allocatedMegabytes();
    // The loop: every cell seeks into the noise, and fails.
    ASSERT_NO_FATAL_FAILURE(seekAll());
    double after = 0.0;
    PollUntil(
        [&] {
            for (TestGraph &g : graphs)
                PositionSeconds(g.seek.get()); // reads each graph's news
            after = allocatedMegabytes();
            return after < before + AllowedMegabytesPerGraph * Graphs;
        },
        15s);
    ::testing::internal::GetCapturedStderr();
    std::printf("[ figures  ] %d graphs, MB allocated: %.0f playing, %.0f fed noise, %.0f after failing\n", Graphs,
                before, fed, after);
    EXPECT_LT(after, before + AllowedMegabytesPerGraph * Graphs);
    for (TestGraph &g : graphs)
        g.release();
}

} // namespace
