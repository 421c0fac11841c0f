// The program's own sound sink against real PulseAudio servers: a film's
// sound becomes a stream of the server, three dozen sinks play side by side
// in one process, a flushing seek goes on playing, a server that is
// missing or goes away costs the sound but never the picture's clock, and a
// server that comes back gets the sound back, and a level changed while a
// stream opens is the level it plays at.
#include "engine/media/gst/GstPtr.h"
#include "engine/media/pulse/PulsePlaybackStream.h"
#include "engine/media/pulse/ServerAudioSink.h"
#include "engine/media/pulse/SoundServerProbe.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/PulseTestServer.h"

#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr int ManySinks = 36;
const QString OurApplication = QStringLiteral("application.name = \"Tessaplay Devo\"");

// How many streams of this program the server plays (empty: the
// environment's server); -1 when pactl cannot ask.
int OurStreams(const QString &server)
{
    const std::optional<QString> out = Pactl(server, {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    return out ? static_cast<int>(out->count(OurApplication)) : -1;
}

bool EnvironmentServerAnswers() { return SoundServerAnswers(std::chrono::seconds(5)); }

// audiotestsrc into the sink, on the system clock as every graph of the
// program runs.
class TonePipeline {
public:
    explicit TonePipeline(const QString &server = {})
    {
        const char *factory = ServerAudioSinkFactory();
        if (!factory)
            return;
        const QByteArray description =
            QByteArray("audiotestsrc ! audioconvert ! audioresample ! ") + factory + " name=sound";
        GError *rawError = nullptr;
        GstElement *element = gst_parse_launch(description.constData(), &rawError);
        const GErrorPtr error(rawError);
        if (!element)
            return;
        pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(element)));
        if (!server.isEmpty()) {
            const GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "sound"));
            g_object_set(sink.get(), "server", server.toUtf8().constData(), nullptr);
        }
        const auto clock = GstRef<GstClock>::adopt(gst_system_clock_obtain());
        gst_pipeline_use_clock(GST_PIPELINE(pipeline_.get()), clock.get());
        bus_.reset(gst_element_get_bus(pipeline_.get()));
    }
    ~TonePipeline()
    {
        if (pipeline_)
            gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    }
    TonePipeline(TonePipeline &&) = default;
    TonePipeline &operator=(TonePipeline &&) = default;

    explicit operator bool() const { return pipeline_ != nullptr; }

    bool play() { return gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE; }

    bool playing() const
    {
        GstState state = GST_STATE_VOID_PENDING;
        return gst_element_get_state(pipeline_.get(), &state, nullptr, 0) == GST_STATE_CHANGE_SUCCESS &&
               state == GST_STATE_PLAYING;
    }

    double seconds() const
    {
        gint64 position = -1;
        if (!gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &position) || position < 0)
            return -1.0;
        return static_cast<double>(position) / GST_SECOND;
    }

    // Whether the position passes `beyond` before the deadline.
    bool reaches(double beyond, std::chrono::milliseconds deadline = std::chrono::seconds(30)) const
    {
        return PollUntil([&] { return seconds() > beyond; }, deadline);
    }

    // The first error on the bus so far, as text; empty when there is none.
    std::string firstError() const
    {
        const GstMessagePtr message(gst_bus_pop_filtered(bus_.get(), GST_MESSAGE_ERROR));
        if (!message)
            return {};
        GError *rawError = nullptr;
        gst_message_parse_error(message.get(), &rawError, nullptr);
        const GErrorPtr error(rawError);
        return error ? error->message : "error";
    }

private:
    GstElementPtr pipeline_;
    GstBusPtr bus_;
};

// A film through the real graph, which picks the sink when the
// environment's server answers.
class FilmSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnvironmentServerAnswers())
            GTEST_SKIP() << "no sound server in this environment";
        const QString path = ClipPath(H264AacMp4Recipe());
        ASSERT_FALSE(path.isEmpty());
        before = OurStreams({});
        ASSERT_GE(before, 0);
        panel.resize(320, 240);
        panel.show();
        OpenInPanel(g, panel, path);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GE(g.control->Run(), 0);
    }

    void TearDown() override { g.release(); }

    double position() { return PositionSeconds(g.seek.get()); }

    QWidget panel;
    TestGraph g;
    int before = 0;
};

TEST_F(FilmSound, PlaysAsAStreamOfTheServerWhilePositionAdvances)
{
    EXPECT_TRUE(PollUntil([&] { return OurStreams({}) > before; }))
        << "streams of ours before " << before << ", now " << OurStreams({});
    EXPECT_TRUE(PollUntil([&] { return position() > 1.0; }, std::chrono::seconds(30))) << position();
}

TEST_F(FilmSound, FlushingSeekWhilePlayingJumpsAndPlaysOn)
{
    ASSERT_TRUE(PollUntil([&] { return position() > 0.3; }, std::chrono::seconds(30)));
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 6.0));
    EXPECT_TRUE(PollUntil([&] { return position() >= 6.0; }, std::chrono::seconds(30))) << position();
    EXPECT_TRUE(PollUntil([&] { return position() > 7.0; }, std::chrono::seconds(30))) << position();
    // And back again, before the place it came from.
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 2.0));
    EXPECT_TRUE(PollUntil([&] { return position() >= 2.0 && position() < 5.0; }, std::chrono::seconds(30)))
        << position();
    EXPECT_TRUE(PollUntil([&] { return position() > 3.0 && position() < 6.0; }, std::chrono::seconds(30)))
        << position();
}

// Three dozen sinks in one process, each started while the others already
// play: with one main loop shared by all streams, new streams stopped
// getting answers from the server at about two dozen.
TEST(ServerAudioSink, ThreeDozenSinksInOneProcessAllPlay)
{
    const bool server = EnvironmentServerAnswers();
    const int before = server ? OurStreams({}) : 0;
    ASSERT_GE(before, 0);
    std::vector<TonePipeline> tones;
    for (int i = 0; i < ManySinks; ++i) {
        tones.emplace_back();
        ASSERT_TRUE(tones.back()) << "pipeline " << i;
        ASSERT_TRUE(tones.back().play()) << "pipeline " << i;
    }
    for (int i = 0; i < ManySinks; ++i) {
        EXPECT_TRUE(tones[i].reaches(0.5, std::chrono::seconds(120))) << "pipeline " << i << " at " << tones[i].seconds();
        EXPECT_TRUE(tones[i].playing()) << "pipeline " << i;
        EXPECT_EQ("", tones[i].firstError()) << "pipeline " << i;
    }
    // Each of them on the server, not silent for want of a connection (a
    // stream slow to connect joins in while its pipeline already plays).
    if (server) {
        EXPECT_TRUE(PollUntil([&] { return OurStreams({}) >= before + ManySinks; }, std::chrono::seconds(60)))
            << OurStreams({});
    }
}

// The sink connects in its preroll; a server missing then, or lost during
// play, leaves a sink that keeps time silently and reports no error.
TEST(ServerAudioSink, MissingServerPlaysSilentlyWithoutError)
{
    TonePipeline tone(QStringLiteral("unix:/nonexistent/tessaplay-no-server"));
    ASSERT_TRUE(tone);
    ASSERT_TRUE(tone.play());
    EXPECT_TRUE(tone.reaches(1.5)) << tone.seconds();
    EXPECT_TRUE(tone.playing());
    EXPECT_EQ("", tone.firstError());
}

// A tone playing as the one stream of a server of its own.
class ToneOnItsOwnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        tone.emplace(server.Address());
        ASSERT_TRUE(*tone);
        ASSERT_TRUE(tone->play());
        ASSERT_TRUE(PollUntil([&] { return OurStreams(server.Address()) == 1; }));
    }

    bool suspendSink(bool suspend)
    {
        return Pactl(server.Address(), {QStringLiteral("suspend-sink"), QStringLiteral("test_null"),
                                        suspend ? QStringLiteral("1") : QStringLiteral("0")})
            .has_value();
    }

    PulseTestServer server;
    std::optional<TonePipeline> tone;
};

TEST_F(ToneOnItsOwnServer, ServerGoingAwayMidPlayKeepsThePipelinePlaying)
{
    ASSERT_TRUE(tone->reaches(0.5));

    server.Stop();
    const double atLoss = tone->seconds();
    EXPECT_TRUE(tone->reaches(atLoss + 2.0)) << "from " << atLoss << " to " << tone->seconds();
    EXPECT_TRUE(tone->playing());
    EXPECT_EQ("", tone->firstError());
}

// A restarted server (a desktop's sound settings do this) gets the stream
// back while the pipeline plays on: the sink tries again, more and more
// rarely, until the server answers.
TEST_F(ToneOnItsOwnServer, ServerRestartedMidPlayGetsTheStreamBack)
{
    for (int restart = 1; restart <= 2; ++restart) {
        server.Stop();
        const double atLoss = tone->seconds();
        ASSERT_TRUE(tone->reaches(atLoss + 1.0)) << "restart " << restart << ": from " << atLoss << " to "
                                                << tone->seconds();
        ASSERT_TRUE(server.Start());
        // The longest pause between attempts is 3 s; the rest is a loaded
        // machine's margin.
        EXPECT_TRUE(PollUntil([&] { return OurStreams(server.Address()) == 1; }, std::chrono::seconds(20)))
            << "restart " << restart << ": " << OurStreams(server.Address()) << " streams";
        const double back = tone->seconds();
        EXPECT_TRUE(tone->reaches(back + 0.5)) << "restart " << restart;
        EXPECT_TRUE(tone->playing());
        EXPECT_EQ("", tone->firstError());
    }
}

// A server that stops taking a stream that should play (seen now and then
// with dozens of streams, sought and held often; a suspended sink does it on
// purpose) must not hold the pipeline still: the sound waiting for room is
// dropped at its pace, and the stream opened again.
TEST_F(ToneOnItsOwnServer, AStreamTheServerStopsTakingDoesNotHoldThePipeline)
{
    ASSERT_TRUE(tone->reaches(0.5));

    ASSERT_TRUE(suspendSink(true));
    const double atStall = tone->seconds();
    EXPECT_TRUE(tone->reaches(atStall + 1.0, std::chrono::seconds(30))) << "from " << atStall << " to " << tone->seconds();
    EXPECT_TRUE(tone->playing());

    ASSERT_TRUE(suspendSink(false));
    EXPECT_TRUE(PollUntil([&] { return OurStreams(server.Address()) == 1; }));
    const double back = tone->seconds();
    EXPECT_TRUE(tone->reaches(back + 0.5));
    EXPECT_EQ("", tone->firstError());
}

// The level in per cent the server gives the stream of this name; none
// while it has no such stream.
std::optional<int> StreamLevel(const QString &server, const QString &name)
{
    const std::optional<QString> out = Pactl(server, {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!out)
        return std::nullopt;
    for (const QString &block : out->split(QStringLiteral("Sink Input #"))) {
        if (!block.contains(QStringLiteral("media.name = \"%1\"").arg(name)))
            continue;
        static const QRegularExpression volume(QStringLiteral("Volume: [^:]+:\\s*\\d+\\s*/\\s*(\\d+)%"));
        const QRegularExpressionMatch m = volume.match(block);
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return std::nullopt;
}

// A level set while the stream is still opening (a slow server: dozens of
// graphs prerolling at once on two cores) reaches the stream once it is
// ready. Each round opens a stream without waiting, writes until the
// stream is ready and changes the level between the writes, so the last
// change comes while the stream opens at the level before.
TEST(PlaybackStreamLevel, ALevelSetWhileItsStreamOpensReachesTheServer)
{
    PulseTestServer server;
    ASSERT_TRUE(server.Start());
    PlaybackRequest request;
    request.server = server.Address().toStdString();
    request.sample = {PA_SAMPLE_S16LE, 48000, 2};
    pa_channel_map_init_stereo(&request.channels);
    request.buffer = {static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                      static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1)};
    const std::vector<char> silence(4800, 0);
    for (int round = 0; round < 32; ++round) {
        const QString name = QStringLiteral("level-%1").arg(round);
        request.streamName = name.toStdString();
        PulsePlaybackStream stream;
        bool heard = round % 2 == 0;
        stream.setLevel(heard ? 1.0 : 0.0);
        ASSERT_TRUE(stream.open(request, std::chrono::milliseconds(0)));
        QElapsedTimer waited;
        waited.start();
        while (stream.write(silence.data(), silence.size()) != PulsePlaybackStream::WriteResult::Written) {
            ASSERT_LT(waited.elapsed(), 20000) << "round " << round << ": the stream never opened";
            heard = !heard;
            stream.setLevel(heard ? 1.0 : 0.0);
        }
        const int expected = heard ? 100 : 0;
        EXPECT_TRUE(PollUntil([&] { return StreamLevel(server.Address(), name) == expected; }, std::chrono::seconds(5)))
            << "round " << round << ": level " << StreamLevel(server.Address(), name).value_or(-1) << "%, set "
            << expected << "%";
    }
}

} // namespace
