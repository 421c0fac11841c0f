/*
 * Finds where a film's last picture ends by decoding its tail in a second, picture-only playbin. A
 * pad probe records the latest picture end while the pipeline prerolls, seeks back from the
 * estimated end and plays to the end of stream. The result replaces the container's length only
 * when it is longer; on failure the container's length stands.
 */
#include "engine/media/gst/FilmLength.h"

#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/SeekFromBefore.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// playbin's flag for the picture alone.
constexpr guint PictureOnly = 0x1;
// From this far before the estimated end: past the demuxer's worst landing
// after a seek (SeekFromBefore.h) and its estimate's shortfall.
constexpr GstClockTime ReadBackNs = 4 * GST_SECOND;
// A few seconds of pictures decode in a fraction of this on a busy machine;
// the opening waits for it, so a file that will not say gives up soon.
constexpr GstClockTime PrerollLimitNs = 2 * GST_SECOND;
constexpr GstClockTime ReadLimitNs = 3 * GST_SECOND;

} // namespace

std::optional<GstClockTime> LastPictureEndNs(const gchar *uri, GstClockTime nearEndNs, GstClockTime frameNs)
{
    GstElementPtr playbin = MakeElement("playbin");
    GstElementPtr pictures = MakeElement("fakesink");
    GstElementPtr silence = MakeElement("fakesink");
    if (!uri || !playbin || !pictures || !silence)
        return std::nullopt;
    g_object_set(pictures.get(), "sync", FALSE, nullptr);
    const GstPadPtr input(gst_element_get_static_pad(pictures.get(), "sink"));
    // Shared with the probe, which runs in a streaming thread and holds its own reference for as
    // long as it is attached.
    auto end = std::make_shared<std::atomic<GstClockTime>>(0);
    AddPadProbe(input.get(), GST_PAD_PROBE_TYPE_BUFFER, [end, frameNs](GstPad *, GstPadProbeInfo *info) {
        const GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (buffer && GST_BUFFER_PTS_IS_VALID(buffer)) {
            const GstClockTime length = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : frameNs;
            const GstClockTime bufferEnd = GST_BUFFER_PTS(buffer) + length;
            GstClockTime seen = end->load();
            // Keeps the maximum, since pictures need not arrive in order of their end; a failed
            // exchange reloads seen and the comparison runs again.
            while (bufferEnd > seen && !end->compare_exchange_weak(seen, bufferEnd)) {
            }
        }
        return GST_PAD_PROBE_OK;
    });
    g_object_set(playbin.get(), "uri", uri, "flags", PictureOnly, "video-sink", pictures.get(), "audio-sink",
                 silence.get(), nullptr);
    const GstBusPtr bus(gst_element_get_bus(playbin.get()));
    bool read = gst_element_set_state(playbin.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
                gst_element_get_state(playbin.get(), nullptr, nullptr, PrerollLimitNs) == GST_STATE_CHANGE_SUCCESS;
    // An estimate of 17.94 s seeks to 13.94 s; one of 4 s or less is read from the start, where
    // the preroll already stands.
    if (read && nearEndNs > ReadBackNs) {
        read = gst_element_seek_simple(playbin.get(), GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH,
                                       static_cast<gint64>(nearEndNs - ReadBackNs)) &&
               gst_element_get_state(playbin.get(), nullptr, nullptr, PrerollLimitNs) == GST_STATE_CHANGE_SUCCESS;
    }
    if (read && gst_element_set_state(playbin.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        const GstMessagePtr ended(gst_bus_timed_pop_filtered(
            bus.get(), ReadLimitNs, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        // A timeout gives no message and counts as failure like an error: the latest picture seen
        // by then may not be the last.
        read = ended && GST_MESSAGE_TYPE(ended.get()) == GST_MESSAGE_EOS;
    } else {
        read = false;
    }
    // Stops the streaming threads, so the probe has made its last update before the result is read
    // and the elements are released.
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
    const GstClockTime last = end->load();
    if (!read || last == 0)
        return std::nullopt;
    return last;
}

gint64 FilmLengthNs(GstElement *playbin, gint64 containerNs, const FilmOrigin &origin, GstClockTime frameNs)
{
    // A negative length, meaning unknown, is handed back unchanged.
    if (containerNs < 0 || !SeekFromBefore::Needed(playbin))
        return containerNs;
    GCharPtr uri;
    {
        gchar *raw = nullptr;
        g_object_get(playbin, "current-uri", &raw, nullptr);
        uri.reset(raw);
    }
    // The seek needs the streams' time: with the origin at 0.5 s, 17.94 s becomes 18.44 s, and a
    // last picture ending at 18.5 s gives 18 s of film.
    const auto nearEnd = static_cast<GstClockTime>(origin.streamNs(containerNs));
    const std::optional<GstClockTime> last = LastPictureEndNs(uri.get(), nearEnd, frameNs);
    if (!last)
        return containerNs;
    return std::max(containerNs, origin.filmNs(static_cast<gint64>(*last)));
}
