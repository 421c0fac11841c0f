/*
 * Steps a GStreamer iterator through one reused GValue, handing each object to the visitor; the
 * walk over a bin's elements is the same loop on a recursive iterator.
 */
#include "engine/media/gst/GstIterate.h"

bool VisitUntil(GstIterator *it, const std::function<bool(gpointer item)> &visit)
{
    bool stopped = false;
    GValue item = G_VALUE_INIT;
    for (bool more = it != nullptr; more && !stopped;) {
        switch (gst_iterator_next(it, &item)) {
        case GST_ITERATOR_OK:
            stopped = visit(g_value_get_object(&item));
            // Drops the item's reference: a visitor that keeps the pointer needs its own.
            g_value_reset(&item);
            break;
        case GST_ITERATOR_RESYNC:
            // The walk starts over, so the visitor may meet an item twice.
            gst_iterator_resync(it);
            break;
        default:
            more = false;
            break;
        }
    }
    g_value_unset(&item);
    if (it)
        gst_iterator_free(it);
    return stopped;
}

bool VisitElementsUntil(GstElement *bin, const std::function<bool(GstElement *)> &visit)
{
    return VisitUntil(gst_bin_iterate_recurse(GST_BIN(bin)),
                      [&visit](gpointer item) { return visit(GST_ELEMENT(item)); });
}
