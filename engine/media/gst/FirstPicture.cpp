#include "engine/media/gst/FirstPicture.h"

#include "engine/media/gst/GstPtr.h"
#include "engine/media/video/FrameImage.h"

namespace {

// Further on than this, the first picture is not a muxer's start-up delay
// but a film that starts with sound alone: its time still starts at 0.
constexpr GstClockTime LongestStartDelayNs = 2 * GST_SECOND;

} // namespace

gint64 FirstPictureStreamNs(GstElement *playbin)
{
    GstSample *raw = nullptr;
    g_object_get(playbin, "sample", &raw, nullptr);
    const GstSamplePtr sample(raw);
    const GstClockTime at = SampleStreamTime(sample.get());
    if (!GST_CLOCK_TIME_IS_VALID(at) || at > LongestStartDelayNs)
        return 0;
    return static_cast<gint64>(at);
}
