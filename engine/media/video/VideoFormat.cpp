/*
 * Works out how a playbin's picture is shown from the caps on its video pad and the stream's tags.
 * ReadVideoFormat returns the default zeros as soon as it lacks a video stream, a pad, or caps it
 * can parse. PictureLengthNs turns the frame duration stored there into nanoseconds.
 */
#include "engine/media/video/VideoFormat.h"

#include "engine/media/gst/GstPtr.h"
#include "engine/media/video/DisplaySize.h"

#include <gst/video/video.h>


namespace {

int intProperty(GstElement *element, const char *name)
{
    gint value = 0;
    g_object_get(element, name, &value, nullptr);
    return value;
}

// Whether the first video stream's orientation tag (how a phone marks a
// picture it stored on its side, what videoflip's automatic direction
// follows) turns the picture by 90 or 270 degrees, mirrored or not.
bool quarterTurnedByTag(GstElement *playbin)
{
    // The signal hands over a reference of its own, which the smart pointer releases; the list
    // stays null when the stream has no tags.
    GstTagList *rawTags = nullptr;
    g_signal_emit_by_name(playbin, "get-video-tags", 0, &rawTags);
    const GstTagListPtr tags(rawTags);
    if (!tags)
        return false;
    gchar *orientation = nullptr;
    const bool tagged = gst_tag_list_get_string(tags.get(), GST_TAG_IMAGE_ORIENTATION, &orientation);
    if (!tagged)
        return false;
    const GCharPtr owned(orientation);
    // "rotate-90" and "flip-rotate-270" match, while "rotate-0" and "rotate-180" do not.
    return g_str_has_suffix(owned.get(), "-90") || g_str_has_suffix(owned.get(), "-270");
}

} // namespace

VideoFormat ReadVideoFormat(GstElement *playbin)
{
    VideoFormat format;
    if (!HasDecodedVideo(playbin))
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
    format.quarterTurned = quarterTurnedByTag(playbin);
    const DisplaySize shown = ComputeDisplaySize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                                                 GST_VIDEO_INFO_PAR_N(&info), GST_VIDEO_INFO_PAR_D(&info),
                                                 format.quarterTurned);
    format.width = shown.width;
    format.height = shown.height;
    const int num = GST_VIDEO_INFO_FPS_N(&info);
    const int den = GST_VIDEO_INFO_FPS_D(&info);
    // 25/1 gives 0.04 seconds; a variable rate, 0/1 in the caps, keeps the default 0.0.
    if (num > 0 && den > 0)
        format.secondsPerFrame = static_cast<double>(den) / static_cast<double>(num);
    return format;
}

bool HasDecodedVideo(GstElement *playbin)
{
    return intProperty(playbin, "n-video") > 0;
}

GstClockTime PictureLengthNs(const VideoFormat &format)
{
    const double seconds = format.secondsPerFrame;
    // The negated test also catches NaN. A length of 2.0 seconds gives 0, while 0.5 goes on to
    // become 500,000,000 ns.
    if (!(seconds > 0.0) || seconds > 1.0)
        return 0;
    return static_cast<GstClockTime>(seconds * static_cast<double>(GST_SECOND));
}
