/*
 * Plays the part of a filter graph for tests: it renders nothing, but records calls, counts
 * references and fails where a test asks it to. While a factory object lives, the program's graph
 * creation goes through it, and each new graph hands out separate facet objects, one per
 * interface, that forward to shared state in the graph. Calls from all graphs go into the
 * factory's one list, prefixed with the graph's serial, so their order across graphs can be
 * checked. The factory owns the graphs until it dies, so a graph can still be inspected after its
 * last reference is released.
 */
#include "tests/fakes/FakeFilterGraph.h"

#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <numeric>

namespace fake {

namespace {

// Written into an out parameter when the call fails, so a caller that trusts
// it anyway shows up in the results.
constexpr LONGLONG Poison = 0x7A7A7A7A7A7A7A7ALL;

// These names become part of the AddRef and Release log lines, so changing one changes the text
// that tests match. Count is the number of facets and not a facet, hence it falls through to "?".
const char *facetName(Facet facet)
{
    switch (facet) {
    case Facet::Unknown: return "unknown";
    case Facet::Graph: return "graph";
    case Facet::Control: return "control";
    case Facet::Event: return "event";
    case Facet::Seeking: return "seeking";
    case Facet::Window: return "window";
    case Facet::Basic: return "basic";
    case Facet::Audio: return "audio";
    case Facet::Count: break;
    }
    return "?";
}

// The shortest text that reads back as the same double: 0.09999999999999998
// stays visible as such.
std::string exact(double value)
{
    // The shortest form of a double takes at most 24 characters, so 64 cannot overflow and the
    // error code needs no check. No terminator is written; result.ptr marks the end. A rate of 1.0
    // comes out as "1".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string utf8(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

} // namespace

// The private members the facets forward to.
struct FacetAccess {
    static HRESULT query(FakeFilterGraph &g, REFIID riid, void **ppv) { return g.query(riid, ppv); }
    static ULONG addRef(FakeFilterGraph &g, Facet f) { return g.addRef(f); }
    static ULONG release(FakeFilterGraph &g, Facet f) { return g.release(f); }
    static void log(FakeFilterGraph &g, const std::string &call) { g.log(call); }
    static bool fails(const FakeFilterGraph &g, FailStep step) { return g.fails(step); }
};

namespace {

// F picks which count AddRef and Release touch. A Release through the wrong interface pointer
// therefore lands on that facet's own count and shows up, where one common count would hide it.
template <typename Interface, Facet F>
struct FacetBase : Interface {
    explicit FacetBase(FakeFilterGraph &graph) : g(graph) {}
    HRESULT QueryInterface(REFIID riid, void **ppv) override { return FacetAccess::query(g, riid, ppv); }
    ULONG AddRef() override { return FacetAccess::addRef(g, F); }
    ULONG Release() override { return FacetAccess::release(g, F); }

protected:
    void log(const std::string &call) { FacetAccess::log(g, call); }
    // A getter that always succeeds: logs the call, then reports value.
    template <typename T>
    HRESULT answer(const char *call, T value, T *out)
    {
        // Logged before the null check, so a call with a null out pointer is recorded too.
        log(call);
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
    bool fails(FailStep step) const { return FacetAccess::fails(g, step); }
    FakeFilterGraph &g;
};

struct UnknownFacet : FacetBase<IUnknown, Facet::Unknown> {
    using FacetBase::FacetBase;
};

struct GraphFacet : FacetBase<IGraphBuilder, Facet::Graph> {
    using FacetBase::FacetBase;
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override
    {
        // A null name leaves renderedFile as it was, so it still holds the name of an earlier
        // call.
        if (!file) {
            log("RenderFile(null)");
            return E_POINTER;
        }
        // Stored before the outcome is decided: after a failed render the name that was tried can
        // still be read.
        g.renderedFile = file;
        log("RenderFile(" + utf8(g.renderedFile) + (playList ? ", playlist)" : ")"));
        if (g.renderedFile.empty())
            return VFW_E_NOT_FOUND; // like a real graph: no file of that name
        return fails(FailStep::Render) ? VFW_E_UNSUPPORTED_STREAM : S_OK;
    }
};

struct ControlFacet : FacetBase<IMediaControl, Facet::Control> {
    using FacetBase::FacetBase;
    HRESULT Run() override
    {
        log("Run");
        // A failed Run is in the log but leaves the state unchanged, so log and state together
        // tell an attempt from a success.
        if (fails(FailStep::Run))
            return E_FAIL;
        g.state = FakeFilterGraph::RunState::Running;
        return S_OK;
    }
    HRESULT Pause() override
    {
        log("Pause");
        g.state = FakeFilterGraph::RunState::Paused;
        return S_OK;
    }
    HRESULT Stop() override
    {
        log("Stop");
        g.state = FakeFilterGraph::RunState::Stopped;
        return S_OK;
    }
};

struct EventFacet : FacetBase<IMediaEvent, Facet::Event> {
    using FacetBase::FacetBase;
};

struct SeekingFacet : FacetBase<IMediaSeeking, Facet::Seeking> {
    using FacetBase::FacetBase;
    HRESULT GetDuration(LONGLONG *duration) override
    {
        return report("GetDuration", FailStep::Duration, g.duration, duration);
    }
    HRESULT GetCurrentPosition(LONGLONG *current) override
    {
        return report("GetCurrentPosition", FailStep::Position, g.position, current);
    }
    HRESULT SetPositions(LONGLONG *current, DWORD currentFlags, LONGLONG *stop, DWORD stopFlags) override
    {
        // Nothing moves on a null position; the log line differs from a seek to zero, which reads
        // "SetPositions(0)".
        if (!current) {
            log("SetPositions(null)");
            return E_POINTER;
        }
        // The program always seeks absolutely with no stop position; any
        // other form is spelled out so an assertion on the plain form fails.
        std::string call = "SetPositions(" + std::to_string(*current);
        // A plain seek to 5 s, in units of 100 ns, logs "SetPositions(50000000)". With a stop
        // pointer, the flags, the word "stop" and the stop flags follow the number.
        if (currentFlags != AM_SEEKING_AbsolutePositioning || stop || stopFlags != AM_SEEKING_NoPositioning)
            call += ", flags " + std::to_string(currentFlags) + (stop ? ", stop" : "") + ", stop flags " +
                    std::to_string(stopFlags);
        log(call + ")");
        // Taken as given, with no clamping to the duration. The graph has no clock, so running
        // does not advance the position.
        g.position = *current;
        return S_OK;
    }
    HRESULT SetRate(double rate) override
    {
        log("SetRate(" + exact(rate) + ")");
        g.rate = rate;
        return S_OK;
    }

private:
    // Unlike answer(), this can be made to fail. The null check comes first, because the failing
    // path writes to out as well.
    HRESULT report(const char *call, FailStep step, LONGLONG value, LONGLONG *out)
    {
        log(call);
        if (!out)
            return E_POINTER;
        if (fails(step)) {
            *out = Poison;
            return E_FAIL;
        }
        *out = value;
        return S_OK;
    }
};

struct WindowFacet : FacetBase<IVideoWindow, Facet::Window> {
    using FacetBase::FacetBase;
    HRESULT put_Owner(OAHWND owner) override
    {
        // Reads the widget's name, so a non-null owner must be alive during the call. A widget
        // without an object name logs as "put_Owner()".
        log("put_Owner(" + (owner ? owner->objectName().toStdString() : std::string("null")) + ")");
        g.owner = owner;
        return S_OK;
    }
    HRESULT put_WindowStyle(long style) override
    {
        char text[32];
        // Padded to eight hex digits: 0x50000 is logged as "0x00050000". A negative style in a
        // 64-bit long gives sixteen digits, which the buffer also holds.
        std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(style));
        log(std::string("put_WindowStyle(") + text + ")");
        return S_OK;
    }
    HRESULT put_Caption(LPCWSTR text) override
    {
        // Kept without a log entry, so a test reads the caption from the graph and not from the
        // call list. Null counts as an empty caption.
        g.caption = text ? std::u16string(text) : std::u16string();
        return S_OK;
    }
    HRESULT SetWindowPosition(long left, long top, long width, long height) override
    {
        log("SetWindowPosition(" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) +
            "," + std::to_string(height) + ")");
        g.left = left;
        g.top = top;
        g.width = width;
        g.height = height;
        return S_OK;
    }
};

struct BasicFacet : FacetBase<IBasicVideo, Facet::Basic> {
    using FacetBase::FacetBase;
    HRESULT get_VideoWidth(long *width) override { return answer("get_VideoWidth", g.videoWidth, width); }
    HRESULT get_VideoHeight(long *height) override { return answer("get_VideoHeight", g.videoHeight, height); }
    HRESULT get_AvgTimePerFrame(REFTIME *time) override
    {
        return answer("get_AvgTimePerFrame", g.timePerFrame, time);
    }
};

struct AudioFacet : FacetBase<IBasicAudio, Facet::Audio> {
    using FacetBase::FacetBase;
    HRESULT put_Volume(long volume) override
    {
        log("put_Volume(" + std::to_string(volume) + ")");
        // The interface's range is -10000 (silence) to 0 (full volume), in hundredths of a
        // decibel. A value outside it is logged but leaves the volume as it was.
        if (volume < -10000 || volume > 0)
            return E_INVALIDARG;
        g.volume = volume;
        return S_OK;
    }
    HRESULT get_Volume(long *volume) override { return answer("get_Volume", g.volume, volume); }
};

} // namespace

// One object per interface, each with its own IUnknown base, so each interface pointer has its own
// address and leads back to the same graph.
struct FakeFilterGraph::Facets {
    explicit Facets(FakeFilterGraph &g)
        : unknown(g), graph(g), control(g), event(g), seeking(g), window(g), basic(g), audio(g)
    {
    }
    UnknownFacet unknown;
    GraphFacet graph;
    ControlFacet control;
    EventFacet event;
    SeekingFacet seeking;
    WindowFacet window;
    BasicFacet basic;
    AudioFacet audio;

    // Compares addresses without using what p points to. Null matches no facet.
    bool holds(const IUnknown *p) const
    {
        return p == &unknown || p == static_cast<const IUnknown *>(&graph) ||
               p == static_cast<const IUnknown *>(&control) || p == static_cast<const IUnknown *>(&event) ||
               p == static_cast<const IUnknown *>(&seeking) || p == static_cast<const IUnknown *>(&window) ||
               p == static_cast<const IUnknown *>(&basic) || p == static_cast<const IUnknown *>(&audio);
    }
};

// The film's properties are copied from the factory here, so changing them there affects only
// graphs created later. The facets receive a graph still under construction, which works because
// they merely store the reference.
FakeFilterGraph::FakeFilterGraph(FakeGraphFactory &factory, int serial)
    : duration(factory.duration), videoWidth(factory.videoWidth), videoHeight(factory.videoHeight),
      timePerFrame(factory.timePerFrame), factory_(factory), serial_(serial), facets_(std::make_unique<Facets>(*this))
{
}

// Defined here, where Facets is a complete type, as the unique_ptr holding it needs that to delete
// it.
FakeFilterGraph::~FakeFilterGraph() = default;

IUnknown *FakeFilterGraph::unknown()
{
    return &facets_->unknown;
}

int FakeFilterGraph::refs() const
{
    // The sum over all facets: a graph just created has 1, and after a successful query for
    // IMediaSeeking it has 2.
    return std::accumulate(std::begin(refs_), std::end(refs_), 0);
}

void FakeFilterGraph::log(const std::string &call)
{
    factory_.calls.push_back("g" + std::to_string(serial_) + "." + call);
}

bool FakeFilterGraph::fails(FailStep step) const
{
    // Asked anew at each call, so a failure added midway through a test takes effect from the next
    // call on.
    return factory_.fails(step, serial_);
}

HRESULT FakeFilterGraph::query(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;

    // The table is rebuilt for each query, so refused reflects the failures registered at that
    // moment. IUnknown and IGraphBuilder cannot be refused. Whichever facet is asked, IUnknown
    // yields the same pointer, as COM's identity rule demands.
    struct Known {
        const IID &iid;
        const char *name;
        Facet facet;
        void *pointer; // the interface pointer itself, not its IUnknown base
        bool refused;
    };
    const Known known[] = {
        {IID_IUnknown, "IUnknown", Facet::Unknown, static_cast<IUnknown *>(&facets_->unknown), false},
        {IID_IGraphBuilder, "IGraphBuilder", Facet::Graph, static_cast<IGraphBuilder *>(&facets_->graph), false},
        {IID_IMediaControl, "IMediaControl", Facet::Control, static_cast<IMediaControl *>(&facets_->control),
         fails(FailStep::Control)},
        {IID_IMediaEvent, "IMediaEvent", Facet::Event, static_cast<IMediaEvent *>(&facets_->event),
         fails(FailStep::Event)},
        {IID_IMediaSeeking, "IMediaSeeking", Facet::Seeking, static_cast<IMediaSeeking *>(&facets_->seeking),
         fails(FailStep::Seeking)},
        {IID_IVideoWindow, "IVideoWindow", Facet::Window, static_cast<IVideoWindow *>(&facets_->window),
         fails(FailStep::VideoWindow)},
        {IID_IBasicVideo, "IBasicVideo", Facet::Basic, static_cast<IBasicVideo *>(&facets_->basic),
         fails(FailStep::BasicVideo)},
        {IID_IBasicAudio, "IBasicAudio", Facet::Audio, static_cast<IBasicAudio *>(&facets_->audio),
         fails(FailStep::BasicAudio)},
    };
    for (const Known &k : known) {
        if (!(k.iid == riid))
            continue;
        // Logged before the refusal, so a refused query reads the same in the log as a granted
        // one; only the result and the counts differ.
        log(std::string("QueryInterface(") + k.name + ")");
        if (k.refused)
            return E_NOINTERFACE;
        // The reference belongs to the facet handed out, not to the one the query came through,
        // and must be released there.
        ++refs_[static_cast<int>(k.facet)];
        *ppv = k.pointer;
        return S_OK;
    }
    log("QueryInterface(other)");
    return E_NOINTERFACE;
}

ULONG FakeFilterGraph::addRef(Facet facet)
{
    log(std::string("AddRef(") + facetName(facet) + ")");
    ++refs_[static_cast<int>(facet)];
    return static_cast<ULONG>(refs());
}

ULONG FakeFilterGraph::release(Facet facet)
{
    int &count = refs_[static_cast<int>(facet)];
    // The count stops at zero instead of going negative. Otherwise, releasing one facet once too
    // often would cancel out a leaked reference on another, and refs() would report 0 with a leak
    // still there.
    if (count <= 0) {
        ++overReleases_;
        log(std::string("Release(") + facetName(facet) + ") over-release");
        return 0;
    }
    // Reaching zero destroys nothing, so a later call on the facet is still logged.
    --count;
    log(std::string("Release(") + facetName(facet) + ")");
    return static_cast<ULONG>(refs());
}

FakeGraphFactory::FakeGraphFactory()
{
    // The lambda holds this object's address, so the factory must stay where it is while
    // installed. The one it replaces is kept for the destructor to put back; nested factories must
    // therefore be destroyed in reverse order.
    previous_ = SetFilterGraphFactory([this] { return create(); });
}

FakeGraphFactory::~FakeGraphFactory()
{
    SetFilterGraphFactory(std::move(previous_));
}

void FakeGraphFactory::failAt(FailStep step, int graphSerial)
{
    // Failures add up and are not used up: each one stays in force for every matching call. A
    // negative serial means all graphs.
    failures_.push_back({step, graphSerial});
}

bool FakeGraphFactory::fails(FailStep step, int serial) const
{
    return std::any_of(failures_.begin(), failures_.end(),
                       [&](const Failure &f) { return f.step == step && (f.serial < 0 || f.serial == serial); });
}

IUnknown *FakeGraphFactory::create()
{
    // The serial is taken before the failure check, so a failed creation uses one up as well. It
    // also gets a null entry in graphs_, because graph() uses the serial as an index.
    const int serial = nextSerial_++;
    if (fails(FailStep::Create, serial)) {
        calls.push_back("g" + std::to_string(serial) + ".Create failed");
        graphs_.push_back(nullptr);
        return nullptr;
    }
    calls.push_back("g" + std::to_string(serial) + ".Create");
    graphs_.push_back(std::make_unique<FakeFilterGraph>(*this, serial));
    FakeFilterGraph &g = *graphs_.back();
    // The one reference the factory hands over, through the identity facet.
    g.refs_[static_cast<int>(Facet::Unknown)] = 1;
    return g.unknown();
}

FakeFilterGraph *FakeGraphFactory::graph(int serial) const
{
    // Null means either that no such graph was asked for yet or that its creation failed.
    if (serial < 0 || serial >= static_cast<int>(graphs_.size()))
        return nullptr;
    return graphs_[static_cast<std::size_t>(serial)].get();
}

FakeFilterGraph *FakeGraphFactory::owning(const IUnknown *facet) const
{
    // Searches graphs with no references left too, so a pointer the program has already released
    // can still be traced to its graph.
    for (const auto &g : graphs_)
        if (g && g->facets_->holds(facet))
            return g.get();
    return nullptr;
}

int FakeGraphFactory::refsHeld() const
{
    // Zero means that no reference is outstanding on any graph. Over-releases do not lower the
    // sum; they are counted separately in each graph.
    int total = 0;
    for (const auto &g : graphs_)
        if (g)
            total += g->refs();
    return total;
}

std::vector<std::string> FakeGraphFactory::callsStartingWith(const std::string &prefix) const
{
    std::vector<std::string> out;
    // The search is tried at position 0 alone, making it a prefix test. End a graph's prefix with
    // the dot: "g1" also matches calls of g10, while "g1." does not.
    for (const std::string &c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

std::vector<std::string> FakeGraphFactory::callsContaining(const std::string &text) const
{
    std::vector<std::string> out;
    // Matches anywhere in the line and for every graph. "Release(seeking)" also finds the lines
    // marked as over-release.
    for (const std::string &c : calls)
        if (c.find(text) != std::string::npos)
            out.push_back(c);
    return out;
}

} // namespace fake
