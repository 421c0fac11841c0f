// COM start-up and object creation. CoInitialize is counted per process and
// initialises the media framework on first use; CoCreateInstance asks a
// replaceable factory so tests can put a fake filter graph in place.
#pragma once

#include "engine/media/com/ComTypes.h"

#include <functional>

HRESULT CoInitialize(void *pvReserved);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown *pUnkOuter, DWORD dwClsContext, REFIID riid, void **ppv);

// Makes a new filter graph object and returns its IUnknown with one
// reference, or nullptr when it cannot be made.
using FilterGraphFactory = std::function<IUnknown *()>;

// Replaces the factory behind CLSID_FilterGraph; an empty function restores
// the real one. Returns the previous factory.
FilterGraphFactory SetFilterGraphFactory(FilterGraphFactory factory);

// How often CoInitialize has succeeded without a matching CoUninitialize.
int ComInitCount();
