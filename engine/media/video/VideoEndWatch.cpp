#include "engine/media/video/VideoEndWatch.h"

#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PictureTimings.h"
#include "engine/media/video/FrameMailbox.h"

#include <mutex>
#include <optional>

namespace {

// The video may end this much before the film and still count as its end
// (the sound, or the container's reckoning, may run a little longer).
using picture_timing::VideoEndSlackNs;

// What one sink's input has seen since the last flush.
struct StreamSeen {
    // Where in the film the last buffer ends.
    GstClockTime end = GST_CLOCK_TIME_NONE;
    bool flowing = false;  // a buffer came
    bool endedEarly = false;
};

struct Watch {
    std::shared_ptr<FrameMailbox> mailbox;
    std::mutex mutex; // each input is one thread at a time, but flushes come from another
    StreamSeen video;
    StreamSeen sound;
    bool videoEnded = false;
    bool soundEnded = false;
    bool told = false; // the damage was told since the last flush
};

// The rule on one input; both share the watch.
class EndRule : public SinkInputRule {
public:
    EndRule(std::shared_ptr<Watch> watch, bool video) : watch_(std::move(watch)), video_(video) {}
    void buffer(GstPad *, GstBuffer *buffer, const SinkInputSeen &seen) override;
    void event(GstPad *pad, GstEvent *event, const SinkInputSeen &seen) override;

private:
    std::shared_ptr<Watch> watch_;
    bool video_;
};

bool endsEarly(GstPad *pad, GstClockTime end)
{
    gint64 duration = -1;
    if (!gst_pad_peer_query_duration(pad, GST_FORMAT_TIME, &duration) || duration <= 0)
        return false; // nothing to measure against: as a film's end
    return !GST_CLOCK_TIME_IS_VALID(end) || end + VideoEndSlackNs < static_cast<GstClockTime>(duration);
}

// Under the watch's lock: the film's data ended short, when the picture did
// and the sound did too or never came.
std::optional<GstClockTime> damageFound(Watch &w)
{
    if (w.told || !w.videoEnded || !w.video.endedEarly)
        return std::nullopt;
    const bool soundEndedShort = !w.sound.flowing || (w.soundEnded && w.sound.endedEarly);
    if (!soundEndedShort)
        return std::nullopt;
    w.told = true;
    // Without a picture since the seek, this cell cannot tell where the
    // damage begins: another cell of the file may.
    return w.video.end;
}

void EndRule::buffer(GstPad *, GstBuffer *buffer, const SinkInputSeen &seen)
{
    if (!GST_BUFFER_PTS_IS_VALID(buffer))
        return;
    Watch &watch = *watch_;
    std::lock_guard lock(watch.mutex);
    StreamSeen &stream = video_ ? watch.video : watch.sound;
    stream.end = seen.end;
    stream.flowing = true;
}

void EndRule::event(GstPad *pad, GstEvent *event, const SinkInputSeen &)
{
    Watch &watch = *watch_;
    StreamSeen &stream = video_ ? watch.video : watch.sound;
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_FLUSH_STOP: {
        std::lock_guard lock(watch.mutex);
        stream.end = GST_CLOCK_TIME_NONE;
        stream.flowing = false;
        stream.endedEarly = false;
        (video_ ? watch.videoEnded : watch.soundEnded) = false;
        watch.told = false;
        break;
    }
    case GST_EVENT_EOS: {
        GstClockTime end = GST_CLOCK_TIME_NONE;
        {
            std::lock_guard lock(watch.mutex);
            end = stream.end;
        }
        const bool early = endsEarly(pad, end);
        if (video_ && early)
            watch.mailbox->blank();
        std::optional<GstClockTime> damage;
        {
            std::lock_guard lock(watch.mutex);
            stream.endedEarly = early;
            (video_ ? watch.videoEnded : watch.soundEnded) = true;
            damage = damageFound(watch);
        }
        if (damage)
            watch.mailbox->blankDamaged(*damage);
        break;
    }
    default:
        break;
    }
}

} // namespace

void BlankWhenVideoEndsEarly(SinkInputWatch *video, SinkInputWatch *sound, std::shared_ptr<FrameMailbox> mailbox)
{
    auto watch = std::make_shared<Watch>();
    watch->mailbox = std::move(mailbox);
    if (video)
        video->add(std::make_shared<EndRule>(watch, true));
    if (sound)
        sound->add(std::make_shared<EndRule>(watch, false));
}
