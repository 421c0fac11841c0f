#include "engine/media/gst/KeyFrameServer.h"

#include "engine/media/frames/FramePipeline.h"
#include "engine/media/gst/MediaLog.h"
#include "engine/media/gst/PipelineWorker.h"
#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/video/FrameImage.h"
#include "engine/media/video/FrameMailbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How often idle readers look for work (each arrival looks at once too).
constexpr std::chrono::milliseconds LookEvery = 40ms;
// A cell whose time line has moved less since its last picture than this
// (standing, paused) is not read for again: the key frame would be the same.
constexpr gint64 MovedEnoughNs = 200 * GST_MSECOND;
// How far a cell's time line may have gone past a picture read for another
// cell's pipeline that lies in its stretch, before the film has shown its
// key-frame distance.
constexpr gint64 UnknownKeyFrameDistanceNs = 2 * GST_SECOND;
// A reader whose pipeline failed this many times in a row is left out.
constexpr int FailuresToGiveUp = 3;

std::atomic<long long> picturesServed{0};

// The one decoded picture: a reader decodes key frames one at a time.
constexpr int ReaderDecoderThreads = 1;

} // namespace

// One reader: its picture-only pipeline lives on its worker's thread.
struct KeyFrameServer::Reader {
    struct State {
        std::unique_ptr<FramePipeline> frames;
        int failures = 0;
    };

    Reader() = default;
    ~Reader()
    {
        // Its pipeline goes to NULL on its own thread, after the read under
        // way, in place of those still waiting.
        worker.post([state = std::move(state)]() mutable { state.reset(); }, PipelineWorker::Kind::Final);
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    PipelineWorker worker;
    std::shared_ptr<State> state = std::make_shared<State>();
    bool busy = false;
    bool failed = false;
};

namespace {

bool within(GstSample *picture, gint64 startNs, gint64 endNs)
{
    const GstClockTime at = picture ? SampleStreamTime(picture) : GST_CLOCK_TIME_NONE;
    return GST_CLOCK_TIME_IS_VALID(at) && static_cast<gint64>(at) >= startNs && static_cast<gint64>(at) < endNs;
}

bool before(GstSample *picture, gint64 startNs)
{
    const GstClockTime at = picture ? SampleStreamTime(picture) : GST_CLOCK_TIME_NONE;
    return GST_CLOCK_TIME_IS_VALID(at) && static_cast<gint64>(at) < startNs;
}

} // namespace

long long KeyFrameServer::PicturesServed()
{
    return picturesServed;
}

KeyFrameServer::KeyFrameServer(QString file, int readers, ServedPipelines served)
    : file_(std::move(file)), served_(std::move(served)), alive_(std::make_shared<KeyFrameServer *>(this))
{
    for (int i = 0; i < std::max(1, readers); ++i)
        readers_.push_back(std::make_unique<Reader>());
    if (!QCoreApplication::instance())
        return;
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(LookEvery);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { look(); });
    timer_->start();
}

KeyFrameServer::~KeyFrameServer() = default;

void KeyFrameServer::look()
{
    // What is served now; records of pipelines gone are dropped, and a
    // pipeline sought anew since needs its picture again.
    std::vector<Served> now;
    served_([&](PlaybinPipeline &pipeline) {
        const auto known = std::find_if(records_.begin(), records_.end(),
                                        [&pipeline](const Served &s) { return s.pipeline == &pipeline; });
        Served record = known != records_.end() ? *known : Served{&pipeline};
        if (record.seeks != pipeline.seeksAsked() || record.stretchStartNs != pipeline.stretchStartNs()) {
            record.seeks = pipeline.seeksAsked();
            record.stretchStartNs = pipeline.stretchStartNs();
            record.shown = false;
        }
        now.push_back(record);
    });
    records_ = std::move(now);
    for (const std::unique_ptr<Reader> &reader : readers_) {
        if (reader->busy || reader->failed)
            continue;
        const std::optional<Request> request = nextRequest(records_);
        if (!request)
            break;
        send(*reader, *request);
    }
}

std::optional<KeyFrameServer::Request> KeyFrameServer::nextRequest(std::vector<Served> &now)
{
    Served *next = nullptr;
    gint64 nextAt = 0;
    for (Served &record : now) {
        PlaybinPipeline &pipeline = *record.pipeline;
        gint64 at = 0;
        if (record.asked || !pipeline.rendered() || pipeline.frameSize().isEmpty() || FAILED(pipeline.positionNs(at)))
            continue;
        const bool moved = at - record.atNs >= MovedEnoughNs || record.atNs - at >= MovedEnoughNs;
        const bool nextKeyFrameDue = at < record.shownNs || at - record.shownNs >= keyFrameDistanceNs_;
        if (record.shown && (!moved || !nextKeyFrameDue))
            continue;
        // A cell without its picture first, then the one asked for longest ago.
        const bool first = !next || (!record.shown && next->shown) ||
                           (record.shown == next->shown && record.askedAt < next->askedAt);
        if (first) {
            next = &record;
            nextAt = at;
        }
    }
    if (!next)
        return std::nullopt;
    PlaybinPipeline &pipeline = *next->pipeline;
    const auto [startStream, endStream] = pipeline.stretchNs();
    Request request;
    request.pipeline = &pipeline;
    request.seeks = next->seeks;
    request.startNs = pipeline.filmNs(startStream);
    request.startStreamNs = startStream;
    request.endStreamNs = endStream;
    // On its stretch: a time line a little past its stop still shows the
    // stretch's last key frame.
    const gint64 endFilm = pipeline.filmNs(endStream);
    request.atNs = std::max(request.startNs, endFilm > request.startNs ? std::min(nextAt, endFilm - 1) : nextAt);
    request.width = pipeline.frameSize().width();
    request.height = pipeline.frameSize().height();
    request.sentAt = Clock::now();
    next->asked = true;
    next->atNs = nextAt;
    next->askedAt = Clock::now();
    return request;
}

void KeyFrameServer::send(Reader &reader, const Request &request)
{
    reader.busy = true;
    const auto index = static_cast<std::size_t>(
        std::find_if(readers_.begin(), readers_.end(), [&reader](const auto &r) { return r.get() == &reader; }) -
        readers_.begin());
    reader.worker.post([state = reader.state, file = file_, request, alive = std::weak_ptr(alive_), index] {
        Reader::State &reading = *state;
        HRESULT hr = S_OK;
        if (!reading.frames) {
            reading.frames = std::make_unique<FramePipeline>();
            hr = reading.frames->open(file, ReaderDecoderThreads);
        }
        GstSamplePtr picture;
        if (SUCCEEDED(hr)) {
            FramePipeline &frames = *reading.frames;
            frames.setPictureSize(QSize(request.width, request.height));
            picture = frames.keyFrameAt(request.atNs, false, hr);
            // Never a picture from another cell's stretch: the first key
            // frame of its own, or else its first picture.
            if (SUCCEEDED(hr) && before(picture.get(), request.startStreamNs))
                picture = frames.keyFrameAt(request.startNs, true, hr);
            if (SUCCEEDED(hr) && !within(picture.get(), request.startStreamNs, request.endStreamNs))
                picture = frames.sampleAt(request.startNs, hr);
        }
        if (FAILED(hr)) {
            reading.frames.reset();
            ++reading.failures;
        } else {
            reading.failures = 0;
        }
        const bool givesUp = reading.failures >= FailuresToGiveUp;
        if (!within(picture.get(), request.startStreamNs, request.endStreamNs))
            picture.reset();
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        auto held = std::make_shared<GstSamplePtr>(std::move(picture));
        QMetaObject::invokeMethod(
            application,
            [alive, index, request, held, givesUp] {
                if (const std::shared_ptr<KeyFrameServer *> server = alive.lock()) {
                    if (givesUp)
                        (*server)->readers_[index]->failed = true;
                    (*server)->deliver(index, request, held->get());
                }
            },
            Qt::QueuedConnection);
    });
}

void KeyFrameServer::deliver(std::size_t reader, const Request &request, GstSample *picture)
{
    readers_[reader]->busy = false;
    qCDebug(lcMedia).nospace() << "key frame for " << static_cast<const void *>(request.pipeline) << " at "
                               << LogTime(request.atNs) << ": "
                               << (picture ? LogTime(static_cast<gint64>(SampleStreamTime(picture))) : QString("none"))
                               << " after " << std::chrono::duration<double>(Clock::now() - request.sentAt).count()
                               << " s";
    if (readers_[reader]->failed)
        qCDebug(lcMedia).noquote() << "key-frame reader of" << QFileInfo(file_).fileName() << "left out";
    const auto asked = std::find_if(records_.begin(), records_.end(),
                                    [&request](const Served &s) { return s.pipeline == request.pipeline; });
    if (asked != records_.end())
        asked->asked = false;
    if (picture)
        showWhereItBelongs(request, picture);
    look();
}

KeyFrameServer::Served *KeyFrameServer::whoseStretchHas(const Request &request, GstSample *picture)
{
    Served *owner = nullptr;
    served_([&](PlaybinPipeline &pipeline) {
        const auto record = std::find_if(records_.begin(), records_.end(),
                                         [&pipeline](const Served &s) { return s.pipeline == &pipeline; });
        const auto [startNs, endNs] = pipeline.stretchNs();
        if (owner || record == records_.end() || !within(picture, startNs, endNs))
            return;
        // The one read for, still on the seek it was read for; or the cell
        // that plays that stretch now, its time line near the picture.
        if (&pipeline == request.pipeline && pipeline.seeksAsked() == request.seeks) {
            owner = &*record;
            return;
        }
        gint64 lineNs = 0;
        const gint64 pictureNs = pipeline.filmNs(static_cast<gint64>(SampleStreamTime(picture)));
        const gint64 reach = std::max(keyFrameDistanceNs_, UnknownKeyFrameDistanceNs);
        if (SUCCEEDED(pipeline.positionNs(lineNs)) && lineNs >= pictureNs && lineNs - pictureNs < reach)
            owner = &*record;
    });
    return owner;
}

void KeyFrameServer::showWhereItBelongs(const Request &request, GstSample *picture)
{
    Served *owner = whoseStretchHas(request, picture);
    if (!owner)
        return;
    const gint64 pictureNs = owner->pipeline->filmNs(static_cast<gint64>(SampleStreamTime(picture)));
    // A cell already showing this one, or a later one, keeps it.
    if (owner->shown && pictureNs <= owner->shownNs && owner->pipeline != request.pipeline)
        return;
    if (!owner->pipeline->mailbox()->put(GstSamplePtr(gst_sample_ref(picture))))
        return;
    const gint64 distance = pictureNs - owner->shownNs;
    if (owner->shown && distance > 0 && (keyFrameDistanceNs_ == 0 || distance < keyFrameDistanceNs_))
        keyFrameDistanceNs_ = distance;
    owner->shownNs = pictureNs;
    owner->shown = true;
    ++picturesServed;
}
