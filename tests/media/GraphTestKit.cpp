#include "tests/media/GraphTestKit.h"

#include "engine/Truncate.h"
#include "engine/media/com/Com.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

void TestGraph::release()
{
    video.reset();
    window.reset();
    seek.reset();
    event.reset();
    control.reset();
    graph.reset();
}

TestGraph CreateTestGraph()
{
    TestGraph g;
    [&g] {
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, g.graph.out()));
        ASSERT_EQ(S_OK, g.graph->QueryInterface(IID_IMediaControl, g.control.out()));
        ASSERT_EQ(S_OK, g.graph->QueryInterface(IID_IMediaEvent, g.event.out()));
        ASSERT_EQ(S_OK, g.graph->QueryInterface(IID_IMediaSeeking, g.seek.out()));
        ASSERT_EQ(S_OK, g.graph->QueryInterface(IID_IVideoWindow, g.window.out()));
        ASSERT_EQ(S_OK, g.graph->QueryInterface(IID_IBasicVideo, g.video.out()));
    }();
    return g;
}

HRESULT RenderPath(IGraphBuilder *graph, const QString &path)
{
    return graph->RenderFile(path.isEmpty() ? u"" : reinterpret_cast<LPCWSTR>(path.utf16()), nullptr);
}

void OpenInPanel(TestGraph &g, QWidget &panel, const QString &path)
{
    ASSERT_FALSE(path.isEmpty());
    g = CreateTestGraph();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
    ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
    ASSERT_EQ(S_OK, g.window->SetWindowPosition(0, 0, 160, 120));
}

void ProcessEventsFor(std::chrono::milliseconds span)
{
    PollUntil([] { return false; }, span);
}

double PositionSeconds(IMediaSeeking *seek)
{
    LONGLONG units = -1;
    EXPECT_EQ(S_OK, seek->GetCurrentPosition(&units));
    return UnitsToSeconds(units);
}

HRESULT SeekToSeconds(IMediaSeeking *seek, double seconds)
{
    LONGLONG units = SecondsToUnits(seconds);
    return seek->SetPositions(&units, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

double SettledPositionSeconds(IMediaSeeking *seek)
{
    // Unchanged for a while: a pause takes effect on the graph's worker, and
    // the picture it then prerolls on may come a frame later.
    constexpr qint64 SteadyMs = 150;
    double last = -1.0;
    QElapsedTimer steady;
    steady.start();
    PollUntil([&] {
        const double now = PositionSeconds(seek);
        if (now != last)
            steady.restart();
        last = now;
        return steady.elapsed() >= SteadyMs;
    });
    return last;
}

MediaClips &Clips()
{
    static MediaClips clips;
    return clips;
}

QString ClipPath(const ClipRecipe &recipe)
{
    const QString path = Clips().make(recipe);
    EXPECT_FALSE(path.isEmpty()) << recipe.fileName.toStdString() << ": " << Clips().lastError().toStdString();
    return path;
}
