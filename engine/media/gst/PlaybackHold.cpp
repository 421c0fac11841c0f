#include "engine/media/gst/PlaybackHold.h"

#include <utility>

// One held input: a rule of its watch.
struct PlaybackHold::Input : SinkInputRule {
    // Kept alive by the hold (watches_).
    SinkInputWatch *watch = nullptr;

    // Streaming thread and the thread setting the hold.
    std::mutex mutex;
    gint64 holdNs = -1;
    PlaybackHold::Past past = PlaybackHold::Past::PlaysOn;
    PlaybackHold::ShowPicture showEarly;
    std::atomic<bool> held{false};

    void buffer(GstPad *, GstBuffer *, const SinkInputSeen &) override { held = false; }
    void event(GstPad *, GstEvent *event, const SinkInputSeen &) override
    {
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_START || GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
            held = false;
    }

    // Whether the buffer reaching past the hold, coming from before it,
    // waits; every other buffer passes.
    bool holds(GstPad *pad, GstBuffer *buffer, const SinkInputSeen &seen);
};

namespace {

// Whether a buffer leaves a gap of half a picture or more after the last
// one that went through: the decoder skipped the pictures between.
bool skippedTo(GstClockTime start, GstClockTime end, GstClockTime lastEnd)
{
    if (!GST_CLOCK_TIME_IS_VALID(lastEnd) || start <= lastEnd)
        return false;
    const GstClockTime halfPicture = GST_CLOCK_TIME_IS_VALID(end) && end > start ? (end - start) / 2 : GST_MSECOND;
    return start - lastEnd >= halfPicture;
}

} // namespace

bool PlaybackHold::Input::holds(GstPad *pad, GstBuffer *buffer, const SinkInputSeen &seen)
{
    std::unique_lock lock(mutex);
    const GstClockTime start = seen.start;
    const GstClockTime end = seen.end;
    if (!GST_CLOCK_TIME_IS_VALID(start) || holdNs < 0)
        return false;
    const auto hold = static_cast<GstClockTime>(holdNs);
    const bool reachesPast = end > hold || start >= hold;
    bool holdIt = false;
    if (past == PlaybackHold::Past::Held) {
        // Anything after the buffer a seek landed on.
        holdIt = reachesPast && GST_CLOCK_TIME_IS_VALID(seen.lastEnd);
    } else {
        // A stream that comes to the hold from before it is held at its
        // first buffer past it, however far past (a busy decoder skipped to
        // a key frame of the next stretch: at the loop the next cell takes
        // it from there); one that is past it already plays on.
        const GstClockTime from = GST_CLOCK_TIME_IS_VALID(seen.lastEnd) ? seen.lastEnd : start;
        holdIt = from <= hold && reachesPast;
    }
    if (!holdIt)
        return false;
    held = true;
    if (showEarly && past == PlaybackHold::Past::PlaysOn && skippedTo(start, end, seen.lastEnd)) {
        const GstCapsPtr caps(gst_pad_get_current_caps(pad));
        GstSamplePtr sample(gst_sample_new(buffer, caps.get(), &seen.segment, nullptr));
        const PlaybackHold::ShowPicture show = showEarly;
        lock.unlock(); // what shows it takes locks of its own
        show(std::move(sample));
    }
    return true; // waits until the hold goes or a flush
}

PlaybackHold::PlaybackHold(const std::vector<std::shared_ptr<SinkInputWatch>> &inputs)
{
    for (const std::shared_ptr<SinkInputWatch> &watch : inputs) {
        if (!watch || !watch->watches())
            continue;
        auto input = std::make_shared<Input>();
        input->watch = watch.get();
        watch->add(input);
        watches_.push_back(watch);
        inputs_.push_back(std::move(input));
    }
}

PlaybackHold::~PlaybackHold()
{
    setHold(std::nullopt, Past::PlaysOn);
}

PlaybackHold::OrderRef PlaybackHold::ask(std::optional<gint64> ns, Past past, guint64 seek)
{
    auto order = std::make_shared<const Order>(Order{ns, past, seek});
    std::lock_guard lock(setting_);
    newest_ = order;
    return order;
}

void PlaybackHold::place(const OrderRef &order)
{
    std::lock_guard lock(setting_);
    if (!order || order != newest_)
        return;
    setHold(order->ns, order->past);
    placed_ = order;
}

bool PlaybackHold::heldAtLanding(guint64 seek) const
{
    {
        std::lock_guard lock(setting_);
        if (!placed_ || placed_ != newest_ || placed_->past != Past::Held || placed_->seek != seek)
            return false;
    }
    return held();
}

void PlaybackHold::setHold(std::optional<gint64> ns, Past past)
{
    for (const std::shared_ptr<Input> &input : inputs_) {
        {
            std::lock_guard lock(input->mutex);
            input->holdNs = ns ? *ns : -1;
            input->past = past;
            input->held = false;
        }
        // Taking the blocking probe away lets a held buffer go.
        if (ns) {
            input->watch->hold([weak = std::weak_ptr<Input>(input)](GstPad *pad, GstBuffer *buffer,
                                                                     const SinkInputSeen &seen) {
                const std::shared_ptr<Input> held = weak.lock();
                return held && held->holds(pad, buffer, seen);
            });
        } else {
            input->watch->release();
        }
    }
}

void PlaybackHold::showHeldPictureEarly(GstElement *sink, ShowPicture show)
{
    const GstPadPtr pad(sink ? gst_element_get_static_pad(sink, "sink") : nullptr);
    for (const std::shared_ptr<Input> &input : inputs_) {
        if (input->watch->pad() == pad.get()) {
            std::lock_guard lock(input->mutex);
            input->showEarly = show;
        }
    }
}

bool PlaybackHold::held() const
{
    for (const std::shared_ptr<Input> &input : inputs_) {
        if (input->held)
            return true;
    }
    return false;
}
