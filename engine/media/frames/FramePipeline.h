// One pipeline that finds pictures of a film at exact moments: a playbin
// that decodes the picture alone (no sound), through the upright scaler
// the table's cells use, into an appsink that is never synchronised to a
// clock. Each flushing, accurate seek lands on the key frame before the
// moment and decodes from there; the decoder leaves out every picture
// before the moment, and the one shown at it is the pipeline's preroll.
// It is driven from one thread (not the GUI thread: a seek waits for its
// decoding).
#pragma once

#include "engine/media/com/ComTypes.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/video/UprightScaler.h"
#include "engine/media/video/VideoFormat.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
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
    HRESULT waitForPreroll(std::chrono::milliseconds limit);
    QImage prerollPicture();

    GstElementPtr playbin_;
    GstElementPtr sink_;
    GstBusPtr bus_;
    UprightScaler scaler_;
    VideoFormat format_;
    std::optional<gint64> durationNs_;
    QSize pictureSize_; // upright
};
