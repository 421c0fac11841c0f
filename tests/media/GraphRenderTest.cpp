// The real graph builds for every kind of film and refuses, quickly, what
// it cannot play.
#include "engine/Truncate.h"
#include "engine/media/com/GstFilterGraph.h"
#include "engine/media/com/MediaInterfaces.h"
#include "engine/media/gst/GstPtr.h"
#include "tests/media/GraphTestKit.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    // The steady clock only moves forward, so a change of the system time cannot distort a
    // measured span; duration<double> keeps fractions of a second.
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One object answers for seven interfaces. The test checks that they share one identity and one
// reference count, and that the object lives until its last reference is gone.
TEST(FilterGraphObject, EveryViewIsTheSameCountedObject)
{
    // Everything below is compared with this starting count, so the test does not need it to be
    // zero.
    const int before = LiveFilterGraphCount();
    IUnknown *unknown = CreateGstFilterGraph();
    ASSERT_NE(nullptr, unknown);
    EXPECT_EQ(before + 1, LiveFilterGraphCount());

    const IID facets[] = {IID_IUnknown, IID_IGraphBuilder, IID_IMediaControl, IID_IMediaEvent,
                          IID_IMediaSeeking, IID_IVideoWindow, IID_IBasicVideo};
    // Each successful QueryInterface adds a reference, which this list holds until the loop near
    // the end gives it back.
    std::vector<IUnknown *> views;
    for (const IID &iid : facets) {
        void *view = nullptr;
        ASSERT_EQ(S_OK, unknown->QueryInterface(iid, &view));
        ASSERT_NE(nullptr, view);
        views.push_back(static_cast<IUnknown *>(view));
    }
    // Identity: every view answers IUnknown with the same pointer.
    for (IUnknown *view : views) {
        // This query adds a reference too. It is released in the same round so that the sum
        // checked below stays at creation plus views. views.front() is the IUnknown answer because
        // IID_IUnknown comes first in facets.
        void *identity = nullptr;
        ASSERT_EQ(S_OK, view->QueryInterface(IID_IUnknown, &identity));
        EXPECT_EQ(views.front(), identity);
        static_cast<IUnknown *>(identity)->Release();
    }

    // 1 from creation + one per view.
    EXPECT_EQ(static_cast<ULONG>(views.size() + 2), unknown->AddRef());
    // With seven views the count stands at 8: AddRef must answer 9, and this Release 8 again.
    EXPECT_EQ(static_cast<ULONG>(views.size() + 1), unknown->Release());

    // Starts as a non-null value, so the check for nullptr shows that the failing call itself
    // cleared it.
    void *nothing = reinterpret_cast<void *>(0x1);
    const IID unknownIid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(E_NOINTERFACE, unknown->QueryInterface(unknownIid, &nothing));
    EXPECT_EQ(nullptr, nothing);
    EXPECT_EQ(E_POINTER, unknown->QueryInterface(IID_IMediaControl, nullptr));

    // With the views gone only the reference from creation is left, so the object must still be
    // counted. The Release after that answers 0 and takes the live count back to where it began.
    for (IUnknown *view : views)
        view->Release();
    EXPECT_EQ(before + 1, LiveFilterGraphCount());
    EXPECT_EQ(0u, unknown->Release());
    EXPECT_EQ(before, LiveFilterGraphCount());
}

// What a clip must report once rendered. The recipe is a function that the test body calls, so
// listing the cases builds no recipe.
struct PlayableCase {
    const char *name;
    ClipRecipe (*recipe)();
    long width;
    long height;
    // The inverse of the frame rate: 0.04 stands for 25 pictures a second, 0.02 for 50.
    double secondsPerFrame;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the bytes of the struct.
void PrintTo(const PlayableCase &c, std::ostream *os)
{
    *os << c.name;
}

class PlayableFile : public ::testing::TestWithParam<PlayableCase> {};

TEST_P(PlayableFile, RendersWithItsDurationAndFormat)
{
    const PlayableCase &c = GetParam();
    const ClipRecipe recipe = c.recipe();
    const QString path = ClipPath(recipe);
    ASSERT_FALSE(path.isEmpty());
    TestGraph g = CreateTestGraph();
    // A fatal assertion inside a called function ends only that function, so the test has to ask
    // here before it uses g.
    ASSERT_FALSE(HasFatalFailure());

    const Clock::time_point start = Clock::now();
    ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
    std::printf("[ figures  ] RenderFile %s: %.3f s\n", c.name, secondsSince(start));

    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, g.seek->GetDuration(&duration));
    // The duration comes in the interface's integer units and is converted first. A tenth of a
    // second either way is allowed: a clip of 3 s may report 2.9 to 3.1.
    EXPECT_NEAR(recipe.seconds, UnitsToSeconds(duration), 0.1);

    // Impossible starting values: a getter that answers S_OK without writing its result fails the
    // comparisons below.
    long width = -1, height = -1;
    REFTIME frameTime = -1.0;
    EXPECT_EQ(S_OK, g.video->get_VideoWidth(&width));
    EXPECT_EQ(S_OK, g.video->get_VideoHeight(&height));
    EXPECT_EQ(S_OK, g.video->get_AvgTimePerFrame(&frameTime));
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.height, height);
    EXPECT_NEAR(c.secondsPerFrame, frameTime, 1e-9);

    // A rendered graph runs.
    EXPECT_GE(g.control->Run(), 0);
    // Run may answer before anything moves, so only an advancing position proves that the film
    // plays.
    EXPECT_TRUE(PollUntil([&] { return PositionSeconds(g.seek.get()) > 0.2; }));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, PlayableFile,
    ::testing::Values(PlayableCase{"H264AacMp4", H264AacMp4Recipe, 320, 240, 0.04},
                      PlayableCase{"Vp8VorbisWebm", Vp8VorbisWebmRecipe, 352, 288, 0.04},
                      PlayableCase{"Vp9OnlyWebm", Vp9OnlyWebmRecipe, 256, 144, 1.0 / 30.0},
                      PlayableCase{"H264OnlyMp4", H264OnlyMp4Recipe, 160, 120, 0.02}),
    [](const auto &info) { return std::string(info.param.name); });

// Without a constant rate there is no single time per frame: the call still succeeds, but answers
// 0. Callers must therefore check for zero before dividing by it.
TEST(VariableFrameRate, ReportsNoFrameTime)
{
    const QString path = ClipPath(VariableRateWebmRecipe());
    ASSERT_FALSE(path.isEmpty());
    TestGraph g = CreateTestGraph();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
    // Not zero to begin with, so the 0.0 expected below must have been written by the call.
    REFTIME frameTime = -1.0;
    long width = 0;
    EXPECT_EQ(S_OK, g.video->get_AvgTimePerFrame(&frameTime));
    EXPECT_EQ(S_OK, g.video->get_VideoWidth(&width));
    EXPECT_EQ(0.0, frameTime);
    EXPECT_EQ(320, width);
}

// An input that must be refused. The path is a plain function pointer, which the lambdas in the
// list below convert to because they capture nothing.
struct BadCase {
    const char *name;
    QString (*path)();
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnplayableInput : public ::testing::TestWithParam<BadCase> {};

// Far above the graph's own preroll limit: this only proves that no input
// makes RenderFile hang.
constexpr double NoHangSeconds = 20.0;

TEST_P(UnplayableInput, FailsQuicklyAndLeavesAUsableGraph)
{
    const BadCase &c = GetParam();
    const QString path = c.path();
    // Only the EmptyPath case may have an empty path. In the others it means that the input could
    // not be made, and the refusal would then pass without testing that input.
    ASSERT_TRUE(path.isEmpty() == (std::string(c.name) == "EmptyPath")) << Clips().lastError().toStdString();
    TestGraph g = CreateTestGraph();
    ASSERT_FALSE(HasFatalFailure());

    // The clock starts after the input has been made, so only the render itself is timed.
    const Clock::time_point start = Clock::now();
    const HRESULT hr = RenderPath(g.graph.get(), path);
    const double took = secondsSince(start);
    std::printf("[ figures  ] RenderFile fails for %s: 0x%08X in %.3f s\n", c.name, static_cast<unsigned>(hr), took);
    // Negative HRESULT values are failures. The exact code is printed but not prescribed.
    EXPECT_LT(hr, 0);
    EXPECT_LT(took, NoHangSeconds);

    // What the program does after a failed render must be harmless.
    QWidget panel;
    // Window calls and Stop still succeed on the failed graph, while Run, the position query and
    // the seek must report failure.
    EXPECT_EQ(S_OK, g.window->put_Owner(&panel));
    EXPECT_EQ(S_OK, g.window->SetWindowPosition(0, 0, 64, 48));
    EXPECT_LT(g.control->Run(), 0);
    EXPECT_GE(g.control->Stop(), 0);
    LONGLONG units = 0;
    EXPECT_LT(g.seek->GetCurrentPosition(&units), 0);
    EXPECT_LT(g.seek->SetPositions(&units, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), 0);
    // The panel was declared after g and would be destroyed before it. Releasing here lets go of
    // the graph while the owner window still exists.
    g.release();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UnplayableInput,
    ::testing::Values(BadCase{"EmptyPath", [] { return QString(); }},
                      BadCase{"MissingFile", [] { return Clips().missingFile(); }},
                      BadCase{"EmptyFile", [] { return Clips().emptyFile(); }},
                      BadCase{"TextFile", [] { return Clips().textFile(); }},
                      BadCase{"RandomBytes", [] { return Clips().randomBytesFile(); }},
                      BadCase{"TruncatedMp4", [] { return Clips().truncatedMp4(); }},
                      BadCase{"Directory", [] { return Clips().directory(); }},
                      BadCase{"NamedPipe", [] { return Clips().namedPipe(); }},
                      // A picture has no time line to play: refused on purpose.
                      BadCase{"StillPicture", [] { return Clips().stillPicture(); }},
                      // Nor is sound alone a film: a table of black cells
                      // playing one sound many times over is no answer.
                      BadCase{"SoundOnlyM4a", [] { return Clips().make(AacOnlyM4aRecipe()); }},
                      BadCase{"SoundOnlyMp3", [] { return Clips().make(Mp3OnlyRecipe()); }}),
    [](const auto &info) { return std::string(info.param.name); });

// Hides every installed H.264 decoder from autoplugging for one test.
class WithoutH264Decoders {
public:
    // Asking for rank NONE and above lists every decoder, whatever its rank. Autoplugging passes
    // over elements of rank NONE, so lowering the rank hides a decoder without unloading it.
    WithoutH264Decoders()
    {
        GList *factories = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_NONE);
        for (GList *l = factories; l; l = l->next) {
            auto *factory = GST_ELEMENT_FACTORY(l->data);
            const GstCapsPtr h264(gst_caps_from_string("video/x-h264"));
            if (gst_element_factory_can_sink_any_caps(factory, h264.get())) {
                // The old rank has to be read before the next statement overwrites it, or the
                // destructor would have nothing to restore.
                hidden_.emplace_back(GstRef<GstElementFactory>::share(factory),
                                     gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)));
                gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
            }
        }
        // Frees the list along with the references it holds on the factories.
        gst_plugin_feature_list_free(factories);
    }
    // Ranks belong to the registry of the whole process. Restoring them here, even when an
    // assertion leaves the scope early, keeps later tests from running without these decoders.
    ~WithoutH264Decoders()
    {
        for (const auto &[factory, rank] : hidden_)
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory.get()), rank);
    }
    bool hidSome() const { return !hidden_.empty(); }

private:
    std::vector<std::pair<GstRef<GstElementFactory>, guint>> hidden_;
};

TEST(UndecodableVideo, FailsEvenWhenTheSoundDecodes)
{
    const QString path = ClipPath(H264AacMp4Recipe());
    ASSERT_FALSE(path.isEmpty());
    TestGraph g = CreateTestGraph();
    ASSERT_FALSE(HasFatalFailure());
    {
        WithoutH264Decoders hidden;
        // If nothing had been hidden, a failing render would say nothing about missing decoders.
        ASSERT_TRUE(hidden.hidSome());
        EXPECT_LT(RenderPath(g.graph.get(), path), 0);
    }
    // With its decoders back the same file plays.
    TestGraph again = CreateTestGraph();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(S_OK, RenderPath(again.graph.get(), path));
}

TEST(RenderFile, TakesNamesWithSpacesSignsAndNonAsciiLetters)
{
    const QString path = ClipPath(H264OnlyMp4Recipe());
    ASSERT_FALSE(path.isEmpty());
    // In a URI, # starts a fragment, ? a query and % an escape, so a path pasted into one without
    // escaping would name another file.
    const QString unusual = QDir(Clips().folder()).filePath(QStringLiteral("Film #1 100% – Größe & 'ça?'.mp4"));
    // QFile::copy does not overwrite, so a copy that already exists is used as it is.
    ASSERT_TRUE(QFile::exists(unusual) || QFile::copy(path, unusual));
    TestGraph g = CreateTestGraph();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(S_OK, RenderPath(g.graph.get(), unusual));
}

TEST(RenderFile, RefusesANullNameAndASecondFile)
{
    const QString path = ClipPath(H264OnlyMp4Recipe());
    ASSERT_FALSE(path.isEmpty());
    TestGraph g = CreateTestGraph();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(g.graph->RenderFile(nullptr, nullptr), 0);
    ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
    // A graph takes one file only: even the same path is refused, and the refusal must not disturb
    // the film already loaded.
    EXPECT_LT(RenderPath(g.graph.get(), path), 0);
    // The first file still plays.
    EXPECT_GE(g.control->Run(), 0);
    EXPECT_TRUE(PollUntil([&] { return PositionSeconds(g.seek.get()) > 0.2; }));
}

// A table renders one file many times: from the second time on the graph
// knows the file without waiting for its own preroll, and reports and plays
// exactly what the first found. A file changed since is checked afresh.
TEST(RenderFile, TheSameFileAgainIsKnownAndAChangedOneCheckedAfresh)
{
    const QString source = ClipPath(H264AacMp4Recipe());
    ASSERT_FALSE(source.isEmpty());
    // A copy of its own, because its content is replaced further down and the source clip must
    // stay intact. Any leftover is removed first, since QFile::copy fails when the target exists.
    const QString path = QDir(Clips().folder()).filePath(QStringLiteral("rendered-again.mp4"));
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(source, path));

    struct Found {
        LONGLONG duration = 0;
        long width = 0;
    };
    // ASSERT macros need a function returning void, so the results go out through references. They
    // also leave only the lambda, which is why the caller checks HasFatalFailure after both
    // renders.
    const auto render = [&path](TestGraph &g, Found &found) {
        g = CreateTestGraph();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
        EXPECT_EQ(S_OK, g.seek->GetDuration(&found.duration));
        EXPECT_EQ(S_OK, g.video->get_VideoWidth(&found.width));
    };
    TestGraph first, second;
    Found byFirst, bySecond;
    // The first graph stays alive while the second renders the same path, as with the cells of a
    // table.
    render(first, byFirst);
    render(second, bySecond);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(byFirst.duration, bySecond.duration);
    EXPECT_EQ(byFirst.width, bySecond.width);
    // Asked at once, as a table does: run, then seek to the cell's offset.
    ASSERT_GE(second.control->Run(), 0);
    // No wait between Run and the seek. Passing 2.3 s shows that the seek to 2.0 s was honoured
    // and that the film plays on from there.
    ASSERT_EQ(S_OK, SeekToSeconds(second.seek.get(), 2.0));
    EXPECT_TRUE(PollUntil([&] { return PositionSeconds(second.seek.get()) > 2.3; }));

    // Same name, other content: no longer the file that played.
    second.release();
    first.release();
    QFile::remove(path);
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 equal bytes form no film, so a render that went by the remembered path alone would
    // wrongly succeed. Closing the file writes out the buffered bytes before the third graph reads
    // it.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    TestGraph third = CreateTestGraph();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(RenderPath(third.graph.get(), path), 0);
}

} // namespace
