// The frame finder finds the very frame shown at each moment of a table's
// cells, as a sheet of N x N asks for them: on films whose frames show their
// own number, of long and short groups of pictures, with B-frames, and on
// every film of the format zoo, upright and in its display aspect. What is
// shown when is learnt from the film played straight through, without a
// seek, by a plain pipeline of the test's own: each frame is on screen from
// its time (counted from the first picture) until the next one's. Films the
// finder cannot show fail as a graph's rendering fails them.
#include "engine/Truncate.h"
#include "engine/media/frames/FrameFinder.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/MediaFileCheck.h"
#include "engine/media/video/FrameImage.h"
#include "engine/media/video/VideoWindow.h"
#include "table/CellMoments.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/FormatZoo.h"
#include "tests/support/TimeCodeFrames.h"

#include <QWidget>

#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Frame numbers by the time each is shown from, counted from the first
// picture: the film played through once, upright, as fast as it decodes.
class PlayedFrames {
public:
    // Plays the film through; a fatal failure when it does not play.
    void play(const QString &path, int bits)
    {
        GError *error = nullptr;
        GstElementPtr sink(gst_parse_bin_from_description(
            "videoflip video-direction=auto ! videoconvertscale ! video/x-raw,format=BGRx,width=256,height=64 ! "
            "appsink name=frames sync=false",
            TRUE, &error));
        const GErrorPtr failed(error);
        GstElementPtr playbin = MakeElement("playbin");
        const GCharPtr uri = FileUriOf(path);
        ASSERT_TRUE(sink && playbin && uri);
        gst_object_ref_sink(sink.get());
        g_object_set(playbin.get(), "uri", uri.get(), "video-sink", sink.get(), "audio-sink",
                     MakeElement("fakesink").release(), nullptr);
        GstElementPtr appsink(gst_bin_get_by_name(GST_BIN(sink.get()), "frames"));
        gst_element_set_state(playbin.get(), GST_STATE_PLAYING);
        while (GstSamplePtr sample{gst_app_sink_try_pull_sample(GST_APP_SINK(appsink.get()), 10 * GST_SECOND)}) {
            const FrameImage frame = CopyFrameImage(sample.get());
            if (frame.image.isNull() || !GST_CLOCK_TIME_IS_VALID(frame.streamTime))
                continue;
            if (shownFrom_.empty())
                firstNs_ = frame.streamTime;
            shownFrom_[static_cast<std::int64_t>(frame.streamTime - firstNs_)] =
                TimeCode::ReadFrameNumber(frame.image, frame.image.rect(), bits);
        }
        gst_element_set_state(playbin.get(), GST_STATE_NULL);
        ASSERT_FALSE(shownFrom_.empty()) << path.toStdString();
    }

    // The number shown at ns after the first picture.
    int shownAt(std::int64_t ns) const
    {
        auto after = shownFrom_.upper_bound(ns);
        return after == shownFrom_.begin() ? -1 : std::prev(after)->second;
    }

private:
    GstClockTime firstNs_ = 0;
    std::map<std::int64_t, int> shownFrom_;
};

// Finds the grid x grid sheet's pictures at `pictureSize` (empty: the
// sheet's own size) and checks each one's frame number.
void expectExactSheet(const QString &path, int grid, const PlayedFrames &played, int bits, QSize pictureSize = {})
{
    FrameFinder finder;
    ASSERT_EQ(S_OK, finder.open(path));
    const FilmFacts &facts = finder.facts();
    // A film whose length GStreamer cannot tell (a short transport stream)
    // has a duration of 0 for the table too: every cell at its start.
    const std::vector<std::int64_t> moments = SheetMomentsNs(facts.durationNs.value_or(0), grid);
    const QSize size = pictureSize.isEmpty()
                           ? SheetPictureSize(facts.format.width, facts.format.height, grid, 0)
                           : pictureSize;
    HRESULT hr = E_FAIL;
    const std::vector<QImage> pictures = finder.find(moments, size, 0, hr);
    ASSERT_EQ(S_OK, hr);
    ASSERT_EQ(moments.size(), pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << i << " at " << moments[i] << " ns");
        ASSERT_FALSE(pictures[i].isNull());
        EXPECT_EQ(size, pictures[i].size());
        EXPECT_TRUE(TimeCode::BarsAreClean(pictures[i], pictures[i].rect(), bits));
        EXPECT_EQ(played.shownAt(moments[i]), TimeCode::ReadFrameNumber(pictures[i], pictures[i].rect(), bits));
    }
}

struct TimeCodeCase {
    const char *name;
    int grid;
    int seconds;
    int keyframeInterval; // frames
};

void PrintTo(const TimeCodeCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr int Fps = 25;

// H.264 with B-frames. 40 s of 25 frames: a 12 x 12 sheet's moments
// (every 0.278 s) fall between frames and within groups of pictures.
const TimeCodeCase timeCodeCases[] = {
    {"Grid2ShortGroups", 2, 40, 12},
    {"Grid6ShortGroups", 6, 40, 12},
    {"Grid12ShortGroups", 12, 40, 12},
    {"Grid2KeyFramesTenSecondsApart", 2, 40, 250},
    {"Grid6KeyFramesTenSecondsApart", 6, 40, 250},
    {"Grid12KeyFramesTenSecondsApart", 12, 40, 250},
    // A film shorter than the sheet has pictures: many cells share a frame.
    {"Grid12OfAThreeSecondFilm", 12, 3, 25},
};

class TimeCodeSheet : public ::testing::TestWithParam<TimeCodeCase> {};

TEST_P(TimeCodeSheet, EveryPictureIsTheFrameShownAtItsMoment)
{
    const TimeCodeCase &c = GetParam();
    ClipRecipe recipe = TimeCode::Recipe(Fps, c.seconds, c.keyframeInterval);
    // Wide enough that a 12 x 12 sheet's pictures still show every bar.
    recipe.width = 1280;
    recipe.height = 720;
    recipe.fileName.prepend(QStringLiteral("wide_"));
    const QString path = ClipPath(recipe);
    ASSERT_FALSE(path.isEmpty());
    const int bits = TimeCode::BitsFor(Fps * c.seconds);
    PlayedFrames played;
    played.play(path, bits);
    ASSERT_FALSE(HasFatalFailure());
    expectExactSheet(path, c.grid, played, bits);
}

INSTANTIATE_TEST_SUITE_P(Films, TimeCodeSheet, ::testing::ValuesIn(timeCodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The zoo's films with their pictures replaced by bars, stored as each row
// stores its picture (scaled to anamorphic pixels, turned on its side,
// interlaced). Read back upright at a size that shows every bar: turned
// the wrong way or mirrored, the number would read wrong.
class ZooSheet : public ::testing::TestWithParam<ZooCase> {};

TEST_P(ZooSheet, EveryPictureIsExactUprightAndInItsDisplayAspect)
{
    const ZooCase &c = GetParam();
    const ClipRecipe zoo = c.recipe();
    const int bits = TimeCode::BitsFor(TruncToInt(zoo.fps * zoo.seconds));
    const QString path = ClipPath(TimeCode::WithBarsFirst(zoo, bits));
    ASSERT_FALSE(path.isEmpty());

    FrameFinder finder;
    ASSERT_EQ(S_OK, finder.open(path));
    const VideoFormat &shown = finder.facts().format;
    const double aspect = static_cast<double>(c.shownWidth) / static_cast<double>(c.shownHeight);
    EXPECT_NEAR(aspect, static_cast<double>(shown.width) / static_cast<double>(shown.height), 0.02 * aspect)
        << shown.width << "x" << shown.height;
    // At full size, a picture is the size it is shown at.
    HRESULT hr = E_FAIL;
    const std::vector<QImage> full = finder.find({0}, QSize(), 1, hr);
    ASSERT_EQ(S_OK, hr);
    ASSERT_EQ(1u, full.size());
    EXPECT_EQ(QSize(static_cast<int>(shown.width), static_cast<int>(shown.height)), full.front().size());

    PlayedFrames played;
    played.play(path, bits);
    ASSERT_FALSE(HasFatalFailure());
    for (int grid : {2, 6, 12}) {
        SCOPED_TRACE(testing::Message() << grid << " x " << grid);
        expectExactSheet(path, grid, played, bits, SheetPictureSize(shown.width, shown.height, 1, 192));
    }
}

INSTANTIATE_TEST_SUITE_P(Collection, ZooSheet, ::testing::ValuesIn(FormatZooFilms()),
                         [](const auto &info) { return std::string(info.param.name); });

// A film whose picture starts 3 s after its sound begins with sound alone:
// its time starts with the sound, for the table and the frame finder alike,
// and the finder's picture of a moment is the one a table's cell shows
// there (before the picture starts: its first frame).
TEST(FilmWhosePictureStartsLate, FinderAndTableShowTheSameFrames)
{
    constexpr int Delay = 3, Seconds = 11;
    ClipRecipe recipe = TimeCode::Recipe(Fps, Seconds - Delay, 12);
    recipe.fileName = QStringLiteral("timecode_picture_3s_after_sound.mkv");
    recipe.seconds = Seconds;
    recipe.videoDelay = Delay;
    const QString path = ClipPath(recipe);
    ASSERT_FALSE(path.isEmpty());
    const int bits = TimeCode::BitsFor(Fps * (Seconds - Delay));

    FrameFinder finder;
    ASSERT_EQ(S_OK, finder.open(path));
    const std::vector<std::int64_t> moments{0, GST_SECOND, 4 * GST_SECOND, 5 * GST_SECOND + GST_SECOND / 2,
                                            8 * GST_SECOND};
    HRESULT hr = E_FAIL;
    const std::vector<QImage> pictures = finder.find(moments, QSize(320, 240), 1, hr);
    ASSERT_EQ(S_OK, hr);
    ASSERT_EQ(moments.size(), pictures.size());

    TestGraph g = CreateTestGraph();
    ASSERT_FALSE(HasFatalFailure());
    QWidget panel;
    panel.resize(320, 240);
    panel.show();
    ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
    ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
    ASSERT_EQ(S_OK, g.window->SetWindowPosition(0, 0, 320, 240));
    VideoWindow *cell = panel.findChild<VideoWindow *>();
    ASSERT_NE(nullptr, cell);
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const double seconds = static_cast<double>(moments[i]) / GST_SECOND;
        SCOPED_TRACE(testing::Message() << "at " << seconds << " s");
        // Counted from the sound's start; the muxer puts the picture a few
        // milliseconds later than asked.
        const int expected = std::max(0, TruncToInt((seconds - Delay) * Fps));
        ASSERT_FALSE(pictures[i].isNull());
        const int found = TimeCode::ReadFrameNumber(pictures[i], pictures[i].rect(), bits);
        EXPECT_NEAR(expected, found, 1);
        ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), seconds));
        int shown = -1;
        PollUntil([&] {
            shown = cell->frame().isNull() ? -1 : TimeCode::ReadFrameNumber(cell->frame(), cell->frame().rect(), bits);
            return shown == found;
        });
        EXPECT_EQ(found, shown) << "the table's cell";
    }
    g.release();
}

struct RefusedCase {
    const char *name;
    QString (*path)();
    HRESULT expected;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

const RefusedCase refused[] = {
    {"MissingFile", [] { return Clips().missingFile(); }, VFW_E_NOT_FOUND},
    {"EmptyFile", [] { return Clips().emptyFile(); }, VFW_E_UNSUPPORTED_STREAM},
    {"Folder", [] { return Clips().directory(); }, E_FAIL},
    {"SoundOnly", [] { return ClipPath(AacOnlyM4aRecipe()); }, VFW_E_UNSUPPORTED_STREAM},
    {"StillPicture", [] { return Clips().stillPicture(); }, VFW_E_UNSUPPORTED_STREAM},
};

class RefusedFilm : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFilm, FailsToOpenAndFindsNothing)
{
    const RefusedCase &c = GetParam();
    FrameFinder finder;
    EXPECT_EQ(c.expected, finder.open(c.path()));
    HRESULT hr = S_OK;
    const std::vector<QImage> pictures = finder.find({0, 1000000000}, QSize(64, 48), 0, hr);
    EXPECT_TRUE(FAILED(hr));
    for (const QImage &picture : pictures)
        EXPECT_TRUE(picture.isNull());
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFilm, ::testing::ValuesIn(refused),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RefusedFilm, TextAndRandomBytesFail)
{
    for (const QString &path : {Clips().textFile(), Clips().randomBytesFile()}) {
        SCOPED_TRACE(path.toStdString());
        FrameFinder finder;
        EXPECT_TRUE(FAILED(finder.open(path)));
    }
}

} // namespace
