// The catch-up rule for a decoder's input: pictures come in stream order,
// each with how late it already is; far behind, the input skips to the next
// key frame, and nothing is skipped while the graph keeps up. The picture a
// seek lands on is skipped only when its run-up is hopelessly late, and a
// skip never ends in pictures that refer to what it skipped. At the sink, a
// key frame too late to be shown there is shown at once instead.
#include "engine/media/gst/LateFrameSkipper.h"
#include "tests/support/PollUntil.h"

#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

constexpr GstClockTimeDiff Ms = GST_MSECOND;

struct Picture {
    GstClockTimeDiff lateNs;
    bool keyFrame;
    bool decoded; // expected
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    bool inSegment = true;
    bool segmentEmpty = false;
    GstClockTimeDiff targetLateNs = 0;
};

struct RuleCase {
    const char *name;
    std::vector<Picture> pictures;
};

void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.name;
}

bool Decode(CatchUpRule &rule, const Picture &p)
{
    CatchUpRule::Picture picture;
    picture.lateNs = p.lateNs;
    picture.keyFrame = p.keyFrame;
    picture.pts = p.pts;
    picture.inSegment = p.inSegment;
    picture.segmentEmpty = p.segmentEmpty;
    picture.targetLateNs = p.targetLateNs;
    return rule.decode(picture);
}

class CatchUp : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CatchUp, DecodesWhatCanStillBeShown)
{
    CatchUpRule rule;
    const std::vector<Picture> &pictures = GetParam().pictures;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i].decoded, Decode(rule, pictures[i])) << "picture " << i;
}

const GstClockTimeDiff Far = CatchUpRule::FarBehindNs;
const GstClockTimeDiff Settling = CatchUpRule::SettlingNs;
constexpr GstClockTime At(int ms)
{
    return static_cast<GstClockTime>(ms) * GST_MSECOND;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CatchUp,
    ::testing::Values(
        RuleCase{"AheadAndSlightlyLateAreDecoded",
                 {{-100 * Ms, true, true}, {-30 * Ms, false, true}, {40 * Ms, false, true}, {Far, false, true}}},
        RuleCase{"AfterTheStartASecondToCatchUp",
                 {{Settling, true, true}, {Settling, false, true}, {Far + 1, false, true}, {Settling + 1, false, false}}},
        RuleCase{"OnceInTimeAQuarterSecond",
                 {{Far + 1, true, true}, {Far, false, true}, {Far + 1, false, false}}},
        RuleCase{"FarBehindSkipsToTheNextKeyFrame",
                 {{0, true, true},
                  {Far + 1, false, false},
                  // Back in time again, but its references were skipped.
                  {-10 * Ms, false, false},
                  {-500 * Ms, true, true},
                  {-460 * Ms, false, true},
                  // A key frame ends the skipping, not the settling.
                  {Far + 1, false, false}}},
        RuleCase{"AKeyFrameIsDecodedHoweverLate", {{5000 * Ms, true, true}, {5040 * Ms, false, false}, {9000 * Ms, true, true}}},
        // The run-up from the key frame before a seek's target is outside
        // the segment and decoded while the target can still be shown; the
        // target itself is decoded however late it comes, so the seek shows
        // its own moment and not a later key frame.
        RuleCase{"TheSeeksOwnPictureIsDecodedHoweverLate",
                 {{0, true, true, At(0), false},
                  {0, false, true, At(40), false},
                  {5000 * Ms, false, true, At(80)},
                  {5040 * Ms, false, false, At(120)}}},
        // A run-up still on its way when its target was due more than a
        // second ago (a table far too heavy for the machine) would show its
        // target too late: on to the next key frame, which ends the skip.
        RuleCase{"ARunUpTooLateForItsTargetSkipsToTheNextKeyFrame",
                 {{0, true, true, At(0), false},
                  {0, false, true, At(40), false, false, Settling},
                  {0, false, false, At(80), false, false, Settling + 1},
                  {Settling, false, false, At(120)},
                  {-200 * Ms, true, true, At(2000)},
                  {-160 * Ms, false, true, At(2040)}}},
        // Pictures shown before the landing one come after it in the
        // stream (B-frames) and carry no lateness; they do not end the
        // second the seek's catching up may take.
        RuleCase{"TheRunUpAfterTheLandingKeepsTheSettling",
                 {{0, true, true, At(0), false},
                  {480 * Ms, false, true, At(160)},
                  {0, false, true, At(80), false},
                  {0, false, true, At(120), false},
                  {320 * Ms, false, true, At(320)},
                  {Settling + 1, false, false, At(240)}}},
        RuleCase{"AfterASkipTheSettlingIsOver",
                 {{0, true, true}, {Settling + 1, false, false}, {-100 * Ms, true, true}, {Far + 1, false, false}}},
        // Pictures after the key frame a skip ended on, but shown before it
        // (open groups of pictures), refer to skipped ones: left out, while
        // the usual reordering after it decodes.
        RuleCase{"LeadingPicturesAfterASkipAreLeftOut",
                 {{0, true, true, At(0)},
                  {Far + 1, false, false, At(120)},
                  {-300 * Ms, true, true, At(400)},
                  {-400 * Ms, false, false, At(320)},
                  {-380 * Ms, false, false, At(360)},
                  {-260 * Ms, false, true, At(520)},
                  {-300 * Ms, false, true, At(440)},
                  {-280 * Ms, false, true, At(480)}}},
        RuleCase{"UnknownLatenessDecodes", {{0, false, true}, {0, false, true}}},
        // A seek past the end of the picture (a film whose sound goes on):
        // the segment ends where it starts, and the group of pictures before
        // it, key frame and all, would be decoded only to be clipped.
        RuleCase{"ASegmentThatShowsNothingDecodesNothing",
                 {{0, true, false, At(0), false, true},
                  {0, false, false, At(40), false, true},
                  {5000 * Ms, true, false, At(80), false, true}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CatchUpReset, AFlushEndsTheSkippingAndSettlesAgain)
{
    CatchUpRule rule;
    EXPECT_TRUE(Decode(rule, {0, true, true}));
    EXPECT_FALSE(Decode(rule, {Settling * 2, false, false}));
    EXPECT_FALSE(Decode(rule, {0, false, false}));
    rule.reset();
    // The first picture after a seek's flush comes from a key frame the
    // demuxer started at; what follows it decodes, and has its second.
    EXPECT_TRUE(Decode(rule, {0, false, true}));
    rule.reset();
    EXPECT_TRUE(Decode(rule, {Settling * 3, false, true}));
    EXPECT_TRUE(Decode(rule, {Settling, false, true}));
    EXPECT_FALSE(Decode(rule, {Settling + 1, false, false}));
}

// appsrc ! fakesink on a time line the test sets: after a first picture
// that prerolls, one picture reaches the sink as late as the case says.
struct LateKeyFrameCase {
    const char *name;
    bool keyFrame;
    int lateMs;
    bool lineStands;
    bool shown; // expected: handed over at once
};

void PrintTo(const LateKeyFrameCase &c, std::ostream *os)
{
    *os << c.name;
}

class LateKeyFrame : public ::testing::TestWithParam<LateKeyFrameCase> {};

constexpr GstClockTimeDiff SinkMaxLatenessNs = 500 * Ms;
constexpr GstClockTime PictureNs = 40 * GST_MSECOND;

GstBuffer *PictureAt(GstClockTime pts, bool keyFrame)
{
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, 1, nullptr);
    GST_BUFFER_PTS(buffer) = pts;
    GST_BUFFER_DURATION(buffer) = PictureNs;
    if (!keyFrame)
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    return buffer;
}

TEST_P(LateKeyFrame, IsShownAtOnceOnlyWhenTheSinkWouldDropIt)
{
    const LateKeyFrameCase &c = GetParam();
    const GstElementPtr pipeline(gst_pipeline_new(nullptr));
    GstElement *source = gst_element_factory_make("appsrc", nullptr);
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    ASSERT_TRUE(source && sink);
    g_object_set(source, "format", GST_FORMAT_TIME, nullptr);
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source, sink, nullptr);
    ASSERT_TRUE(gst_element_link(source, sink));

    auto state = std::make_shared<CatchUpState>();
    std::atomic<int> shown{0};
    std::atomic<GstClockTime> shownPts{GST_CLOCK_TIME_NONE};
    SinkInputWatch watch(sink);
    ShowKeyFramesTooLateForTheSink(watch, pipeline.get(), SinkMaxLatenessNs, state, [&](GstSamplePtr sample) {
        shownPts = GST_BUFFER_PTS(gst_sample_get_buffer(sample.get()));
        ++shown;
    });
    std::atomic<int> reached{0}; // counted after the watch has seen it
    const GstPadPtr input(gst_element_get_static_pad(sink, "sink"));
    gst_pad_add_probe(
        input.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *, gpointer count) {
            ++*static_cast<std::atomic<int> *>(count);
            return GST_PAD_PROBE_OK;
        },
        &reached, nullptr);

    // The test sets the base time.
    gst_element_set_start_time(pipeline.get(), GST_CLOCK_TIME_NONE);
    const auto clock = GstRef<GstClock>::adopt(gst_system_clock_obtain());
    gst_pipeline_use_clock(GST_PIPELINE(pipeline.get()), clock.get());
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    gst_app_src_push_buffer(GST_APP_SRC(source), PictureAt(0, true));
    ASSERT_EQ(GST_STATE_CHANGE_SUCCESS, gst_element_get_state(pipeline.get(), nullptr, nullptr, 10 * GST_SECOND));
    ASSERT_TRUE(PollUntil([&] { return reached == 1; }));
    EXPECT_EQ(0, shown) << "the picture that prerolls";

    const GstClockTime pts = 10 * PictureNs;
    const GstClockTime now = gst_clock_get_time(clock.get());
    gst_element_set_base_time(pipeline.get(), now - pts - static_cast<GstClockTime>(c.lateMs) * GST_MSECOND);
    state->lineStands = c.lineStands;
    gst_app_src_push_buffer(GST_APP_SRC(source), PictureAt(pts, c.keyFrame));
    ASSERT_TRUE(PollUntil([&] { return reached == 2; }));
    EXPECT_EQ(c.shown ? 1 : 0, shown.load());
    if (c.shown) {
        EXPECT_EQ(pts, shownPts.load());
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
}

INSTANTIATE_TEST_SUITE_P(
    AtTheSink, LateKeyFrame,
    ::testing::Values(LateKeyFrameCase{"KeyFrameTooLateForTheSink", true, 900, false, true},
                      // The sink lets it be late by its length on top.
                      LateKeyFrameCase{"KeyFrameTheSinkStillShows", true, 520, false, false},
                      LateKeyFrameCase{"KeyFrameInTime", true, 0, false, false},
                      LateKeyFrameCase{"PictureThatNeedsOthers", false, 900, false, false},
                      // Late only by the wait for the others.
                      LateKeyFrameCase{"WhileTheTimeLineStands", true, 900, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
