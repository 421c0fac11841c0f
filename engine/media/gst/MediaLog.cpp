#include "engine/media/gst/MediaLog.h"

#include <QString>

// Debug messages are off unless a logging rule turns them on.
Q_LOGGING_CATEGORY(lcMedia, "tessaplay.media", QtInfoMsg)

void DumpGraph(GstElement *pipeline, const char *why)
{
    if (!pipeline || !GST_IS_BIN(pipeline))
        return;
    // GStreamer itself looks at the folder and writes nothing without one.
    const gchar *folder = g_getenv("GST_DEBUG_DUMP_DOT_DIR");
    if (!folder || !*folder)
        return;
    const QByteArray name = QByteArrayLiteral("tessaplay-") + why;
    GST_DEBUG_BIN_TO_DOT_FILE_WITH_TS(GST_BIN(pipeline), GST_DEBUG_GRAPH_SHOW_ALL, name.constData());
    qCInfo(lcMedia).noquote() << "graph dumped to" << folder << "for" << why;
}

QString LogTime(gint64 ns)
{
    if (ns < 0 || !GST_CLOCK_TIME_IS_VALID(static_cast<GstClockTime>(ns)))
        return QStringLiteral("none");
    return QString::number(static_cast<double>(ns) / static_cast<double>(GST_SECOND), 'f', 3);
}
