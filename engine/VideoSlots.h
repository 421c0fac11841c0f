// Building and releasing filter graphs: the table cells' slots and, by the
// same sequence of calls, the single view's.
#pragma once

#include "engine/media/com/MediaInterfaces.h"
#include "sound/CellSound.h"

#include <QString>

#include <cstdint>
#include <functional>

// The five references of one graph, as places in the player state.
struct SlotRefs {
    IGraphBuilder *&graph;
    IMediaControl *&control;
    IMediaEvent *&event;
    IMediaSeeking *&seek;
    IVideoWindow *&window;
};

// What the slot builder takes from the window that shows the graphs: the
// widget a table cell's picture is a child of, and where a failure's message
// goes. The main window installs itself while it lives; with none installed
// cells have no owner and messages go to stderr.
struct VideoSlotHost {
    OAHWND cellOwner = nullptr;
    std::function<void(const QString &)> showMessage;
};

// Installs host and returns the one it replaces.
VideoSlotHost SetVideoSlotHost(VideoSlotHost host);

// What a file that cannot be opened shows.
QString UnableToRenderMessage();

SlotRefs CellSlot(int index);
SlotRefs SingleViewSlot();

struct SlotPlacement {
    OAHWND owner;
    long left, top, width, height;
    double rate;
    double startSec;
    // The graph's own sound level (IBasicAudio), set before it runs.
    long volume = FullVolume;
};

// The cell's references go graph, control, event, seeking; the single
// view's seeking before control.
enum class ReleaseOrder { ControlBeforeSeeking, SeekingBeforeControl };

// Creates the graph, renders file, places its window, runs it, reads
// DurationSec, sets the rate and seeks to the start. Every stored result goes
// to player.hr. 0 on success; -1 create, -2 media control, -3 media event,
// -5 render, -4 run failed: a "zideza: " message has gone to the host and the
// slot holds nothing.
std::int32_t BuildVideoSlot(SlotRefs slot, QString file, const SlotPlacement &place, ReleaseOrder order);

// Sets a graph's own sound level, in hundredths of a decibel. A graph
// without one plays as it does; the results are not examined.
void SetGraphVolume(IGraphBuilder *graph, long volume);

// Releases the window, stops the graph, releases the rest.
void ReleaseVideoSlot(SlotRefs slot, ReleaseOrder order);

// A table cell: built from PlayFile in the host's cell owner at its
// rectangle, at Speed, from POSITION, at its level of the table's sound
// (CellSound.h).
std::int32_t PlayVideo(std::int32_t index);
void CloseVideo(std::int32_t index);
