// Helpers for tests of the real filter graph: owned interface references,
// one graph with all its views, the clips of this test program, and polling
// with a deadline (never a fixed sleep).
#pragma once

#include "tests/support/PollUntil.h"

#include "engine/media/com/MediaInterfaces.h"
#include "tests/support/MediaClips.h"

#include <QString>

class QWidget;

#include <chrono>
#include <functional>
#include <utility>

// Owns one reference.
template <typename I>
class Ref {
public:
    Ref() = default;
    explicit Ref(I *p) : p_(p) {}
    Ref(Ref &&other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref &operator=(Ref &&other) noexcept
    {
        reset();
        p_ = std::exchange(other.p_, nullptr);
        return *this;
    }
    ~Ref() { reset(); }

    void reset()
    {
        if (p_)
            std::exchange(p_, nullptr)->Release();
    }
    I *get() const { return p_; }
    // Gives the reference away.
    I *detach() { return std::exchange(p_, nullptr); }
    I *operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void **out()
    {
        reset();
        return reinterpret_cast<void **>(&p_);
    }

private:
    I *p_ = nullptr;
};

// A real graph with every view the program uses.
struct TestGraph {
    Ref<IGraphBuilder> graph;
    Ref<IMediaControl> control;
    Ref<IMediaEvent> event;
    Ref<IMediaSeeking> seek;
    Ref<IVideoWindow> window;
    Ref<IBasicVideo> video;

    void release();
};

// Creates the graph through CoCreateInstance and queries each view; any
// failure is a test failure (check with ::testing::Test::HasFatalFailure).
TestGraph CreateTestGraph();

HRESULT RenderPath(IGraphBuilder *graph, const QString &path);

// A new graph of path, rendered and shown in a 160 x 120 window at the top
// left of panel; any failure is a fatal test failure.
void OpenInPanel(TestGraph &g, QWidget &panel, const QString &path);

// Processes Qt events for `span`.
void ProcessEventsFor(std::chrono::milliseconds span);

double PositionSeconds(IMediaSeeking *seek);
HRESULT SeekToSeconds(IMediaSeeking *seek, double seconds);

// Waits until the position stays put for a while (a seek has settled and
// the graph is paused) and returns it.
double SettledPositionSeconds(IMediaSeeking *seek);

// The clips of this test program, made on first use.
MediaClips &Clips();
// A clip made from the recipe; fails the test when ffmpeg cannot make it.
QString ClipPath(const ClipRecipe &recipe);
