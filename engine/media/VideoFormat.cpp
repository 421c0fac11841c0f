/*
 * Reads what playbin knows about its streams through its properties and the pad of video stream 0.
 * The picture's size and rate come from that pad's current caps, which exist only once the stream
 * has negotiated, so the playbin must be prerolled first; until then the zeros stay.
 */
#include "engine/media/VideoFormat.h"

#include "engine/media/GstPtr.h"

#include <gst/video/video.h>

namespace {

int intProperty(GstElement *element, const char *name)
{
    gint value = 0;
    g_object_get(element, name, &value, nullptr);
    return value;
}

} // namespace

VideoFormat ReadVideoFormat(GstElement *playbin)
{
    VideoFormat format;
    if (intProperty(playbin, "n-video") <= 0)
        return format;
    GstPad *rawPad = nullptr;
    g_signal_emit_by_name(playbin, "get-video-pad", 0, &rawPad);
    const GstPadPtr pad(rawPad);
    if (!pad)
        return format;
    const GstCapsPtr caps(gst_pad_get_current_caps(pad.get()));
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps.get()))
        return format;
    format.width = GST_VIDEO_INFO_WIDTH(&info);
    format.height = GST_VIDEO_INFO_HEIGHT(&info);
    const int num = GST_VIDEO_INFO_FPS_N(&info);
    const int den = GST_VIDEO_INFO_FPS_D(&info);
    // A rate of 0/1 means variable and leaves 0; 25/1 gives 0.04 seconds.
    if (num > 0 && den > 0)
        format.secondsPerFrame = static_cast<double>(den) / static_cast<double>(num);
    return format;
}

int DecodedStreamCount(GstElement *playbin)
{
    return intProperty(playbin, "n-video") + intProperty(playbin, "n-audio");
}
