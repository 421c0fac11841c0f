/*
 * Runs many identical pipelines in one process and counts the frames they deliver together. They
 * are built and paused first, then moved to their offsets, and only then set playing, so the count
 * covers a period when all have been started. The pipelines' pad probes add to one shared atomic
 * counter, which is read before and after a timed sleep.
 */
#include "bench/DecodeCeiling.h"

#include "bench/ProcessStats.h"
#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/GstPtr.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr double RunwaySec = 40.0;

GstPadProbeReturn countFrame(GstPad *, GstPadProbeInfo *, gpointer counter)
{
    // Called on the streaming threads of several pipelines at once, hence the atomic.
    ++*static_cast<std::atomic<long> *>(counter);
    return GST_PAD_PROBE_OK;
}

void sleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

QJsonObject RunDecodeCeiling(const DecodeCeilingSettings &settings)
{
    QJsonObject out;
    gst_init(nullptr, nullptr);
    const GCharPtr location(g_strescape(QFile::encodeName(settings.clip).constData(), nullptr));
    const QByteArray description =
        QStringLiteral("filesrc location=\"%1\" ! decodebin ! videoconvertscale ! "
                       "video/x-raw,format=BGRx,width=%2,height=%3 ! fakesink name=sink sync=false")
            .arg(QString::fromUtf8(location.get()))
            .arg(settings.frameSize.width())
            .arg(settings.frameSize.height())
            .toUtf8();
    // Declared before the pipelines so that it outlives them: their probes hold its address.
    std::atomic<long> frames{0};
    std::vector<GstElementPtr> pipelines;
    for (int i = 0; i < settings.decoders; ++i) {
        GError *rawError = nullptr;
        GstElementPtr pipeline(gst_parse_launch(description.constData(), &rawError));
        const GErrorPtr error(rawError);
        // The parser can return a pipeline and an error together, so either sign counts as
        // failure. Pipelines made earlier are still stopped at the end.
        if (!pipeline || error) {
            out[QStringLiteral("error")] = QString::fromUtf8(error ? error->message : "no pipeline");
            break;
        }
        gst_object_ref_sink(pipeline.get());
        LimitDecoderThreads(pipeline.get());
        const GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
        const GstPadPtr pad(gst_element_get_static_pad(sink.get(), "sink"));
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, countFrame, &frames, nullptr);
        gst_element_set_state(pipeline.get(), GST_STATE_PAUSED);
        pipelines.push_back(std::move(pipeline));
    }
    if (!out.contains(QStringLiteral("error"))) {
        // Spread over the clip as a table's cells are, leaving each enough
        // film to run unsynchronised to the end of the count.
        const double span = std::max(0.0, settings.durationSec - RunwaySec);
        for (std::size_t i = 0; i < pipelines.size(); ++i) {
            // A seek needs a pipeline that has reached PAUSED; the wait is at most 10 s for each.
            gst_element_get_state(pipelines[i].get(), nullptr, nullptr, 10 * GST_SECOND);
            const double offset = span * static_cast<double>(i) / static_cast<double>(pipelines.size());
            gst_element_seek_simple(pipelines[i].get(), GST_FORMAT_TIME,
                                    static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                                    static_cast<gint64>(offset * GST_SECOND));
        }
        for (const GstElementPtr &pipeline : pipelines)
            gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        sleepFor(settings.warmupSec);
        // Taking the difference leaves out the frames from prerolling and warming up.
        const long before = frames;
        const double start = MonotonicSeconds();
        sleepFor(settings.countSec);
        const long after = frames;
        // The measured time is the divisor, as a sleep can overrun: 5400 frames in 6.0 s give 900
        // per second.
        const double wall = MonotonicSeconds() - start;
        out[QStringLiteral("ceiling_raw_fps")] = wall > 0.0 ? static_cast<double>(after - before) / wall : 0.0;
        out[QStringLiteral("ceiling_decoders")] = static_cast<int>(pipelines.size());
    }
    for (const GstElementPtr &pipeline : pipelines)
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return out;
}
