/*
 * Decodes one clip as fast as it will go and works out the processor time per frame. A pad probe
 * on the streaming thread counts frames and records the clocks at two of them, while the calling
 * thread watches the bus for an error, the end of the clip or a timeout. The two threads share a
 * FrameCounter, whose done flag says that the figures are complete.
 */
#include "bench/PlainDecode.h"

#include "bench/ProcessStats.h"
#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/GstPtr.h"

#include <QFile>

#include <atomic>
#include <chrono>

namespace {

struct FrameCounter {
    int skip = 0;
    int last = 0;
    std::atomic<int> seen{0};
    double cpuStart = 0.0, wallStart = 0.0;
    double cpuEnd = 0.0, wallEnd = 0.0;
    std::atomic<bool> done{false};
};

// Streaming thread: counts frames reaching the sink and notes the process's
// processor time at the first and the last counted one.
GstPadProbeReturn countFrame(GstPad *, GstPadProbeInfo *, gpointer data)
{
    auto *counter = static_cast<FrameCounter *>(data);
    // With skip 50 and last 350, the clocks are read at frames 50 and 350, which spans exactly 300
    // frames.
    const int n = ++counter->seen;
    if (n == counter->skip) {
        counter->cpuStart = ProcessCpuSeconds();
        counter->wallStart = MonotonicSeconds();
    } else if (n == counter->last) {
        counter->cpuEnd = ProcessCpuSeconds();
        counter->wallEnd = MonotonicSeconds();
        // Set last: once the waiting thread sees this atomic flag, the plain end figures written
        // before it are visible too.
        counter->done = true;
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

// The pipeline comes back not yet started, so the caller can finish setting up what probeData
// points to, which must stay valid while frames flow. On failure the result is null and error
// holds the text.
GstElementPtr MakePlainDecodePipeline(const QString &clip, QSize frameSize, GstPadProbeCallback probe,
                                      gpointer probeData, QString &error)
{
    gst_init(nullptr, nullptr);
    GError *rawError = nullptr;
    // Escaped so that a quote or backslash in the path cannot end the quoted value in the
    // description.
    const GCharPtr location(g_strescape(QFile::encodeName(clip).constData(), nullptr));
    const QByteArray description =
        QStringLiteral("filesrc location=\"%1\" ! decodebin ! videoconvertscale ! "
                       "video/x-raw,format=BGRx,width=%2,height=%3 ! fakesink name=sink sync=false")
            .arg(QString::fromUtf8(location.get()))
            .arg(frameSize.width())
            .arg(frameSize.height())
            .toUtf8();
    GstElementPtr pipeline(gst_parse_launch(description.constData(), &rawError));
    const GErrorPtr parseError(rawError);
    if (!pipeline || parseError) {
        error = QString::fromUtf8(parseError ? parseError->message : "no pipeline");
        return nullptr;
    }
    // The parser hands over a floating reference; sinking it makes the smart pointer its real
    // owner.
    gst_object_ref_sink(pipeline.get());
    LimitDecoderThreads(pipeline.get());
    const GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    const GstPadPtr pad(gst_element_get_static_pad(sink.get(), "sink"));
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, probe, probeData, nullptr);
    return pipeline;
}

QJsonObject RunPlainDecode(const PlainDecodeSettings &settings)
{
    QJsonObject out;
    FrameCounter counter;
    QString error;
    const GstElementPtr pipeline =
        MakePlainDecodePipeline(settings.clip, settings.frameSize, countFrame, &counter, error);
    if (!pipeline) {
        out[QStringLiteral("error")] = error;
        return out;
    }
    // Set before the pipeline starts, as the probe reads both without a lock.
    counter.skip = settings.skipFrames;
    counter.last = settings.skipFrames + settings.frames;
    const GstBusPtr bus(gst_element_get_bus(pipeline.get()));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    const double deadline = MonotonicSeconds() + 300.0;
    QString failure;
    while (!counter.done && MonotonicSeconds() < deadline) {
        // Wakes at least every 50 ms to look at the done flag and the deadline again.
        const GstMessagePtr message(
            gst_bus_timed_pop_filtered(bus.get(), 50 * GST_MSECOND, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS)));
        if (!message)
            continue;
        failure = GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS ? QStringLiteral("the clip ended early")
                                                                     : QStringLiteral("decoding failed");
        break;
    }
    // Stops the streaming thread before the figures are read and before the counter on this stack
    // goes away.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    // The flag decides, not the message: a clip that ends just after its last counted frame still
    // gives a result.
    if (!counter.done) {
        out[QStringLiteral("error")] = failure.isEmpty() ? QStringLiteral("timed out") : failure;
        return out;
    }
    const double cpu = counter.cpuEnd - counter.cpuStart;
    const double wall = counter.wallEnd - counter.wallStart;
    out[QStringLiteral("frames")] = settings.frames;
    // 1.5 s of processor time over 300 frames gives 5 ms.
    out[QStringLiteral("cpu_per_frame_ms")] = cpu / settings.frames * 1000.0;
    out[QStringLiteral("fps")] = wall > 0.0 ? settings.frames / wall : 0.0;
    return out;
}
