/*
 * Turns each flush-stop event the rule is shown at the picture sink's input into a flushReached()
 * call; other events are ignored. The rule shares ownership of the SeekGeneration, which therefore
 * lives at least as long.
 */
#include "engine/media/gst/SeekGeneration.h"

#include "engine/media/gst/SinkInputWatch.h"

#include <utility>

namespace {

class FlushEndsSeek : public SinkInputRule {
public:
    explicit FlushEndsSeek(std::shared_ptr<SeekGeneration> seeks) : seeks_(std::move(seeks)) {}
    void event(GstPad *, GstEvent *event, const SinkInputSeen &) override
    {
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
            seeks_->flushReached();
    }

private:
    std::shared_ptr<SeekGeneration> seeks_;
};

} // namespace

void EndSeeksAtTheirFlush(SinkInputWatch &pictureInput, std::shared_ptr<SeekGeneration> seeks)
{
    pictureInput.add(std::make_shared<FlushEndsSeek>(std::move(seeks)));
}
