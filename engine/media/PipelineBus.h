// A graph's bus. Nothing runs a bus watch: the GUI thread reads the bus when
// the program calls the graph. So that unread messages (QoS reports, tags,
// state changes ...) cannot pile up in a graph nobody polls, a filter keeps
// only the few kinds the graph acts on and drops the rest as they are posted.
#pragma once

#include "engine/media/ComTypes.h"
#include "engine/media/GstPtr.h"

#include <chrono>
#include <functional>

// Installs the filter; call before the pipeline leaves NULL.
void KeepOnlyGraphMessages(GstBus *bus);

// Waits until the pipeline has prerolled (ASYNC_DONE) or failed (ERROR), at
// most `limit`. A missing video decoder fails the preroll even when the sound
// decodes, and so does a pipeline whose `stillWorking` stays false for a
// moment (it gave up without a word). S_OK, or a failure code.
HRESULT WaitForPreroll(GstBus *bus, std::chrono::milliseconds limit, const std::function<bool()> &stillWorking);

// Hands every waiting message to `handle`, without blocking.
void DrainBus(GstBus *bus, const std::function<void(GstMessage *)> &handle);

// The first error waiting on the bus as a failure code, S_OK when none.
HRESULT PendingBusError(GstBus *bus);
