#include "engine/media/gst/LateFrameSkipper.h"

#include "engine/media/gst/GstCallbacks.h"

#include <mutex>
#include <utility>

bool CatchUpRule::decode(const Picture &picture)
{
    // Its run-up from the key frame before would lead to nothing: the
    // stream's end comes at once instead of after a group of pictures
    // decoded only to be clipped.
    if (picture.segmentEmpty)
        return false;
    if (picture.keyFrame) {
        // Decoded however late: the skip ends here, so the cell moves on
        // even when no key frame comes in time.
        if (skipping_)
            resumedAt_ = picture.pts;
        skipping_ = false;
    } else if (skipping_) {
        return false;
    } else if (GST_CLOCK_TIME_IS_VALID(resumedAt_) && GST_CLOCK_TIME_IS_VALID(picture.pts) &&
               picture.pts < resumedAt_) {
        return false; // a leading picture of the key frame the skip ended on
    } else if (!landed_ && !picture.inSegment && picture.targetLateNs > SettlingNs) {
        skipping_ = true;
        settling_ = false;
        resumedAt_ = GST_CLOCK_TIME_NONE;
        return false;
    } else if (landed_ && picture.lateNs > (settling_ ? SettlingNs : FarBehindNs)) {
        skipping_ = true;
        settling_ = false;
        resumedAt_ = GST_CLOCK_TIME_NONE;
        return false;
    }
    if (!picture.keyFrame && GST_CLOCK_TIME_IS_VALID(picture.pts) && GST_CLOCK_TIME_IS_VALID(resumedAt_) &&
        picture.pts > resumedAt_)
        resumedAt_ = GST_CLOCK_TIME_NONE;
    if (picture.inSegment)
        landed_ = true;
    // Only a picture whose lateness is known ends the settling: the run-up
    // after the landing (pictures shown before it) is not timed.
    if (landed_ && picture.inSegment && picture.lateNs <= FarBehindNs)
        settling_ = false;
    return true;
}

namespace {

// A segment that ends where it starts.
bool ShowsNoPicture(const GstSegment &segment)
{
    return segment.format == GST_FORMAT_TIME && GST_CLOCK_TIME_IS_VALID(segment.stop) && segment.stop <= segment.start;
}

// One decoder input's state; the pad's streaming thread and flushes from
// the application's seeks both reach it.
struct InputWatch {
    std::mutex mutex;
    GstSegment segment;
    CatchUpRule rule;
    std::shared_ptr<CatchUpState> state;

    // The graph the decoder is in, whose base time is the one that counts:
    // after a seek the graph sets a new one, which reaches the elements
    // inside only when it plays again. Weak: the graph owns the decoder.
    GWeakRef graph;

    InputWatch(GstElement *graphElement, std::shared_ptr<CatchUpState> shared) : state(std::move(shared))
    {
        gst_segment_init(&segment, GST_FORMAT_UNDEFINED);
        g_weak_ref_init(&graph, graphElement);
    }
    ~InputWatch() { g_weak_ref_clear(&graph); }
    InputWatch(const InputWatch &) = delete;
    InputWatch &operator=(const InputWatch &) = delete;
};

// Where a picture of the element's stream stands on the graph's time line:
// whether it falls inside the segment, and how late it is now (0 when that
// cannot be told: not playing, no clock, no time stamp).
void placePicture(GstElement *element, GstElement *graph, const GstSegment &segment, CatchUpRule::Picture &picture)
{
    picture.lateNs = 0;
    picture.inSegment = true;
    picture.segmentEmpty = ShowsNoPicture(segment);
    if (!GST_CLOCK_TIME_IS_VALID(picture.pts) || segment.format != GST_FORMAT_TIME)
        return;
    const GstClockTime runningTime = gst_segment_to_running_time(&segment, GST_FORMAT_TIME, picture.pts);
    picture.inSegment = GST_CLOCK_TIME_IS_VALID(runningTime);
    if (GST_STATE(element) != GST_STATE_PLAYING)
        return;
    const auto clock = GstRef<GstClock>::adopt(gst_element_get_clock(element));
    if (!clock)
        return;
    const GstClockTime now = gst_clock_get_time(clock.get());
    if (!picture.inSegment) {
        const GstClockTime targetRunningTime = gst_segment_to_running_time(&segment, GST_FORMAT_TIME, segment.start);
        if (GST_CLOCK_TIME_IS_VALID(targetRunningTime))
            picture.targetLateNs = GST_CLOCK_DIFF(gst_element_get_base_time(graph) + targetRunningTime, now);
        return;
    }
    const GstClockTime due = gst_element_get_base_time(graph) + runningTime;
    picture.lateNs = GST_CLOCK_DIFF(due, now);
}

GstPadProbeReturn watchInput(InputWatch *watch, GstPad *pad, GstPadProbeInfo *info)
{
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        const GstElementPtr decoder(gst_pad_get_parent_element(pad));
        const GstElementPtr graph(static_cast<GstElement *>(g_weak_ref_get(&watch->graph)));
        CatchUpRule::Picture picture;
        picture.keyFrame = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
        picture.pts = GST_BUFFER_PTS(buffer);
        std::lock_guard lock(watch->mutex);
        if (decoder && graph)
            placePicture(decoder.get(), graph.get(), watch->segment, picture);
        if (watch->state->lineStands)
            picture.lateNs = picture.targetLateNs = 0;
        const bool decode = watch->rule.decode(picture);
        watch->state->skipping = watch->rule.skipping();
        return decode ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event)
        return GST_PAD_PROBE_OK;
    std::lock_guard lock(watch->mutex);
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
        gst_event_copy_segment(event, &watch->segment);
        watch->state->segmentEmpty = ShowsNoPicture(watch->segment);
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        watch->rule.reset();
        watch->state->skipping = false;
        watch->state->segmentEmpty = false;
    }
    return GST_PAD_PROBE_OK;
}

// Shows a key frame the sink would drop as too late.
class LateKeyFrameRule : public SinkInputRule {
public:
    LateKeyFrameRule(GstElement *graphElement, GstClockTimeDiff maxLatenessNs, std::shared_ptr<CatchUpState> shared,
                     std::function<void(GstSamplePtr)> showPicture)
        : sinkMaxLatenessNs_(maxLatenessNs), state_(std::move(shared)), show_(std::move(showPicture))
    {
        g_weak_ref_init(&graph_, graphElement);
    }
    ~LateKeyFrameRule() override { g_weak_ref_clear(&graph_); }
    LateKeyFrameRule(const LateKeyFrameRule &) = delete;
    LateKeyFrameRule &operator=(const LateKeyFrameRule &) = delete;

    void buffer(GstPad *pad, GstBuffer *buffer, const SinkInputSeen &seen) override
    {
        if (GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT) || state_->lineStands ||
            seen.segment.format == GST_FORMAT_UNDEFINED)
            return;
        const GstElementPtr sink(gst_pad_get_parent_element(pad));
        const GstElementPtr graph(static_cast<GstElement *>(g_weak_ref_get(&graph_)));
        if (!sink || !graph)
            return;
        CatchUpRule::Picture picture;
        picture.pts = GST_BUFFER_PTS(buffer);
        placePicture(sink.get(), graph.get(), seen.segment, picture);
        // The sink lets a picture be late by its own length on top.
        const GstClockTimeDiff length =
            GST_BUFFER_DURATION_IS_VALID(buffer) ? static_cast<GstClockTimeDiff>(GST_BUFFER_DURATION(buffer)) : 0;
        if (!picture.inSegment || picture.lateNs <= sinkMaxLatenessNs_ + length)
            return;
        const GstCapsPtr caps(gst_pad_get_current_caps(pad));
        show_(GstSamplePtr(gst_sample_new(buffer, caps.get(), &seen.segment, nullptr)));
    }

private:
    GWeakRef graph_; // the graph owns the sink
    GstClockTimeDiff sinkMaxLatenessNs_;
    std::shared_ptr<CatchUpState> state_;
    std::function<void(GstSamplePtr)> show_;
};

// Keeps a standing line's lateness reports from the decoder.
class QuietWhileStandingRule : public SinkInputRule {
public:
    explicit QuietWhileStandingRule(std::shared_ptr<CatchUpState> shared) : state_(std::move(shared)) {}
    bool keepsUpstream(GstEvent *event) override { return GST_EVENT_TYPE(event) == GST_EVENT_QOS && state_->lineStands; }

private:
    std::shared_ptr<CatchUpState> state_;
};

} // namespace

void SkipToKeyFramesWhenFarBehind(GstElement *decoder, GstElement *graph, std::shared_ptr<CatchUpState> state)
{
    const GstPadPtr input(gst_element_get_static_pad(decoder, "sink"));
    if (!input)
        return;
    AddPadProbe(input.get(),
                static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                             GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                [watch = std::make_shared<InputWatch>(graph, std::move(state))](GstPad *pad, GstPadProbeInfo *info) {
                    return watchInput(watch.get(), pad, info);
                });
}

void KeepLatenessReportsWhileLineStands(SinkInputWatch &input, std::shared_ptr<CatchUpState> state)
{
    input.add(std::make_shared<QuietWhileStandingRule>(std::move(state)));
}

void ShowKeyFramesTooLateForTheSink(SinkInputWatch &input, GstElement *graph, GstClockTimeDiff sinkMaxLatenessNs,
                                    std::shared_ptr<CatchUpState> state, std::function<void(GstSamplePtr)> show)
{
    if (show)
        input.add(std::make_shared<LateKeyFrameRule>(graph, sinkMaxLatenessNs, std::move(state), std::move(show)));
}
