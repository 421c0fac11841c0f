// Every decoder a table cell's playbin plugs in gets one thread, a single
// view's over its paused table every core, and libav decoders
// decode into their own memory. Once decoded, a picture is dropped for
// lateness by the sink alone.
#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/DecoderShare.h"
#include "engine/media/gst/GstIterate.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/LateFrameSkipper.h"
#include "engine/media/video/FrameMailbox.h"
#include "engine/media/video/VideoSinkBin.h"
#include "tests/media/GraphTestKit.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct DecoderCase {
    const char *name;
    ClipRecipe (*recipe)();
    const char *decoder;  // factory name
    const char *property;
    int expected;         // AloneThreads: all the usable cores
    int othersDecoding = 0; // pipelines decoding meanwhile
    int othersPaused = 0;   // and standing paused
};

constexpr int AloneThreads = -1;

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's raw bytes.
void PrintTo(const DecoderCase &c, std::ostream *os)
{
    *os << c.name;
}

class DecoderSettings : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(DecoderSettings, DecoderIsTuned)
{
    const DecoderCase &c = GetParam();
    const QString path = ClipPath(c.recipe());
    ASSERT_FALSE(path.isEmpty());

    GstElementPtr playbin = MakeElement("playbin");
    ASSERT_TRUE(playbin);
    const GCharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr));
    g_object_set(playbin.get(), "uri", uri.get(), "video-sink", gst_element_factory_make("fakesink", nullptr),
                 "audio-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    std::vector<std::unique_ptr<DecoderPlace>> others;
    for (int i = 0; i < c.othersDecoding + c.othersPaused; ++i) {
        others.push_back(std::make_unique<DecoderPlace>());
        others.back()->decoding(i < c.othersDecoding);
    }
    DecoderPlace self;
    self.decoding(true);
    TuneDecoders(playbin.get(), std::make_shared<CatchUpState>());
    gst_element_set_state(playbin.get(), GST_STATE_PAUSED);
    ASSERT_EQ(GST_STATE_CHANGE_SUCCESS, gst_element_get_state(playbin.get(), nullptr, nullptr, 20 * GST_SECOND));

    int setting = -1;
    const bool found = VisitElementsUntil(playbin.get(), [&](GstElement *element) {
        GstElementFactory *factory = gst_element_get_factory(element);
        if (!factory || std::strcmp(GST_OBJECT_NAME(factory), c.decoder) != 0)
            return false;
        GValue raw = G_VALUE_INIT; // takes the property's own type
        g_object_get_property(G_OBJECT(element), c.property, &raw);
        GValue value = G_VALUE_INIT;
        g_value_init(&value, G_TYPE_INT);
        if (g_value_transform(&raw, &value))
            setting = g_value_get_int(&value);
        g_value_unset(&raw);
        g_value_unset(&value);
        return true;
    });
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
    ASSERT_TRUE(found) << c.decoder << " was not plugged in";
    EXPECT_EQ(c.expected == AloneThreads ? UsableCores() : c.expected, setting) << c.property;
}

INSTANTIATE_TEST_SUITE_P(
    Decoders, DecoderSettings,
    ::testing::Values(
        DecoderCase{"H264BesideAPausedTableEveryCore", H264AacMp4Recipe, "avdec_h264", "max-threads", AloneThreads, 0, 9},
        DecoderCase{"H264InATableOneThread", H264AacMp4Recipe, "avdec_h264", "max-threads", 1, 3},
        DecoderCase{"H264FirstCellOneThread", H264AacMp4Recipe, "avdec_h264", "max-threads", 1},
        DecoderCase{"H264OwnMemory", H264AacMp4Recipe, "avdec_h264", "direct-rendering", 0},
        DecoderCase{"Vp8InATableOneThread", Vp8VorbisWebmRecipe, "vp8dec", "threads", 1, 36},
        DecoderCase{"Vp9BesideAPausedTableEveryCore", Vp9OnlyWebmRecipe, "vp9dec", "threads", AloneThreads, 0, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

// The picture end as a cell has it: playbin puts converters before the
// video filter and before the sink, which handle lateness reports by
// default. Each element that could drop a late picture after the decoder
// had spent its work on it must not.
TEST(LatePictures, OnlyTheSinkDropsThemOnceDecoded)
{
    const QString path = ClipPath(H264AacMp4Recipe());
    ASSERT_FALSE(path.isEmpty());
    VideoSinkBin pictures(std::make_shared<FrameMailbox>());
    ASSERT_TRUE(pictures.scaler() && pictures.sink());
    GstElementPtr playbin = MakeElement("playbin");
    ASSERT_TRUE(playbin);
    const GCharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr));
    g_object_set(playbin.get(), "uri", uri.get(), "video-filter", pictures.scaler(), "video-sink", pictures.sink(),
                 "audio-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    // A cell's playbin: no colour balance.
    gst_util_set_object_arg(G_OBJECT(playbin.get()), "flags", "video+audio+soft-volume");
    TuneDecoders(playbin.get(), std::make_shared<CatchUpState>());
    gst_element_set_state(playbin.get(), GST_STATE_PAUSED);
    ASSERT_EQ(GST_STATE_CHANGE_SUCCESS, gst_element_get_state(playbin.get(), nullptr, nullptr, 20 * GST_SECOND));

    std::vector<std::string> dropping;
    std::vector<std::string> seen;
    VisitElementsUntil(playbin.get(), [&](GstElement *element) {
        GstElementFactory *factory = gst_element_get_factory(element);
        if (factory)
            seen.emplace_back(GST_OBJECT_NAME(factory));
        if (GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK) ||
            !g_object_class_find_property(G_OBJECT_GET_CLASS(element), "qos"))
            return false;
        gboolean qos = FALSE;
        g_object_get(element, "qos", &qos, nullptr);
        if (qos)
            dropping.emplace_back(GST_OBJECT_NAME(element));
        return false;
    });
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
    // The elements the rule is about are there.
    for (const char *expected : {"avdec_h264", "videoconvert", "videoscale", "videoflip"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
    EXPECT_TRUE(dropping.empty()) << "drops late pictures: " << testing::PrintToString(dropping);
}

} // namespace

// The threads a decoder gets, by the processors and the pipelines there.
TEST(DecoderShare, EveryCoreOnlyForTheOneDecodingBesidePausedOnes)
{
    struct Case {
        int cores, decoding, present, threads;
    };
    const Case cases[] = {
        {2, 1, 10, 2},  // the single view over its paused 3 x 3 table
        {8, 1, 37, 8},  // over a paused 6 x 6 table, on eight cores
        {2, 1, 1, 1},   // a table's first cell, before the others are built
        {2, 5, 5, 1},   // a 2 x 2 table and its spare
        {2, 37, 37, 1}, // a 6 x 6 table and its spare
        {2, 2, 10, 1},  // the single view while its table plays
        {0, 1, 2, 1},   // no cores known: one thread
        {2, 0, 3, 2},   // counted before its own place is taken
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.threads, DecoderThreadsFor(c.cores, c.decoding, c.present))
            << c.cores << " cores, " << c.decoding << " decoding of " << c.present;
}

// A pipeline counts once however often it says so, as paused or decoding,
// and not at all once gone.
TEST(DecoderShare, CountsFollowThePlaces)
{
    const int decoding = DecodingPipelines(), present = PresentPipelines();
    {
        DecoderPlace a, b;
        a.decoding(true);
        a.decoding(true);
        b.decoding(false);
        EXPECT_EQ(decoding + 1, DecodingPipelines());
        EXPECT_EQ(present + 2, PresentPipelines());
        a.decoding(false);
        EXPECT_EQ(decoding, DecodingPipelines());
        EXPECT_EQ(present + 2, PresentPipelines());
        b.gone();
        b.gone();
        EXPECT_EQ(present + 1, PresentPipelines());
    }
    EXPECT_EQ(decoding, DecodingPipelines());
    EXPECT_EQ(present, PresentPipelines());
}
