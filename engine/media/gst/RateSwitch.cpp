#include "engine/media/gst/RateSwitch.h"

#include "engine/Truncate.h"
#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/gst/GstPtr.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

bool SegmentAlongLine(const GstSegment &segment, const RateLine &line, GstClockTime nextNs, GstSegment &out)
{
    if (segment.format != GST_FORMAT_TIME || segment.rate <= 0.0 || !(line.rate > 0.0) || line.streamNs < 0 ||
        !GST_CLOCK_TIME_IS_VALID(line.runningNs))
        return false;
    // The new segment starts at the line's moment, or earlier at the next
    // buffer when that lags behind (a busy decoder, a pipeline held at a
    // stop): nothing still to come is cut off. Never before the segment's
    // own start, nor so early that it would have to start before running
    // time 0.
    const double lineAt = static_cast<double>(line.streamNs);
    double start = GST_CLOCK_TIME_IS_VALID(nextNs) ? std::min(lineAt, static_cast<double>(nextNs)) : lineAt;
    start = std::max(start, lineAt - static_cast<double>(line.runningNs) * line.rate);
    start = std::max(start, static_cast<double>(segment.start));
    const guint64 startNs = static_cast<guint64>(TruncToInt64(start));
    if (GST_CLOCK_TIME_IS_VALID(segment.stop) && startNs >= segment.stop)
        return false;
    const guint64 streamAtStart = gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, startNs);
    if (!GST_CLOCK_TIME_IS_VALID(streamAtStart))
        return false;
    // running(p) = line.running + (p - line.stream) / rate.
    const double base =
        static_cast<double>(line.runningNs) + (static_cast<double>(startNs) - lineAt) / line.rate;
    GstSegment next = segment;
    next.rate = line.rate;
    next.start = startNs;
    next.time = streamAtStart;
    next.position = startNs;
    next.offset = 0;
    next.base = static_cast<guint64>(std::max<gint64>(0, TruncToInt64(base)));
    out = next;
    return true;
}

namespace {

struct Input {
    // The last line asked for that this input has switched to, or that a
    // flush dropped.
    guint64 done = 0;
};

} // namespace

struct RateSwitch::Shared {
    mutable std::mutex mutex;
    // The last line asked for; none once a seek has made it moot.
    std::optional<RateLine> line;
    guint64 asked = 0;
    std::vector<std::shared_ptr<Input>> inputs;
};

namespace {

// What a probe on one input holds. The probe goes with its pad, and this
// with the probe: the input no longer counts.
struct ProbeData {
    std::shared_ptr<RateSwitch::Shared> shared;
    std::shared_ptr<Input> input;

    ProbeData(std::shared_ptr<RateSwitch::Shared> switchState, std::shared_ptr<Input> watched)
        : shared(std::move(switchState)), input(std::move(watched))
    {
    }
    ~ProbeData()
    {
        std::lock_guard lock(shared->mutex);
        std::erase(shared->inputs, input);
    }
    ProbeData(const ProbeData &) = delete;
    ProbeData &operator=(const ProbeData &) = delete;
};

// Runs in the streaming thread that feeds pad, before the buffer enters it.
void switchBeforeBuffer(GstPad *pad, ProbeData &data, GstBuffer *buffer)
{
    RateLine line;
    {
        std::lock_guard lock(data.shared->mutex);
        if (data.input->done == data.shared->asked)
            return;
        data.input->done = data.shared->asked;
        if (!data.shared->line)
            return;
        line = *data.shared->line;
    }
    const GstEventPtr current(gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0));
    if (!current)
        return;
    GstSegment segment;
    gst_event_copy_segment(current.get(), &segment);
    GstClockTime nextNs = GST_CLOCK_TIME_NONE;
    if (buffer)
        nextNs = GST_BUFFER_PTS_IS_VALID(buffer) ? GST_BUFFER_PTS(buffer) : GST_BUFFER_DTS(buffer);
    GstSegment next;
    if (SegmentAlongLine(segment, line, nextNs, next)) {
        GstEventPtr event(gst_event_new_segment(&next));
        // The stream's own number: what follows still belongs to the seek
        // that started it.
        gst_event_set_seqnum(event.get(), gst_event_get_seqnum(current.get()));
        // In order: from the thread that carries the buffer, before it.
        const GstPadPtr target(GST_PAD_IS_SINK(pad) ? GST_PAD(gst_object_ref(pad)) : gst_pad_get_peer(pad));
        if (target)
            gst_pad_send_event(target.get(), event.release());
    }
}

GstPadProbeReturn followInput(ProbeData &data, GstPad *pad, GstPadProbeInfo *info)
{
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        switchBeforeBuffer(pad, data, GST_PAD_PROBE_INFO_BUFFER(info));
        return GST_PAD_PROBE_OK;
    }
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
        switchBeforeBuffer(pad, data, list && gst_buffer_list_length(list) > 0 ? gst_buffer_list_get(list, 0) : nullptr);
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        std::lock_guard lock(data.shared->mutex);
        data.input->done = data.shared->asked;
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

RateSwitch::RateSwitch() : shared_(std::make_shared<Shared>()) {}

RateSwitch::~RateSwitch() = default;

void RateSwitch::watchInput(GstPad *pad)
{
    // A line asked for before the input was found applies to it too: a
    // pipeline still prerolling finds its decoders only then.
    auto input = std::make_shared<Input>();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->inputs.push_back(input);
    }
    AddPadProbe(pad,
                static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                             GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                [data = std::make_shared<ProbeData>(shared_, std::move(input))](GstPad *target, GstPadProbeInfo *info) {
                    return followInput(*data, target, info);
                });
}

void RateSwitch::request(const RateLine &line)
{
    std::lock_guard lock(shared_->mutex);
    shared_->line = line;
    ++shared_->asked;
}

void RateSwitch::clear()
{
    std::lock_guard lock(shared_->mutex);
    shared_->line.reset();
    ++shared_->asked;
}

bool RateSwitch::pending() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->line && std::any_of(shared_->inputs.begin(), shared_->inputs.end(),
                       [asked = shared_->asked](const std::shared_ptr<Input> &input) { return input->done != asked; });
}

namespace {

void onDeepElementAdded(RateSwitch &rateSwitch, GstElement *element)
{
    const char *padName = nullptr;
    if (IsDecoder(element))
        padName = "sink";
    else if (IsScaledPictureQueue(element))
        padName = "src";
    if (!padName)
        return;
    if (const GstPadPtr pad{gst_element_get_static_pad(element, padName)})
        rateSwitch.watchInput(pad.get());
}

} // namespace

void RateSwitch::watchDecoders(GstElement *bin, const std::shared_ptr<RateSwitch> &self)
{
    ConnectSignal<void(GstBin *, GstBin *, GstElement *)>(
        bin, "deep-element-added",
        [self](GstBin *, GstBin *, GstElement *element) { onDeepElementAdded(*self, element); });
}
