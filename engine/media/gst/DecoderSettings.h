// Up to 37 graphs decode at once on a few cores. A table's decoders get one
// decoding thread each, so the graphs share the processor evenly instead of
// each spawning a thread per core; a single view playing alone over its
// paused table gets them all (DecoderShare.h). Decoders that can write their pictures
// straight into the pipeline's buffers are told not to: the decoder keeps
// its reference pictures in those buffers, so every one of them would be
// copied again on its way out (measured: about 15 % more decoding time and
// 2.5 MB more memory per 720p graph).
#pragma once

#include <gst/gst.h>

#include <memory>

struct CatchUpState;

// Whether the element decodes (its factory's class names a decoder).
bool IsDecoder(GstElement *element);

// Whether the element is playbin's queue of scaled pictures waiting for
// their time on screen.
bool IsScaledPictureQueue(GstElement *element);

// Whether the element is the decoding bin's multiqueue, whose threads (one
// per stream) run the decoders and playbin's video filter (the scaler).
bool IsDecodingQueue(GstElement *element);

// Lets the graph's decoder work up to a second ahead of the screen, as a
// table's cell does, or only a few pictures: a cell of a table too heavy
// for the machine, whose pictures decoded ahead would come late anyway.
void LetDecoderWorkAhead(GstElement *graph, bool ahead);

// Sets every decoder that the bin plugs in, at any depth, to one thread.
void LimitDecoderThreads(GstElement *bin);

// The settings a graph decodes with: its threads (DecoderShare.h, judged
// as each decoder is plugged in), pictures
// decoded into the decoder's own memory, damaged pictures left out, room to
// decode ahead, no picture dropped for lateness by the decoder or
// playbin's converters after it, and video input skipped to the next key
// frame while the graph is far behind (LateFrameSkipper.h), which `catchUp`
// shares with the graph.
void TuneDecoders(GstElement *bin, std::shared_ptr<CatchUpState> catchUp);
