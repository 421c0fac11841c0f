// Opens the files named on its command line through the real filter graph,
// a few graphs at a time as a table does: create, render, place the window,
// run for a moment, seek, run a moment more, release. DamagedFileCorpusTest
// runs it as a process of its own, so a file that crashes or hangs the graph
// is named instead of ending the test. One line per step on standard output,
// n being the file's place among the arguments (from 0):
//   ready                   the media layer is up
//   open <n>                before file n is rendered
//   render <n> <hr> <ms>    what RenderFile answered, and how long it took
//   closed <n>              after the graph of file n was released
//   done                    every released graph has been torn down
#include "engine/Truncate.h"
#include "engine/media/com/Com.h"
#include "engine/media/com/MediaInterfaces.h"
#include "engine/media/gst/MediaTeardown.h"
#include "tests/media/GraphTestKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Graphs that play at once, and how long each plays before and after its
// seek: long enough for pictures and sound to flow, short enough for a
// corpus of hundreds of files.
constexpr int GraphsAtOnce = 4;
constexpr auto PlayBeforeSeek = std::chrono::milliseconds(120);
constexpr auto PlayAfterSeek = std::chrono::milliseconds(80);
constexpr long CellWidth = 160;
constexpr long CellHeight = 120;

struct OpenGraph {
    int index = -1;
    bool rendered = false;
    Ref<IGraphBuilder> graph;
    Ref<IMediaControl> control;
    Ref<IMediaSeeking> seek;
    Ref<IVideoWindow> window;
};

// Each line goes out at once: the line before a crash names the file.
template <typename... Args>
void say(const char *format, Args... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

// Runs the event loop, as the program would between its calls: frames
// reach the windows.
void processEventsFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

OpenGraph open(const QString &path, int index, int place, QWidget *panel)
{
    say("open %d\n", index);
    OpenGraph g;
    g.index = index;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, g.graph.out())))
        return g;
    g.graph->QueryInterface(IID_IMediaControl, g.control.out());
    g.graph->QueryInterface(IID_IMediaSeeking, g.seek.out());
    QElapsedTimer timer;
    timer.start();
    const HRESULT hr = g.graph->RenderFile(reinterpret_cast<LPCWSTR>(path.utf16()), nullptr);
    say("render %d %08X %lld\n", index, static_cast<unsigned>(hr), timer.elapsed());
    g.graph->QueryInterface(IID_IVideoWindow, g.window.out());
    if (g.window) {
        g.window->put_Owner(panel);
        g.window->SetWindowPosition(place * CellWidth, 0, CellWidth, CellHeight);
    }
    g.rendered = SUCCEEDED(hr) && g.control && g.seek;
    if (g.rendered)
        g.control->Run();
    return g;
}

void seekToMiddle(OpenGraph &g)
{
    LONGLONG duration = 0;
    if (FAILED(g.seek->GetDuration(&duration)) || duration <= 0)
        duration = SecondsToUnits(1.0);
    LONGLONG middle = duration / 2;
    g.seek->SetPositions(&middle, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

void release(OpenGraph &g)
{
    if (g.control)
        g.control->Stop();
    g.window.reset();
    g.seek.reset();
    g.control.reset();
    g.graph.reset();
    say("closed %d\n", g.index);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CoInitialize(nullptr);
    const QStringList files = QApplication::arguments().mid(1);
    QWidget panel;
    panel.resize(GraphsAtOnce * CellWidth, CellHeight);
    panel.show();
    say("%s\n", "ready");

    for (int first = 0; first < files.size(); first += GraphsAtOnce) {
        std::vector<OpenGraph> graphs;
        for (int i = first; i < files.size() && i < first + GraphsAtOnce; ++i)
            graphs.push_back(open(files[i], i, i - first, &panel));
        processEventsFor(PlayBeforeSeek);
        for (OpenGraph &g : graphs) {
            if (g.rendered)
                seekToMiddle(g);
        }
        processEventsFor(PlayAfterSeek);
        for (OpenGraph &g : graphs) {
            LONGLONG position = 0;
            if (g.rendered)
                g.seek->GetCurrentPosition(&position);
            release(g);
        }
    }

    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ShutdownMediaTeardown();
    CoUninitialize();
    say("%s\n", "done");
    return 0;
}
