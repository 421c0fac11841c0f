// Walks a GStreamer iterator (elements of a bin, pads of an element) with
// resyncs handled, until the visitor returns true or the items run out.
#pragma once

#include <gst/gst.h>

#include <functional>

// Frees the iterator. Returns whether the visitor stopped the walk.
bool VisitUntil(GstIterator *it, const std::function<bool(gpointer item)> &visit);

// Every element in the bin, at any depth.
bool VisitElementsUntil(GstElement *bin, const std::function<bool(GstElement *)> &visit);
