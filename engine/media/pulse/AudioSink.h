// The sound end of a graph: every graph renders its sound.
#pragma once

#include "engine/media/gst/GstPtr.h"

// The program's own server sink (ServerAudioSink.h) when a sound server
// answers; otherwise a fakesink that keeps to the clock, so the picture
// still plays in time on a machine without sound. Either one comes in a bin
// behind scaletempo, which keeps the pitch at any rate, and a volume
// element, playbin's software volume. Null when an element is missing.
GstElementPtr MakeAudioSink();

// Where the sound enters the sink's bin at the film's own speed:
// scaletempo's input. Null for anything else.
GstPadPtr TempoInput(GstElement *audioSink);

// The level of the sound at the server, a factor 0..1 (ServerAudioSink.h);
// nothing for a sink without a server.
void SetServerLevel(GstElement *audioSink, double gain);
