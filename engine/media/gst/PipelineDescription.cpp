#include "engine/media/gst/PipelineDescription.h"

namespace {

constexpr const char *FileKey = "tessaplay-file";

} // namespace

void NotePipelineFile(GstElement *pipeline, const char *uri)
{
    if (pipeline && uri)
        g_object_set_data_full(G_OBJECT(pipeline), FileKey, g_strdup(uri), g_free);
}

std::string DescribePipeline(GstElement *pipeline)
{
    if (!pipeline)
        return "a pipeline already gone";
    std::string text = GST_OBJECT_NAME(pipeline) ? GST_OBJECT_NAME(pipeline) : "a pipeline";
    if (const auto *uri = static_cast<const char *>(g_object_get_data(G_OBJECT(pipeline), FileKey)))
        text += std::string(" (") + uri + ")";
    // Racy reads of two numbers, on purpose: a report must not wait on the
    // lock of what it reports.
    const GstState current = GST_STATE(pipeline);
    const GstState pending = GST_STATE_PENDING(pipeline);
    text += std::string(", ") + gst_element_state_get_name(current);
    if (pending != GST_STATE_VOID_PENDING)
        text += std::string(", changing to ") + gst_element_state_get_name(pending);
    return text;
}
