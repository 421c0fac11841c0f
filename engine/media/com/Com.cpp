#include "engine/media/com/Com.h"

#include "engine/media/com/GstFilterGraph.h"
#include "engine/media/com/MediaInterfaces.h"
#include "engine/media/pulse/SoundServerProbe.h"

#include <gst/gst.h>

#include <utility>

namespace {

int initCount = 0;

FilterGraphFactory &factorySlot()
{
    static FilterGraphFactory factory;
    return factory;
}

} // namespace

HRESULT CoInitialize(void *)
{
    // The media framework is initialised once and stays up for the whole
    // process: GStreamer cannot be shut down and started again.
    static const bool gstReady = gst_init_check(nullptr, nullptr, nullptr);
    if (!gstReady)
        return E_FAIL;
    // Starts asking for the sound server, so the first graph knows.
    SoundServerAnswersRecently();
    return initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (initCount > 0)
        --initCount;
}

int ComInitCount()
{
    return initCount;
}

FilterGraphFactory SetFilterGraphFactory(FilterGraphFactory factory)
{
    return std::exchange(factorySlot(), std::move(factory));
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown *pUnkOuter, DWORD dwClsContext, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_FilterGraph) || !(dwClsContext & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    if (pUnkOuter)
        return E_INVALIDARG; // aggregation is not offered
    if (initCount == 0)
        return CO_E_NOTINITIALIZED;

    const FilterGraphFactory &factory = factorySlot();
    IUnknown *object = factory ? factory() : CreateGstFilterGraph();
    if (!object)
        return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}
