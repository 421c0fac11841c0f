#include "engine/VideoSlots.h"

#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "engine/media/com/Com.h"

#include <QtGlobal>

#include <utility>

namespace {

constexpr long ChildWindowStyle = WS_CHILD | WS_CLIPSIBLINGS;

// The file name as the graph wants it: null-terminated UTF-16, the empty
// string when no file is set.
LPCWSTR fileName(const QString &path)
{
    return path.isEmpty() ? u"" : reinterpret_cast<LPCWSTR>(path.utf16());
}

VideoSlotHost &host()
{
    static VideoSlotHost installed;
    return installed;
}

void showMessage(const QString &text)
{
    if (const auto &show = host().showMessage)
        show(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

template <typename I>
void **out(I *&ref)
{
    return reinterpret_cast<void **>(&ref);
}

} // namespace

VideoSlotHost SetVideoSlotHost(VideoSlotHost next)
{
    return std::exchange(host(), std::move(next));
}

QString UnableToRenderMessage()
{
    return QStringLiteral("zideza: unable to render");
}

SlotRefs CellSlot(int i)
{
    PlayerState &s = player;
    return {s.pGraph[i], s.pControl[i], s.pEvent[i], s.g_pSeek[i], s.pVidWin[i]};
}

SlotRefs SingleViewSlot()
{
    PlayerState &s = player;
    return {s.pGraph1, s.pControl1, s.pEvent1, s.g_pSeek1, s.pVidWin1};
}

std::int32_t BuildVideoSlot(SlotRefs slot, const QString file, const SlotPlacement &place, ReleaseOrder order)
{
    PlayerState &s = player;

    s.hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, out(slot.graph));
    if (FAILED(s.hr)) {
        showMessage(QStringLiteral("zideza: CoCreateInstance() failure\n"));
        return -1;
    }

    s.hr = slot.graph->QueryInterface(IID_IMediaControl, out(slot.control));
    if (FAILED(s.hr)) {
        showMessage(QStringLiteral("zideza: unable to obtain IMediaControl interface\n"));
        slot.graph->Release();
        return -2;
    }

    s.hr = slot.graph->QueryInterface(IID_IMediaEvent, out(slot.event));
    if (FAILED(s.hr)) {
        showMessage(QStringLiteral("zideza: unable to obtain IMediaEvent interface\n"));
        slot.control->Release();
        slot.graph->Release();
        return -3;
    }

    s.hr = slot.graph->QueryInterface(IID_IMediaSeeking, out(slot.seek));

    // file is a copy of its own: it keeps the UTF-16 buffer alive for the call.
    s.hr = slot.graph->RenderFile(fileName(file), nullptr);

    slot.window = nullptr;
    slot.graph->QueryInterface(IID_IVideoWindow, out(slot.window));
    if (slot.window) {
        slot.window->put_Owner(place.owner);
        slot.window->put_WindowStyle(ChildWindowStyle);
        slot.window->SetWindowPosition(place.left, place.top, place.width, place.height);
    }

    if (FAILED(s.hr)) {
        showMessage(UnableToRenderMessage());
        ReleaseVideoSlot(slot, order);
        return -5;
    }

    // Before the graph runs, so a silent cell is never heard; a new graph
    // plays at full level anyway.
    if (place.volume != FullVolume)
        SetGraphVolume(slot.graph, place.volume);

    s.hr = slot.control->Run();
    if (FAILED(s.hr)) {
        showMessage(QStringLiteral("zideza: unable to run"));
        ReleaseVideoSlot(slot, order);
        return -4;
    }

    // The seeking query's result is not tested; a graph without one keeps
    // its duration at 0 rather than crashing.
    if (slot.seek) {
        // A failed query leaves its out value undefined: count it as 0.
        LONGLONG duration = 0;
        if (FAILED(slot.seek->GetDuration(&duration)))
            duration = 0;
        s.DurationSec = static_cast<double>(duration > 0 ? duration / UNITS : 0);

        slot.seek->SetRate(place.rate);

        LONGLONG start = SecondsToUnits(place.startSec);
        slot.seek->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
    return 0;
}

void SetGraphVolume(IGraphBuilder *graph, long volume)
{
    if (!graph)
        return;
    IBasicAudio *audio = nullptr;
    if (FAILED(graph->QueryInterface(IID_IBasicAudio, out(audio))) || !audio)
        return;
    audio->put_Volume(volume);
    audio->Release();
}

void ReleaseVideoSlot(SlotRefs slot, ReleaseOrder order)
{
    // The window and seeking queries are not tested when the slot is built,
    // so either reference may be missing.
    if (slot.window)
        slot.window->Release();
    slot.control->Stop();
    slot.event->Release();
    if (order == ReleaseOrder::ControlBeforeSeeking)
        slot.control->Release();
    if (slot.seek)
        slot.seek->Release();
    if (order == ReleaseOrder::SeekingBeforeControl)
        slot.control->Release();
    slot.graph->Release();
}

std::int32_t PlayVideo(std::int32_t i)
{
    const PlayerState &s = player;
    const SlotPlacement place{host().cellOwner, s._Left[i], s._Top[i], s._Width[i], s._Height[i], s.Speed,
                              s.POSITION[i],   CellVolume(s.SoundSource, i, s.SoundCell, s.ITEMS)};
    return BuildVideoSlot(CellSlot(i), s.PlayFile, place, ReleaseOrder::ControlBeforeSeeking);
}

void CloseVideo(std::int32_t i)
{
    ReleaseVideoSlot(CellSlot(i), ReleaseOrder::ControlBeforeSeeking);
}
