// The filter-graph interfaces with the members the program calls, and their
// published identifiers. Times are signed 64-bit counts of 100 ns.
#pragma once

#include "engine/media/com/ComTypes.h"

class QWidget;

// A window handle for put_Owner: on this platform the owner is a widget.
using OAHWND = QWidget *;

inline constexpr CLSID CLSID_FilterGraph = {0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IGraphBuilder = {0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaControl = {0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaEvent = {0x56A868B6, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaSeeking = {0x36B73880, 0xC2C8, 0x11CF, {0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60}};
inline constexpr IID IID_IVideoWindow = {0x56A868B4, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IBasicVideo = {0x56A868B5, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IBasicAudio = {0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

constexpr long WS_CHILD = 0x40000000L;
constexpr long WS_CLIPSIBLINGS = 0x04000000L;

constexpr DWORD AM_SEEKING_NoPositioning = 0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 1;

// 100 ns units per second at the interfaces.
constexpr LONGLONG UNITS = 10000000;

struct IGraphBuilder : IUnknown {
    // Builds the complete playback graph for a file (UTF-16, null-terminated).
    virtual HRESULT RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) = 0;

protected:
    ~IGraphBuilder() = default;
};

struct IMediaControl : IUnknown {
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;

protected:
    ~IMediaControl() = default;
};

// Obtained and released by the program, never otherwise used: the end of a
// film is found by polling positions.
struct IMediaEvent : IUnknown {
protected:
    ~IMediaEvent() = default;
};

struct IMediaSeeking : IUnknown {
    virtual HRESULT GetDuration(LONGLONG *pDuration) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG *pCurrent) = 0;
    virtual HRESULT SetPositions(LONGLONG *pCurrent, DWORD dwCurrentFlags, LONGLONG *pStop, DWORD dwStopFlags) = 0;
    virtual HRESULT SetRate(double dRate) = 0;

protected:
    ~IMediaSeeking() = default;
};

struct IVideoWindow : IUnknown {
    virtual HRESULT put_Owner(OAHWND Owner) = 0;
    virtual HRESULT put_WindowStyle(long WindowStyle) = 0;
    virtual HRESULT SetWindowPosition(long Left, long Top, long Width, long Height) = 0;
    // The window's title: what assistive technology names the picture by.
    virtual HRESULT put_Caption(LPCWSTR strCaption) = 0;

protected:
    ~IVideoWindow() = default;
};

struct IBasicVideo : IUnknown {
    virtual HRESULT get_VideoWidth(long *pVideoWidth) = 0;
    virtual HRESULT get_VideoHeight(long *pVideoHeight) = 0;
    // Seconds per frame; 0 when the frame rate is variable or unknown.
    virtual HRESULT get_AvgTimePerFrame(REFTIME *pAvgTimePerFrame) = 0;

protected:
    ~IBasicVideo() = default;
};

// The graph's own sound level, apart from the system volume: hundredths of
// a decibel, 0 full level, -10000 silence. Values outside that range are
// refused with E_INVALIDARG.
struct IBasicAudio : IUnknown {
    virtual HRESULT put_Volume(long lVolume) = 0;
    virtual HRESULT get_Volume(long *plVolume) = 0;

protected:
    ~IBasicAudio() = default;
};
