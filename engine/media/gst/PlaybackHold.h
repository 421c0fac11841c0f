// Stops a pipeline's picture and sound just before a moment of the film and
// keeps them there, with everything decoded after it waiting in the
// queues: a table's cell stops where the next cell begins, so that at the
// loop its pipeline can go on from exactly there for that next cell,
// without seeking. The sinks' input pads are held (a blocking probe) from
// the first picture or sound buffer that reaches past the moment, however
// far past (a decoder that skipped ahead to a key frame). For a stop, a
// stream that starts past it (a seek beyond, a pipeline that already
// passed) is not held. A flush or a state change to READY lets the held
// buffer go.
//
// A picture stream whose decoder skipped to a key frame past the stop would
// leave its cell on its last picture until the loop: on a heavy table whose
// stretches are shorter than the file's key-frame interval, one cell in six
// has no key frame in its stretch and showed nothing, loop after loop. The
// held key frame can be shown at once instead (showHeldPictureEarly): it is
// less than a key-frame interval ahead of the cell's moment, since the
// picture the skip started from was already late.
//
// The hold is a rule of each sink's input watch (SinkInputWatch.h): the
// watch follows the segment and the flushes, and lends the hold its
// blocking probe while a moment is set.
#pragma once

#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/SinkInputWatch.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class PlaybackHold {
public:
    // The sinks' inputs that are held (null entries, and watches without a
    // pad, are skipped); made before data flows.
    explicit PlaybackHold(const std::vector<std::shared_ptr<SinkInputWatch>> &inputs);
    ~PlaybackHold();

    PlaybackHold(const PlaybackHold &) = delete;
    PlaybackHold &operator=(const PlaybackHold &) = delete;

    // What a hold does with a stream that is already past its moment, or
    // comes to it from beyond.
    enum class Past {
        // Plays on: a stop, which such a stream belongs beyond.
        PlaysOn,
        // Held at its next buffer, wherever that is: a seek's landing, where
        // the picture landed on goes through and the one after it waits, even
        // when the hold comes after that picture, or the stream's time stamps
        // start a little past the seek's target.
        Held,
    };

    // An order: hold before stream time ns (none: not at all), for the
    // seek of generation `seek` (SeekGeneration.h; 0: for none in
    // particular).
    struct Order {
        std::optional<gint64> ns;
        Past past = Past::PlaysOn;
        guint64 seek = 0;
    };
    using OrderRef = std::shared_ptr<const Order>;
    // GUI thread: the newest order, to be placed now or later on another
    // thread (after the seeks asked for so far, on the pipeline's worker).
    OrderRef ask(std::optional<gint64> ns, Past past = Past::PlaysOn, guint64 seek = 0);
    // Any thread: places the order, letting go of a hold in place first,
    // unless a newer one was asked for meanwhile: an old stop never comes
    // back after a newer order.
    void place(const OrderRef &order);
    // GUI thread: asks for an order and places it at once.
    void holdBefore(std::optional<gint64> ns, Past past = Past::PlaysOn) { place(ask(ns, past)); }

    // Called on the streaming thread with the picture the sink's input holds
    // at a stop when it leaves a gap after the last one that went through
    // (the decoder skipped the pictures between), with the input's caps and
    // segment. The picture still waits at the hold for the next cell.
    using ShowPicture = std::function<void(GstSamplePtr)>;
    // Set once, before the first hold.
    void showHeldPictureEarly(GstElement *sink, ShowPicture show);

    // Whether a sink's input is held now.
    bool held() const;
    // Whether it is held at the landing of the seek of generation `seek`:
    // the newest order is that landing's, placed, and a buffer waits.
    bool heldAtLanding(guint64 seek) const;

    struct Input;

private:
    void setHold(std::optional<gint64> ns, Past past);

    std::vector<std::shared_ptr<SinkInputWatch>> watches_;
    std::vector<std::shared_ptr<Input>> inputs_;
    mutable std::mutex setting_;
    // The newest order asked for, and the order in place.
    OrderRef newest_;
    OrderRef placed_;
};
