// A real graph's own sound level (IBasicAudio) on a sound server of the
// test's own: the level is its stream's volume at the server, set at once
// while the graph plays on, taken by the stream from its start when it is
// set before the film is rendered, and refused outside its range.
#include "engine/media/com/MediaInterfaces.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/PulseTestServer.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Each playing stream's first channel volume at the server, in decibels
// (-inf for silence); none when pactl cannot tell.
std::optional<std::vector<double>> StreamLevelsDb(const QString &server)
{
    // "Volume: front-left: 52016 /  79% / -6.00 dB,   front-right: ..."
    const std::optional<QString> out = Pactl(server, {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!out)
        return std::nullopt;
    static const QRegularExpression volume(QStringLiteral("Volume: [^:]+:\\s*(\\d+)\\s*/[^/]*/\\s*(-?[\\d.]+|-inf) dB"));
    std::vector<double> levels;
    for (auto it = volume.globalMatch(*out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        levels.push_back(m.captured(2) == QLatin1String("-inf") ? -INFINITY : m.captured(2).toDouble());
    }
    return levels;
}

class GraphSoundLevel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = new PulseTestServer;
        ASSERT_TRUE(server_->Start());
        qputenv("PULSE_SERVER", server_->Address().toUtf8());
    }

    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        panel.resize(320, 240);
        panel.show();
        g = CreateTestGraph();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GE(g.graph->QueryInterface(IID_IBasicAudio, audio.out()), 0);
    }

    void TearDown() override
    {
        audio.reset();
        g.release();
        // The stream is gone before the next test counts streams.
        PollUntil([] { return StreamLevelsDb(server_->Address()).value_or(std::vector<double>{1.0}).empty(); });
    }

    // Renders the film into the panel and runs it.
    void Play()
    {
        const QString film = ClipPath(MusicLevelMkvRecipe(20.0));
        ASSERT_FALSE(film.isEmpty());
        ASSERT_GE(RenderPath(g.graph.get(), film), 0);
        g.window->put_Owner(&panel);
        g.window->SetWindowPosition(0, 0, 160, 120);
        ASSERT_GE(g.control->Run(), 0);
    }

    // Whether the one stream's level becomes dB (within a hundredth).
    static bool StreamReaches(double dB, std::chrono::milliseconds deadline = 10s)
    {
        return PollUntil(
            [&] {
                const std::optional<std::vector<double>> levels = StreamLevelsDb(server_->Address());
                if (!levels || levels->size() != 1)
                    return false;
                return std::isinf(dB) ? std::isinf(levels->front()) : std::abs(levels->front() - dB) < 0.01;
            },
            deadline);
    }

    static PulseTestServer *server_;
    QWidget panel;
    TestGraph g;
    Ref<IBasicAudio> audio;
};

PulseTestServer *GraphSoundLevel::server_ = nullptr;

TEST_F(GraphSoundLevel, IsTheStreamsVolumeAtTheServerSetWhileThePictureGoesOn)
{
    Play();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StreamReaches(0.0)) << "a new graph plays at full level";

    const struct {
        long volume;
        double dB;
    } levels[] = {{-600, -6.0}, {-10000, -INFINITY}, {-1104, -11.04}, {0, 0.0}};
    for (const auto &level : levels) {
        QElapsedTimer taken;
        taken.start();
        ASSERT_EQ(audio->put_Volume(level.volume), S_OK);
        EXPECT_TRUE(StreamReaches(level.dB)) << level.volume;
        // pactl itself takes most of this; the server applies a level to
        // the next sound it mixes, also to what it holds already.
        std::cout << "level " << level.volume << " at the server after " << taken.elapsed() << " ms\n";
        long back = 1;
        EXPECT_EQ(audio->get_Volume(&back), S_OK);
        EXPECT_EQ(back, level.volume);
    }
    // Silent or not, the graph plays on.
    const double before = PositionSeconds(g.seek.get());
    ASSERT_EQ(audio->put_Volume(-10000), S_OK);
    EXPECT_TRUE(PollUntil([&] { return PositionSeconds(g.seek.get()) > before + 1.0; }));
}

TEST_F(GraphSoundLevel, SetBeforeTheFilmIsRenderedIsTheStreamsFirstLevel)
{
    ASSERT_EQ(audio->put_Volume(-10000), S_OK);
    Play();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(StreamReaches(-INFINITY));
}

TEST_F(GraphSoundLevel, OutsideItsRangeIsRefusedAndChangesNothing)
{
    ASSERT_EQ(audio->put_Volume(-2000), S_OK);
    for (long wrong : {1L, 10000L, -10001L, -2147483647L})
        EXPECT_EQ(audio->put_Volume(wrong), E_INVALIDARG) << wrong;
    long back = 0;
    EXPECT_EQ(audio->get_Volume(&back), S_OK);
    EXPECT_EQ(back, -2000);
    EXPECT_EQ(audio->get_Volume(nullptr), E_POINTER);
    Play();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(StreamReaches(-20.0));
}

} // namespace
