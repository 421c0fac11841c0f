/*
 * Copies a GStreamer sample's picture into a QImage that owns its pixels, along with its stream
 * time. A missing, unmappable or differently formatted sample leaves the result as constructed.
 */
#include "engine/media/video/FrameImage.h"

#include <gst/video/video.h>

const char *FramePixelFormatName()
{
    // Either name matches the memory layout of QImage's Format_RGB32, a native 32-bit word;
    // CopyFrameImage accepts no other.
    return G_BYTE_ORDER == G_LITTLE_ENDIAN ? "BGRx" : "xRGB";
}

FrameImage CopyFrameImage(GstSample *sample)
{
    FrameImage out;
    if (!sample)
        return out;
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return out;
    const GstVideoFormat expected = G_BYTE_ORDER == G_LITTLE_ENDIAN ? GST_VIDEO_FORMAT_BGRx : GST_VIDEO_FORMAT_xRGB;
    if (GST_VIDEO_INFO_FORMAT(&info) != expected)
        return out;

    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return out;
    const QImage view(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                      GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                      GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    // The view borrows the mapped memory, so the deep copy must come before the unmap.
    out.image = view.copy();
    gst_video_frame_unmap(&frame);

    out.streamTime = SampleStreamTime(sample);
    return out;
}

GstClockTime SampleStreamTime(GstSample *sample)
{
    GstBuffer *buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
    if (!buffer)
        return GST_CLOCK_TIME_NONE;
    const GstSegment *segment = gst_sample_get_segment(sample);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    // In a segment with start 10 s and time 0, PTS 12 s becomes 2 s; a PTS outside the segment
    // gives GST_CLOCK_TIME_NONE.
    if (segment && GST_CLOCK_TIME_IS_VALID(pts) && segment->format == GST_FORMAT_TIME)
        return gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
    return pts;
}
