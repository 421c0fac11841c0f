/*
 * Presents a GStreamer pipeline as a COM filter graph: one reference-counted object answers for
 * several interfaces and passes their calls to its PlaybinPipeline. RenderFile gives the pipeline
 * its file; Run, Pause, Stop and SetRate first complete a seek that the relay still holds back.
 * Through RelayGraph the pipeline can be exchanged for another, so the volume, placement, caption
 * and path live in this object, and the sound level and frame size are applied again after an
 * exchange. The window exists from put_Owner with an owner until a null owner or destruction
 * removes it.
 */
#include "engine/media/com/GstFilterGraph.h"

#include "engine/media/com/MediaInterfaces.h"
#include "engine/media/com/MediaUnits.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PipelineRelay.h"
#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/video/FrameMailbox.h"
#include "engine/media/video/VideoWindow.h"
#include "sound/CellSound.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <gst/gst.h>

#include <memory>
#include <optional>

namespace {

int liveGraphs = 0;

// One object, seven views. All calls come on the GUI thread; the reference
// count needs no atomics.
class GstFilterGraph final : public IGraphBuilder,
                             public IMediaControl,
                             public IMediaEvent,
                             public IMediaSeeking,
                             public IVideoWindow,
                             public IBasicVideo,
                             public IBasicAudio,
                             private RelayGraph {
public:
    GstFilterGraph() : pipeline_(std::make_unique<PlaybinPipeline>(std::make_shared<FrameMailbox>())) { ++liveGraphs; }

    // The relay reaches the window and pipeline through this object, so it is told to forget the
    // graph while both are still intact.
    ~GstFilterGraph()
    {
        relay::Forget(*this);
        removeWindow();
        --liveGraphs;
        // pipeline_ goes last: its destructor hands it to the teardown.
    }

    GstFilterGraph(const GstFilterGraph &) = delete;
    GstFilterGraph &operator=(const GstFilterGraph &) = delete;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = facet(riid);
        if (!*ppv)
            return E_NOINTERFACE;
        // The pointer handed out carries its own reference. In CoCreateInstance the count goes
        // from 1 to 2 here and back to 1 at its Release; for an unknown interface it goes from 1
        // to 0 and the new graph is destroyed.
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return ++refs_; }

    ULONG Release() override
    {
        // Copied to a local because refs_ is gone once the object has deleted itself.
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    // IGraphBuilder
    HRESULT RenderFile(LPCWSTR lpcwstrFile, LPCWSTR) override
    {
        const QString path = lpcwstrFile ? QString::fromUtf16(lpcwstrFile) : QString();
        const HRESULT hr = pipeline_->render(path);
        // A failed render leaves file_ as it was, so relayFile() names a file that was really
        // rendered, or is empty.
        if (SUCCEEDED(hr))
            file_ = path;
        return hr;
    }

    // IMediaControl
    HRESULT Run() override { return settled().run(); }
    // The waiting seek is made before shownMoment() is read: since C++17 the object expression is
    // evaluated before the arguments.
    HRESULT Pause() override { return settled().pause(shownMoment()); }
    HRESULT Stop() override { return settled().stop(); }

    // IMediaSeeking
    HRESULT GetDuration(LONGLONG *pDuration) override
    {
        if (!pDuration)
            return E_POINTER;
        gint64 ns = 0;
        const HRESULT hr = pipeline_->durationNs(ns);
        *pDuration = NsToUnits(ns);
        return hr;
    }

    HRESULT GetCurrentPosition(LONGLONG *pCurrent) override
    {
        if (!pCurrent)
            return E_POINTER;
        // A seek waiting for the others made with it has moved already.
        if (const std::optional<gint64> waiting = relay::WaitingTargetNs(*this)) {
            *pCurrent = NsToUnits(*waiting);
            return S_OK;
        }
        gint64 ns = 0;
        const HRESULT hr = pipeline_->positionNs(ns);
        *pCurrent = NsToUnits(ns);
        return hr;
    }

    HRESULT SetPositions(LONGLONG *pCurrent, DWORD dwCurrentFlags, LONGLONG *, DWORD) override
    {
        // Only the current position moves; stop positions are not used.
        if ((dwCurrentFlags & AM_SEEKING_AbsolutePositioning) == 0)
            return S_OK;
        // A null pointer is an error only here; without the absolute flag the call has already
        // succeeded without looking at it.
        return pCurrent ? relay::Seek(*this, UnitsToNs(*pCurrent)) : E_POINTER;
    }

    HRESULT SetRate(double dRate) override { return settled().setRate(dRate); }

    // IVideoWindow
    HRESULT put_Owner(OAHWND Owner) override
    {
        // Placement and caption survive the removal, so a later owner gets a new window in the
        // same place.
        if (!Owner) {
            removeWindow();
            return S_OK;
        }
        if (!window_) {
            window_ = new VideoWindow(pipeline_->mailbox(), Owner);
            if (!caption_.isEmpty())
                window_->setAccessibleName(caption_);
            // The lambda looks up pipeline_ at each signal, so after an exchange the sizes go to
            // the new pipeline. It holds a bare this, which is why removeWindow() must disconnect.
            QObject::connect(window_, &VideoWindow::pixelSizeChanged, window_,
                             [this](QSize pixels) { pipeline_->setFrameSize(pixels); });
        } else if (window_->parentWidget() != Owner) {
            // relayOwner() reports the window's parent, so a waiting seek is made while the graph
            // still belongs to the old one.
            settled();
            window_->setParent(Owner);
        }
        // Needed after reparenting too: Qt's setParent hides a widget and moves it to the new
        // parent's origin.
        window_->setGeometry(placement_);
        window_->show();
        pipeline_->setFrameSize(window_->pixelSize());
        return S_OK;
    }

    HRESULT put_Caption(LPCWSTR strCaption) override
    {
        caption_ = strCaption ? QString::fromUtf16(strCaption) : QString();
        if (window_ && !caption_.isEmpty())
            window_->setAccessibleName(caption_);
        return S_OK;
    }

    HRESULT put_WindowStyle(long) override
    {
        // A child of its owner, clipped by its siblings: what a child widget
        // is anyway.
        return S_OK;
    }

    HRESULT SetWindowPosition(long Left, long Top, long Width, long Height) override
    {
        placement_ = QRect(clampToInt(Left), clampToInt(Top), Width > 0 ? clampToInt(Width) : 0,
                           Height > 0 ? clampToInt(Height) : 0);
        if (window_)
            window_->setGeometry(placement_);
        return S_OK;
    }

    // IBasicVideo
    HRESULT get_VideoWidth(long *pVideoWidth) override
    {
        return report(pVideoWidth, pipeline_->videoFormat().width);
    }

    HRESULT get_VideoHeight(long *pVideoHeight) override
    {
        return report(pVideoHeight, pipeline_->videoFormat().height);
    }

    HRESULT get_AvgTimePerFrame(REFTIME *pAvgTimePerFrame) override
    {
        return report(pAvgTimePerFrame, pipeline_->videoFormat().secondsPerFrame);
    }

    // IBasicAudio: the level belongs to the graph, whichever pipeline it
    // holds (see relayPipelineReplaced).
    HRESULT put_Volume(long lVolume) override
    {
        if (lVolume < SilentVolume || lVolume > FullVolume)
            return E_INVALIDARG;
        // Kept as well as applied, because relayPipelineReplaced() sets it on the next pipeline. A
        // value out of range has changed nothing.
        volume_ = lVolume;
        pipeline_->setSoundLevel(VolumeGain(volume_));
        return S_OK;
    }

    HRESULT get_Volume(long *plVolume) override
    {
        if (!plVolume)
            return E_POINTER;
        *plVolume = volume_;
        return S_OK;
    }

private:
    // Each base has its own address within the object, and a void pointer loses the type, so the
    // cast to the exact interface must happen here.
    void *facet(REFIID riid)
    {
        // IUnknown is a base seven times over; going through IGraphBuilder each time gives callers
        // one stable identity pointer to compare.
        if (riid == IID_IUnknown || riid == IID_IGraphBuilder)
            return static_cast<IGraphBuilder *>(this);
        if (riid == IID_IMediaControl)
            return static_cast<IMediaControl *>(this);
        if (riid == IID_IMediaEvent)
            return static_cast<IMediaEvent *>(this);
        if (riid == IID_IMediaSeeking)
            return static_cast<IMediaSeeking *>(this);
        if (riid == IID_IVideoWindow)
            return static_cast<IVideoWindow *>(this);
        if (riid == IID_IBasicVideo)
            return static_cast<IBasicVideo *>(this);
        if (riid == IID_IBasicAudio)
            return static_cast<IBasicAudio *>(this);
        return nullptr;
    }

    // The value is written even before a file is rendered, when the result is E_UNEXPECTED. A
    // rendered file without video gives S_OK and zeros.
    template <typename T, typename V>
    HRESULT report(T *out, V value)
    {
        if (!out)
            return E_POINTER;
        *out = static_cast<T>(value);
        return pipeline_->rendered() ? S_OK : E_UNEXPECTED;
    }

    // Keeps the cast to int and QRect's edge sums from overflowing: 100,000,000 becomes
    // 16,777,216, and two such values add up to 33,554,432.
    static int clampToInt(long v)
    {
        constexpr long lo = -(1L << 24), hi = 1L << 24; // far beyond any screen
        return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
    }

    // Where in the film the picture the window shows belongs; none without
    // one.
    std::optional<gint64> shownMoment() const
    {
        if (!window_ || window_->frame().isNull() || !GST_CLOCK_TIME_IS_VALID(window_->frameStreamTime()))
            return std::nullopt;
        return static_cast<gint64>(window_->frameStreamTime());
    }

    // The pipeline, after a seek still waiting for the others made with it
    // has been made: the graph is about to be used otherwise.
    PlaybinPipeline &settled()
    {
        // pipeline_ is dereferenced after this call, not before, since the relay can exchange it
        // through relayPipeline().
        relay::Settle(*this);
        return *pipeline_;
    }

    // RelayGraph
    const QString &relayFile() const override { return file_; }
    const QObject *relayOwner() const override { return window_ ? window_->parentWidget() : nullptr; }
    std::unique_ptr<PlaybinPipeline> &relayPipeline() override { return pipeline_; }
    // The mailbox travels with the pipeline, so the window lets go of it first.
    void relayPipelineLeaving() override
    {
        if (window_)
            window_->detach();
    }
    HRESULT relaySeek(gint64 ns) override
    {
        const HRESULT hr = pipeline_->seekToNs(ns);
        // The window is told which moment to expect only if the seek succeeded, and in stream
        // time, the scale its frames are stamped with.
        if (SUCCEEDED(hr) && window_)
            window_->expectMoment(static_cast<GstClockTime>(pipeline_->streamNsOfFilmNs(ns)));
        return hr;
    }
    void relayPipelineReplaced() override
    {
        // Comes before the window check because a graph without a window still has a sound level
        // to restore.
        pipeline_->setSoundLevel(VolumeGain(volume_));
        if (!window_)
            return;
        window_->showFramesFrom(pipeline_->mailbox());
        pipeline_->setFrameSize(window_->pixelSize());
    }

    void removeWindow()
    {
        if (!window_)
            return;
        // deleteLater keeps the widget alive until the event loop runs, possibly longer than this
        // graph, so its ties are cut first. Clearing window_ by hand keeps put_Owner from reusing
        // the dying widget.
        window_->detach();
        window_->disconnect(); // no more size changes reach this graph
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
    }

    // Starts at 1, the reference that belongs to whoever created the graph.
    ULONG refs_ = 1;
    long volume_ = FullVolume;
    QRect placement_;
    QString caption_;
    QString file_;
    // The pipeline may be handed over to another graph of the same table
    // (PipelineRelay); it brings its mailbox along.
    std::unique_ptr<PlaybinPipeline> pipeline_;
    // Clears itself if Qt deletes the window along with its parent, hence the null checks before
    // each use.
    QPointer<VideoWindow> window_;
};

} // namespace

namespace {

// The elements every graph is built from; without them no graph can be.
bool graphElementsInstalled()
{
    for (const char *name : {"playbin", "deinterlace", "videoconvertscale", "capsfilter", "videoflip", "appsink",
                             "scaletempo", "fakesink"}) {
        if (!GstRef<GstElementFactory>::adopt(gst_element_factory_find(name)))
            return false;
    }
    return true;
}

} // namespace

IUnknown *CreateGstFilterGraph()
{
    if (!gst_is_initialized())
        return nullptr;
    // Looked up once per process, and after the check above, so a call made before GStreamer is up
    // cannot fix the answer at false.
    static const bool installed = graphElementsInstalled();
    if (!installed)
        return nullptr;
    return static_cast<IGraphBuilder *>(new GstFilterGraph);
}

int LiveFilterGraphCount()
{
    return liveGraphs;
}
