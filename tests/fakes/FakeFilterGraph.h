// A filter graph for handler tests: one object behind all seven interfaces that
// writes every call, in order, into a call log shared by all graphs of one
// factory, and can be told to fail at any building step.
//
// Log entries name the graph by its creation serial: "g0.Run",
// "g3.SetPositions(111111111)", "g1.Release(window)". Graphs stay alive (and
// inspectable) after their last release until the factory is destroyed.
#pragma once

#include "engine/media/com/Com.h"
#include "engine/media/com/MediaInterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace fake {

// Where a graph can be told to fail. The first five are the building steps
// whose results the program examines; the rest are queries whose results it
// does not examine, for robustness tests.
enum class FailStep {
    Create,         // the factory makes no graph: CoCreateInstance fails
    Control,        // QueryInterface(IID_IMediaControl)
    Event,          // QueryInterface(IID_IMediaEvent)
    Render,         // RenderFile
    Run,            // IMediaControl::Run
    Seeking,        // QueryInterface(IID_IMediaSeeking)
    VideoWindow,    // QueryInterface(IID_IVideoWindow)
    BasicVideo,     // QueryInterface(IID_IBasicVideo)
    BasicAudio,     // QueryInterface(IID_IBasicAudio)
    Duration,       // IMediaSeeking::GetDuration
    Position,       // IMediaSeeking::GetCurrentPosition
};

// The facets, as named in "Release(...)" and "AddRef(...)" log entries.
enum class Facet { Unknown, Graph, Control, Event, Seeking, Window, Basic, Audio, Count };

class FakeGraphFactory;

class FakeFilterGraph {
public:
    FakeFilterGraph(FakeGraphFactory &factory, int serial);
    ~FakeFilterGraph();
    FakeFilterGraph(const FakeFilterGraph &) = delete;
    FakeFilterGraph &operator=(const FakeFilterGraph &) = delete;

    int serial() const { return serial_; }

    // References held, in total and through one facet.
    int refs() const;
    int refs(Facet facet) const { return refs_[static_cast<int>(facet)]; }
    // Releases beyond the references handed out; a correct caller makes none.
    int overReleases() const { return overReleases_; }

    // What the graph reports; settable at any time.
    LONGLONG duration = 0;
    LONGLONG position = 0; // moved by SetPositions, read by GetCurrentPosition
    long videoWidth = 0;
    long videoHeight = 0;
    REFTIME timePerFrame = 0.0;

    // What the program did to it.
    double rate = 1.0;
    enum class RunState { Stopped, Running, Paused } state = RunState::Stopped;
    OAHWND owner = nullptr;
    long left = 0, top = 0, width = 0, height = 0;
    std::u16string renderedFile;
    long volume = 0; // the graph's own sound level, hundredths of a decibel
    // The window's title; kept as state, not logged, since naming a picture
    // is no step of any order of calls.
    std::u16string caption;

    IUnknown *unknown();

private:
    friend struct FacetAccess;
    friend class FakeGraphFactory;
    struct Facets;

    void log(const std::string &call);
    bool fails(FailStep step) const;
    HRESULT query(REFIID riid, void **ppv);
    ULONG addRef(Facet facet);
    ULONG release(Facet facet);

    FakeGraphFactory &factory_;
    int serial_;
    int refs_[static_cast<int>(Facet::Count)] = {};
    int overReleases_ = 0;
    std::unique_ptr<Facets> facets_;
};

// Installs itself as the filter-graph factory for its lifetime and restores
// the previous factory when destroyed.
class FakeGraphFactory {
public:
    FakeGraphFactory();
    ~FakeGraphFactory();
    FakeGraphFactory(const FakeGraphFactory &) = delete;
    FakeGraphFactory &operator=(const FakeGraphFactory &) = delete;

    // Every graph created after this fails at step; with graphSerial >= 0
    // only the graph of that creation serial does. Rules add up.
    void failAt(FailStep step, int graphSerial = -1);
    void clearFailures() { failures_.clear(); }

    // What every new graph reports.
    LONGLONG duration = 1000000000; // 100 s
    long videoWidth = 640;
    long videoHeight = 480;
    REFTIME timePerFrame = 0.04;

    // Creation attempts so far, failed ones included: the next serial.
    int created() const { return nextSerial_; }
    // The graph of a serial; nullptr for a failed creation or an unknown one.
    FakeFilterGraph *graph(int serial) const;
    // The graph whose facet this is (any of the seven interfaces), or nullptr.
    FakeFilterGraph *owning(const IUnknown *facet) const;
    // Total references still held over every graph.
    int refsHeld() const;

    // The call log, shared by all graphs of this factory.
    std::vector<std::string> calls;
    // Entries that start with prefix (e.g. "g2." or "g0.Release"), in order.
    std::vector<std::string> callsStartingWith(const std::string &prefix) const;
    // Entries that contain text, in order.
    std::vector<std::string> callsContaining(const std::string &text) const;

private:
    friend class FakeFilterGraph;
    struct Failure {
        FailStep step;
        int serial;
    };

    IUnknown *create();
    bool fails(FailStep step, int serial) const;

    std::vector<std::unique_ptr<FakeFilterGraph>> graphs_;
    std::vector<Failure> failures_;
    int nextSerial_ = 0;
    FilterGraphFactory previous_;
};

} // namespace fake
