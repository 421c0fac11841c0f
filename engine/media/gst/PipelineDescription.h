// A pipeline in a few words, for reports of what is stuck: its name, the
// file it plays and the state it is in or changing to. Reads without
// taking the element's locks, so a pipeline stuck while holding them can
// still be described.
#pragma once

#include <gst/gst.h>

#include <string>

// Notes the file a pipeline plays, for its description.
void NotePipelineFile(GstElement *pipeline, const char *uri);

// "playbin3 (file:///films/a.mp4), PLAYING, changing to NULL"
std::string DescribePipeline(GstElement *pipeline);
