// The files a collection holds open, and every picture is shown upright and
// in its display aspect: the reported video size is the size the picture is
// shown at (pixel aspect applied, turned upright), and a window shaped by it,
// as the table and the single view shape theirs, shows an undistorted,
// upright picture. Interlaced DVD material survives windows that get their
// size late, or a tiny one.
#include "engine/Truncate.h"
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/FormatZoo.h"
#include "tests/support/MarkedPicture.h"
#include "tests/support/TimeCodeFrames.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The window a picture of this size gets when fitted into a box of
// `side` x `side`, as the layout fits it into a cell.
QSize fittedWindow(long width, long height, int side)
{
    if (width <= 0 || height <= 0)
        return QSize();
    const double aspect = static_cast<double>(width) / static_cast<double>(height);
    return aspect >= 1.0 ? QSize(side, TruncToInt(side / aspect + 0.5)) : QSize(TruncToInt(side * aspect + 0.5), side);
}

VideoWindow *windowIn(const QWidget &panel)
{
    return panel.findChild<VideoWindow *>();
}

// One opening as the program makes it: render, read the size, place the
// window in the shape of that size, show a frame (a seek while paused
// shows its frame). Checks the size reported and the picture shown.
void openAndCheckPicture(const ZooCase &c, const QString &path)
{
    TestGraph g = CreateTestGraph();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));

    long width = 0, height = 0;
    EXPECT_EQ(S_OK, g.video->get_VideoWidth(&width));
    EXPECT_EQ(S_OK, g.video->get_VideoHeight(&height));
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    const double shownAspect = static_cast<double>(c.shownWidth) / static_cast<double>(c.shownHeight);
    const double reportedAspect = static_cast<double>(width) / static_cast<double>(height);
    EXPECT_NEAR(shownAspect, reportedAspect, 0.02 * shownAspect) << width << "x" << height;

    QWidget panel;
    panel.resize(500, 500);
    panel.show();
    const QSize window = fittedWindow(width, height, 400);
    ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
    ASSERT_EQ(S_OK, g.window->SetWindowPosition(0, 0, window.width(), window.height()));
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 0.5));
    VideoWindow *shown = windowIn(panel);
    ASSERT_NE(nullptr, shown);
    ASSERT_TRUE(PollUntil([&] { return shown->frame().size() == shown->pixelSize(); }))
        << "frame " << shown->frame().width() << "x" << shown->frame().height();

    // Squashed, stretched or lying on its side, the square would not be
    // one; upside down or turned the wrong way, it would not be top left.
    const QImage &frame = shown->frame();
    const QRect square = WhiteSquareIn(frame, frame.rect());
    EXPECT_TRUE(IsUprightSquare(square, frame.rect(), 0.03))
        << square.width() << "x" << square.height() << " at " << square.x() << "," << square.y() << " in "
        << frame.width() << "x" << frame.height();
    g.release();
}

class FormatZoo : public ::testing::TestWithParam<ZooCase> {};

// Twice: the second opening of the same file knows it from the first
// (a table's later cells), and must show it just as right.
TEST_P(FormatZoo, OpensUprightInItsDisplayAspect)
{
    const ZooCase &c = GetParam();
    const QString path = ClipPath(c.recipe());
    ASSERT_FALSE(path.isEmpty());
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        openAndCheckPicture(c, path);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Collection, FormatZoo, ::testing::ValuesIn(FormatZooFilms()),
                         [](const auto &info) { return std::string(info.param.name); });

// Interlaced pictures are scaled field by field; a window that has no size
// yet, or a tiny one, must never make the scaler go down to a line. The
// program places a cell's window only after giving it its owner, and a
// shrunk main window makes cells tiny.
TEST(InterlacedDvd, SurvivesWindowsThatAreEmptyTinyOrSizedLate)
{
    const QString path = ClipPath(InterlacedDvdVobRecipe());
    ASSERT_FALSE(path.isEmpty());
    const std::array<QSize, 8> tiny{QSize(0, 0), QSize(1, 1), QSize(2, 1), QSize(1, 3),
                                    QSize(7, 2), QSize(15, 15), QSize(400, 1), QSize(0, 0)};
    for (const QSize &first : tiny) {
        SCOPED_TRACE(testing::Message() << first.width() << "x" << first.height());
        QWidget panel;
        panel.resize(500, 500);
        panel.show();
        TestGraph g = CreateTestGraph();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
        ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
        ASSERT_EQ(S_OK, g.window->SetWindowPosition(0, 0, first.width(), first.height()));
        ASSERT_GE(g.control->Run(), 0);
        VideoWindow *shown = windowIn(panel);
        ASSERT_NE(nullptr, shown);
        // Frames keep coming, as small as the scaler safely makes them, and
        // the window shows no picture.
        ASSERT_TRUE(PollUntil([&] { return !shown->frame().isNull(); }));
        EXPECT_GE(shown->frame().width(), 16);
        EXPECT_GE(shown->frame().height(), 16);
        if (!shown->size().isEmpty()) {
            EXPECT_EQ(qRgb(0, 0, 0), shown->grab().toImage().pixel(0, 0));
        }

        // Given a real size, it shows the picture at that size (paused, so
        // the seek's frame is shown however late it comes).
        ASSERT_GE(g.control->Pause(), 0);
        ASSERT_EQ(S_OK, g.window->SetWindowPosition(0, 0, 256, 144));
        ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 0.2));
        EXPECT_TRUE(PollUntil([&] { return shown->frame().size() == QSize(256, 144); }))
            << shown->frame().width() << "x" << shown->frame().height();
        g.release();
    }
}

// A table: several graphs of the file running at once, their windows given
// their owner first and their size a moment later.
TEST(InterlacedDvd, ATableWhoseWindowsGetTheirSizeLateShowsEveryCell)
{
    const QString path = ClipPath(InterlacedDvdVobRecipe());
    ASSERT_FALSE(path.isEmpty());
    constexpr int Cells = 4;
    QWidget panel;
    panel.resize(600, 400);
    panel.show();
    std::array<TestGraph, Cells> cells;
    for (TestGraph &cell : cells) {
        cell = CreateTestGraph();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(S_OK, RenderPath(cell.graph.get(), path));
        ASSERT_EQ(S_OK, cell.window->put_Owner(&panel));
        ASSERT_GE(cell.control->Run(), 0);
    }
    ProcessEventsFor(std::chrono::milliseconds(300));
    for (int i = 0; i < Cells; ++i) {
        ASSERT_GE(cells[i].control->Pause(), 0);
        ASSERT_EQ(S_OK, cells[i].window->SetWindowPosition((i % 2) * 300, (i / 2) * 200, 288, 162));
        ASSERT_EQ(S_OK, SeekToSeconds(cells[i].seek.get(), 0.1 * (i + 1)));
    }
    const QList<VideoWindow *> windows = panel.findChildren<VideoWindow *>();
    ASSERT_EQ(Cells, windows.size());
    EXPECT_TRUE(PollUntil([&] {
        return std::all_of(windows.begin(), windows.end(),
                           [](VideoWindow *w) { return w->frame().size() == QSize(288, 162); });
    }));
    for (TestGraph &cell : cells)
        cell.release();
}

// MPEG transport and program streams count their time from a clock that
// starts before the first picture. Their time must start at the first
// picture as everywhere else: the duration is the film's, to the end of its
// last picture, and a 3 x 3 table's offsets i x D / 9 show the pictures of
// those moments exactly. A program stream's demuxer lands its seeks late
// and estimates its length short.
struct StartCase {
    const char *name;
    const char *file;
    const char *video;
    const char *sound;
};

void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.name;
}

class FilmTimeStartsAtTheFirstPicture : public ::testing::TestWithParam<StartCase> {};

TEST_P(FilmTimeStartsAtTheFirstPicture, OffsetsShowTheirMoments)
{
    constexpr int Fps = 25, Seconds = 18, Cells = 9;
    ClipRecipe recipe = TimeCode::Recipe(Fps, Seconds, 12);
    recipe.fileName = QString::fromLatin1(GetParam().file);
    recipe.videoCodec = QString::fromLatin1(GetParam().video);
    recipe.audioCodec = QString::fromLatin1(GetParam().sound);
    const QString path = ClipPath(recipe);
    ASSERT_FALSE(path.isEmpty());

    TestGraph g = CreateTestGraph();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
    LONGLONG length = 0;
    ASSERT_EQ(S_OK, g.seek->GetDuration(&length));
    // To the end of the last picture at least: a length a little short
    // would make the table's D a second less.
    EXPECT_EQ(Seconds, TruncToInt(UnitsToSeconds(length))) << UnitsToSeconds(length) << " s";

    QWidget panel;
    panel.resize(320, 240);
    panel.show();
    ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
    ASSERT_EQ(S_OK, g.window->SetWindowPosition(0, 0, 320, 240));
    VideoWindow *shown = windowIn(panel);
    ASSERT_NE(nullptr, shown);
    const int bits = TimeCode::BitsFor(Fps * Seconds);
    for (int i = 0; i < Cells; ++i) {
        const double offset = static_cast<double>(i) * Seconds / Cells;
        ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), offset));
        const int expected = TruncToInt(offset * Fps);
        int frame = -1;
        PollUntil([&] {
            frame = shown->frame().isNull() ? -1 : TimeCode::ReadFrameNumber(shown->frame(), shown->frame().rect(), bits);
            return frame == expected;
        });
        EXPECT_EQ(expected, frame) << "cell " << i << " at " << offset << " s";
        EXPECT_NEAR(PositionSeconds(g.seek.get()), offset, 1.0 / Fps) << "cell " << i;
    }
    g.release();
}

INSTANTIATE_TEST_SUITE_P(
    MpegStreams, FilmTimeStartsAtTheFirstPicture,
    ::testing::Values(StartCase{"H264AacTs", "timecode_h264_aac.ts", "libx264", "aac"},
                      StartCase{"Mpeg2Mp2Ts", "timecode_mpeg2_mp2.ts", "mpeg2video", "mp2"},
                      StartCase{"Mpeg2Mp2Ps", "timecode_mpeg2_mp2.vob", "mpeg2video", "mp2"},
                      StartCase{"Mpeg1Mp2Mpg", "timecode_mpeg1_mp2.mpg", "mpeg1video", "mp2"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
