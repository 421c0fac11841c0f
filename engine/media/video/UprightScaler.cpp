#include "engine/media/video/UprightScaler.h"

#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/video/FrameImage.h"

#include <initializer_list>

namespace {

// The converter takes any picture the decoder gives, so a new frame size
// stops at the converter: the request to renegotiate is not passed on to
// the decoder, which would otherwise set up new buffers each time and copy
// every frame it decodes into them.
GstPadProbeReturn keepDecoderFormat(GstPad *, GstPadProbeInfo *info)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    return event && GST_EVENT_TYPE(event) == GST_EVENT_RECONFIGURE ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

GstCapsPtr frameCaps(QSize frame)
{
    return GstCapsPtr(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, FramePixelFormatName(), "width",
                                          G_TYPE_INT, frame.width(), "height", G_TYPE_INT, frame.height(), nullptr));
}

// Links the elements in a row by their "src" and "sink" pads, checking
// only that their pad templates fit. The default link also asks each pair
// for the caps they could take now, which before any data are the
// templates anyway, at 0.75 ms for the converter's formats: most of a
// graph's building, 36 times over while a table opens on the GUI thread.
bool linkInRow(std::initializer_list<GstElement *> row)
{
    constexpr auto check =
        static_cast<GstPadLinkCheck>(GST_PAD_LINK_CHECK_HIERARCHY | GST_PAD_LINK_CHECK_TEMPLATE_CAPS);
    GstElement *previous = nullptr;
    for (GstElement *element : row) {
        if (previous && !gst_element_link_pads_full(previous, "src", element, "sink", check))
            return false;
        previous = element;
    }
    return true;
}

} // namespace

UprightScaler MakeUprightScaler(const char *name, QSize frameSize)
{
    GstElementPtr bin(gst_bin_new(name));
    gst_object_ref_sink(bin.get());
    GstElementPtr deinterlace = MakeElement("deinterlace");
    GstElementPtr convert = MakeElement("videoconvertscale");
    GstElementPtr filter = MakeElement("capsfilter");
    GstElementPtr flip = MakeElement("videoflip");
    if (!deinterlace || !convert || !filter || !flip)
        return {};

    // Frames marked interlaced are rebuilt from their top field alone: one
    // cheap pass, no frames held back, the frame rate unchanged, and the
    // scaler only ever sees progressive pictures. Progressive frames pass
    // untouched.
    gst_util_set_object_arg(G_OBJECT(deinterlace.get()), "fields", "top");
    gst_util_set_object_arg(G_OBJECT(deinterlace.get()), "method", "linear");

    // The window does the letterboxing: fill the frame, no borders.
    g_object_set(convert.get(), "add-borders", FALSE, nullptr);
    // Nor does the scaler drop the late frames it is given.
    g_object_set(convert.get(), "qos", FALSE, nullptr);
    // Each plane is scaled straight to the window's size: resampling the
    // colour planes to full size first would cost as much again as the
    // scaling and shows no difference in a picture this much smaller.
    gst_util_set_object_arg(G_OBJECT(convert.get()), "chroma-mode", "none");
    // A new size is set from another thread while frames stream: until it
    // is negotiated, the size before it still passes, so a frame already on
    // its way at the old size is not refused (which would stop the stream).
    gst_util_set_object_arg(G_OBJECT(filter.get()), "caps-change-mode", "delayed");
    g_object_set(filter.get(), "caps", frameCaps(frameSize).get(), nullptr);
    // Turns the picture as the stream's orientation tag says. It comes after
    // the size is fixed, so a tag that arrives after the first caps only
    // changes what the sink gets, which takes any size.
    gst_util_set_object_arg(G_OBJECT(flip.get()), "video-direction", "auto");
    // Nor does it drop late frames: on a busy table it dropped four in ten
    // of the frames decoded and scaled, even where it turns nothing.
    g_object_set(flip.get(), "qos", FALSE, nullptr);

    gst_bin_add_many(GST_BIN(bin.get()), deinterlace.get(), convert.get(), filter.get(), flip.get(), nullptr);
    if (!linkInRow({deinterlace.get(), convert.get(), filter.get(), flip.get()}))
        return {};
    GstPadPtr input(gst_element_get_static_pad(deinterlace.get(), "sink"));
    GstPadPtr output(gst_element_get_static_pad(flip.get(), "src"));
    GstPadPtr scalerInput(gst_element_get_static_pad(convert.get(), "sink"));
    if (!input || !output || !scalerInput || !gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", input.get())) ||
        !gst_element_add_pad(bin.get(), gst_ghost_pad_new("src", output.get())))
        return {};
    AddPadProbe(scalerInput.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, keepDecoderFormat);
    return {std::move(bin), filter.get()};
}

void SetScaledSize(const UprightScaler &scaler, QSize frameSize)
{
    // A new filter caps asks the converter upstream to renegotiate; it
    // scales to the new size from its next frame.
    if (scaler.capsFilter)
        g_object_set(scaler.capsFilter, "caps", frameCaps(frameSize).get(), nullptr);
}
