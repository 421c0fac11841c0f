/*
 * Runs GStreamer's discoverer on a film and turns its stream formats into readable descriptions.
 * Video streams go before audio streams into one shared list, which fixes the order and drops
 * repeats. No URI, discoverer or info gives an empty list.
 */
#include "engine/media/frames/FilmCodecs.h"

#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/MediaFileCheck.h"

#include <gst/pbutils/pbutils.h>


namespace {

constexpr GstClockTime ReadLimitNs = 10 * GST_SECOND;

using DiscovererInfoPtr = std::unique_ptr<GstDiscovererInfo, gst_ptr_detail::ObjectUnref>;

// The streams of one kind, as descriptions of their formats.
void describe(GList *streams, QStringList &out)
{
    for (GList *s = streams; s; s = s->next) {
        const GstCapsPtr caps(gst_discoverer_stream_info_get_caps(GST_DISCOVERER_STREAM_INFO(s->data)));
        if (!caps)
            continue;
        const GCharPtr text(gst_pb_utils_get_codec_description(caps.get()));
        const QString description = text ? QString::fromUtf8(text.get()) : QString();
        if (!description.isEmpty() && !out.contains(description))
            out.append(description);
    }
    // The list and its stream references belong to this function, as callers pass the getter's
    // result straight in.
    gst_discoverer_stream_info_list_free(streams);
}

} // namespace

QStringList DescribeFilmCodecs(const QString &path)
{
    QStringList codecs;
    const GCharPtr uri = FileUriOf(path);
    if (!uri)
        return codecs;
    GError *rawError = nullptr;
    GstDiscoverer *raw = gst_discoverer_new(ReadLimitNs, &rawError);
    GErrorPtr error(rawError);
    if (!raw)
        return codecs;
    const std::unique_ptr<GstDiscoverer, gst_ptr_detail::ObjectUnref> discoverer(raw);
    // A GError pointer must be null going into a call; error still owns what the first call set.
    rawError = nullptr;
    const DiscovererInfoPtr info(gst_discoverer_discover_uri(discoverer.get(), uri.get(), &rawError));
    error.reset(rawError);
    // Only a null info ends here, so one that comes with an error is still described.
    if (!info)
        return codecs;
    describe(gst_discoverer_info_get_video_streams(info.get()), codecs);
    describe(gst_discoverer_info_get_audio_streams(info.get()), codecs);
    return codecs;
}
