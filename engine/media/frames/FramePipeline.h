// One pipeline that finds pictures of a film at exact moments: a playbin
// that decodes the picture alone (no sound), through the upright scaler
// the table's cells use, into an appsink that is never synchronised to a
// clock. Each flushing, accurate seek lands on the key frame before a point
// just before the moment and decodes from there; the decoder leaves out
// the pictures before that point, the pipeline prerolls on the first it
// keeps and steps on, picture by picture, while the next one starts at or
// before the moment (the times pictures carry say so exactly, even where
// the container gives no picture durations). A seek that lands past the
// moment starts earlier; one in an MPEG program stream goes from before and
// lands exactly (SeekFromBefore.h). Moments count from the film's origin
// (FirstPicture.h), as the table's do. It is driven from one thread (not the
// GUI thread: a seek waits for its decoding).
#pragma once

#include "engine/media/com/ComTypes.h"
#include "engine/media/gst/FirstPicture.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/SeekFromBefore.h"
#include "engine/media/video/UprightScaler.h"
#include "engine/media/video/VideoFormat.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class FramePipeline {
public:
    FramePipeline() = default;
    ~FramePipeline();
    FramePipeline(const FramePipeline &) = delete;
    FramePipeline &operator=(const FramePipeline &) = delete;

    // Checks the file, builds and prerolls. Fails as a graph's rendering
    // does: VFW_E_NOT_FOUND, E_FAIL for what cannot be read,
    // VFW_E_UNSUPPORTED_STREAM for a file without a picture (sound only, a
    // still picture), a failure code of the pipeline's error, or
    // VFW_E_TIMEOUT. `decoderThreads`: 0 leaves the decoder its own choice.
    HRESULT open(const QString &path, int decoderThreads);

    // After open: the picture as shown (size upright, pixel aspect applied)
    // and the film's duration (empty when unknown).
    const VideoFormat &format() const { return format_; }
    std::optional<gint64> durationNs() const { return durationNs_; }

    // The size pictures come at, upright; an empty size: the size shown.
    void setPictureSize(QSize shown);

    // The picture shown at `ns` into the film. A null image when the
    // picture has ended before it (a film whose sound outlasts it); hr
    // tells a failure apart.
    QImage pictureAt(gint64 ns, HRESULT &hr);

private:
    struct Picture {
        QImage image; // null at the end of the picture
        GstClockTime time = GST_CLOCK_TIME_NONE;     // stream time
        GstClockTime duration = GST_CLOCK_TIME_NONE; // none when the decoder cannot tell
    };

    HRESULT waitForPreroll(std::chrono::milliseconds limit);
    std::optional<gint64> queryDuration() const;
    Picture prerollPicture() const;
    // One picture's length at the film's frame rate; 0 when it has none.
    GstClockTime frameLengthNs() const;
    // How far before a moment its seek goes.
    GstClockTime lookBackNs() const;
    // Whether a seek for target landed after it.
    static bool landedPast(const Picture &landed, GstClockTime target);
    // A flushing, accurate seek, and the picture it lands on.
    HRESULT seekTo(GstClockTime at, Picture &landed);
    // Back to the start without a seek, and the first picture.
    HRESULT readFromStart(Picture &first);
    // Steps that many pictures on and prerolls on the next one.
    HRESULT stepForward(guint64 pictures, Picture &next);

    GstElementPtr playbin_;
    GstElementPtr sink_;
    GstBusPtr bus_;
    UprightScaler scaler_;
    VideoFormat format_;
    std::optional<gint64> durationNs_;
    QSize pictureSize_; // upright
    FilmOrigin origin_;
    // Its demuxer lands late: seeks go from before (SeekFromBefore.h).
    bool seeksLandLate_ = false;
    std::unique_ptr<SeekFromBefore> seekFromBefore_;
};
