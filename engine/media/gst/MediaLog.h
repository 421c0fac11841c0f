// What the media layer does, for whoever needs to watch it at run time: a
// logging category, quiet unless switched on with
//   QT_LOGGING_RULES="tessaplay.media.debug=true"
// and a picture of a pipeline's graph, written where GStreamer writes its
// graph dumps (GST_DEBUG_DUMP_DOT_DIR), and only when that is set.
#pragma once

#include <QLoggingCategory>

#include <gst/gst.h>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

// Writes the pipeline's graph as <time>-tessaplay-<why>.dot into the dump
// folder, when one is set. Walks the whole graph: call it from the
// pipeline's worker, not from the GUI thread.
void DumpGraph(GstElement *pipeline, const char *why);

// Nanoseconds as seconds with three decimals for the log; "none" for
// GST_CLOCK_TIME_NONE or a negative time.
QString LogTime(gint64 ns);
