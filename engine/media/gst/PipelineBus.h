// A graph's bus. Nothing runs a bus watch: the GUI thread reads the bus when
// the program calls the graph. So that unread messages (QoS reports, tags,
// state changes ...) cannot pile up in a graph nobody polls, a filter keeps
// only the few kinds the graph acts on and drops the rest as they are posted.
#pragma once

#include "engine/media/com/ComTypes.h"
#include "engine/media/gst/GstPtr.h"

#include <chrono>
#include <functional>
#include <string>

// Installs the filter; call before the pipeline leaves NULL. `onError` runs
// in the thread that posts an error, as it is posted: it may only touch what
// the streaming threads may (the frame mailbox).
void KeepOnlyGraphMessages(GstBus *bus, std::function<void()> onError = {});

// Waits until the pipeline has prerolled (ASYNC_DONE) or failed (ERROR), at
// most `limit`. A missing video decoder fails the preroll even when the sound
// decodes, and so does a pipeline whose `stillWorking` stays false for a
// moment (it gave up without a word). S_OK, or a failure code.
// Every message the wait reads is shown to `seen` first (a render's
// diagnosis).
using MessageSeen = std::function<void(GstMessage *)>;
HRESULT WaitForPreroll(GstBus *bus, std::chrono::milliseconds limit, const std::function<bool()> &stillWorking,
                       const MessageSeen &seen = {});

// Hands every waiting message to `handle`, without blocking.
void DrainBus(GstBus *bus, const std::function<void(GstMessage *)> &handle);

// The first error waiting on the bus as a failure code, S_OK when none.
HRESULT PendingBusError(GstBus *bus, const MessageSeen &seen = {});

// The caps a missing-plugin message names (what the missing piece would
// take), or null for any other message.
GstCapsPtr MissingPluginCaps(GstMessage *message);
// Whether the message says a decoder for a video stream is not installed.
bool IsMissingVideoDecoder(GstMessage *message);

// Posted on the pipeline's bus right before a seek goes out, so that the
// graph can tell what came after it (an end of stream found by the seek
// carries, from some demuxers, an older sequence number than the seek's).
void PostSeekMark(GstElement *pipeline, guint64 generation);
// The seek's generation (SeekGeneration.h) if the message is such a mark,
// else 0.
guint64 SeekMarkGeneration(GstMessage *message);

// An error message's text, for a log: the element and what it said.
std::string ErrorMessageText(GstMessage *error);
