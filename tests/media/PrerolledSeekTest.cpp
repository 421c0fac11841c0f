// A seek that reaches a playbin still prerolling (a 6 x 6 table of a 4K film
// on two cores outlasts the worker's wait for the preroll) is taken once the
// preroll has linked the sinks; a pipeline that cannot preroll still refuses it.
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PrerolledSeek.h"
#include "tests/media/GraphTestKit.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

GstElementPtr playbinOf(const QString &path)
{
    GstElementPtr playbin = MakeElement("playbin");
    if (!playbin)
        return playbin;
    const GCharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr));
    g_object_set(playbin.get(), "uri", uri.get(), "video-sink", gst_element_factory_make("fakesink", nullptr),
                 "audio-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    return playbin;
}

GstMiniRef<GstEvent> seekTo(gint64 ns)
{
    return GstMiniRef<GstEvent>::adopt(gst_event_new_seek(1.0, GST_FORMAT_TIME,
                                                          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH |
                                                                                    GST_SEEK_FLAG_ACCURATE),
                                                          GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_NONE,
                                                          GST_CLOCK_TIME_NONE));
}

constexpr GstClockTime LimitNs = 10 * GST_SECOND;

TEST(PrerolledSeek, ASeekDuringThePrerollIsTakenOnceTheSinksAreLinked)
{
    const QString path = ClipPath(H264AacMp4Recipe());
    ASSERT_FALSE(path.isEmpty());
    GstElementPtr playbin = playbinOf(path);
    ASSERT_TRUE(playbin);
    ASSERT_NE(GST_STATE_CHANGE_FAILURE, gst_element_set_state(playbin.get(), GST_STATE_PAUSED));
    // At once: the streams are not even found yet.
    const GstMiniRef<GstEvent> seek = seekTo(2 * GST_SECOND);
    EXPECT_TRUE(SendSeekOncePrerolled(playbin.get(), seek.get(), LimitNs));
    ASSERT_EQ(GST_STATE_CHANGE_SUCCESS, gst_element_get_state(playbin.get(), nullptr, nullptr, 20 * GST_SECOND));
    gint64 at = -1;
    EXPECT_TRUE(gst_element_query_position(playbin.get(), GST_FORMAT_TIME, &at));
    EXPECT_NEAR(2.0, static_cast<double>(at) / GST_SECOND, 0.1);
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
}

TEST(PrerolledSeek, APipelineThatCannotPrerollStillRefusesIt)
{
    MediaClips clips;
    GstElementPtr playbin = playbinOf(clips.textFile());
    ASSERT_TRUE(playbin);
    gst_element_set_state(playbin.get(), GST_STATE_PAUSED);
    gst_element_get_state(playbin.get(), nullptr, nullptr, 20 * GST_SECOND);
    const GstMiniRef<GstEvent> seek = seekTo(GST_SECOND);
    EXPECT_FALSE(SendSeekOncePrerolled(playbin.get(), seek.get(), LimitNs));
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
}

} // namespace
