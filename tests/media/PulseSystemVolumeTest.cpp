// The PulseAudio system volume against real servers: the test's own private
// server (which it can stop and restart) and, for the main window's volume
// follow-up, the server of the test environment.
#include "app/TForm1.h"
#include "sound/PulseLevels.h"
#include "sound/PulseSystemVolume.h"
#include "sound/SoundFigures.h"
#include "tests/support/PollUntil.h"
#include "tests/support/PulseTestServer.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::uint32_t Left30000Right50000 = 30000u | 50000u << 16;

std::uint32_t wordFor(int percent) { return VolumeWord(VolumeLevel(percent)); }

QString raw(std::uint32_t level) { return QString::number(LevelToPaVolume(level)); }

// Sets the default sink from outside the program, as a desktop mixer would.
bool setSinkFromOutside(const QString &server, std::uint32_t left, std::uint32_t right)
{
    return Pactl(server, {QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), raw(left), raw(right)})
        .has_value();
}

bool readsAs(SystemVolume &volume, std::uint32_t word)
{
    return PollUntil([&] { return volume.Read() == word; });
}

// Counts the writes that reach the real volume.
class CountingVolume : public SystemVolume {
public:
    explicit CountingVolume(std::unique_ptr<SystemVolume> real) : real_(std::move(real)) {}
    std::optional<std::uint32_t> Read() override { return real_->Read(); }
    void Write(std::uint32_t word) override
    {
        ++writes;
        real_->Write(word);
    }
    int writes = 0;

private:
    std::unique_ptr<SystemVolume> real_;
};

class OwnPulseServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()) << "pulseaudio did not start"; }
    PulseTestServer server;
};

} // namespace

TEST_F(OwnPulseServer, WritesReachTheDefaultSinkAndReadBackAtOnce)
{
    PulseSystemVolume volume(server.Address().toStdString());
    ASSERT_TRUE(PollUntil([&] { return volume.Read().has_value(); }));

    for (int percent : {50, 1, 100, 0, 46}) {
        volume.Write(wordFor(percent));
        EXPECT_EQ(volume.Read(), wordFor(percent)) << "percent " << percent;
        const pa_volume_t expected = LevelToPaVolume(VolumeLevel(percent));
        EXPECT_TRUE(PollUntil([&] {
            return SinkVolumes(server.Address()) == std::vector<std::uint32_t>{expected, expected};
        })) << "percent " << percent;
    }
    // The server's own answer agrees with the copy.
    EXPECT_TRUE(readsAs(volume, wordFor(46)));
}

// A slider drag: many writes in a row while the server's answers to earlier
// requests are still coming in. Those answers predate the newest write and
// must not turn the copy back, or the next tick would move the sliders back.
TEST_F(OwnPulseServer, AnswersOlderThanAWriteNeverTurnTheCopyBack)
{
    PulseSystemVolume volume(server.Address().toStdString());
    ASSERT_TRUE(readsAs(volume, 0xFFFFFFFFu));
    int turnedBack = 0;
    for (int round = 0; round < 3; ++round) {
        for (int percent = 0; percent <= 100; ++percent) {
            volume.Write(wordFor(percent));
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 3)
                if (volume.Read() != wordFor(percent))
                    ++turnedBack;
        }
    }
    EXPECT_EQ(turnedBack, 0);
    const pa_volume_t full = LevelToPaVolume(VolumeLevel(100));
    EXPECT_TRUE(PollUntil([&] { return SinkVolumes(server.Address()) == std::vector<std::uint32_t>{full, full}; }));
    EXPECT_EQ(volume.Read(), wordFor(100));
}

TEST_F(OwnPulseServer, OutsideChangesAndANewDefaultSinkAreSeen)
{
    PulseSystemVolume volume(server.Address().toStdString());
    ASSERT_TRUE(readsAs(volume, 0xFFFFFFFFu)); // a fresh null sink stands at 100 %

    ASSERT_TRUE(setSinkFromOutside(server.Address(), 30000, 50000));
    EXPECT_TRUE(readsAs(volume, Left30000Right50000));

    // A mono sink made the default: its one channel is both levels.
    ASSERT_TRUE(Pactl(server.Address(), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                         QStringLiteral("sink_name=test_mono"), QStringLiteral("channels=1"),
                                         QStringLiteral("channel_map=mono")}));
    ASSERT_TRUE(Pactl(server.Address(),
                      {QStringLiteral("set-sink-volume"), QStringLiteral("test_mono"), raw(20000)}));
    ASSERT_TRUE(Pactl(server.Address(), {QStringLiteral("set-default-sink"), QStringLiteral("test_mono")}));
    EXPECT_TRUE(readsAs(volume, 20000u | 20000u << 16));

    volume.Write(wordFor(46));
    EXPECT_TRUE(PollUntil([&] {
        return SinkVolumes(server.Address(), QStringLiteral("test_mono")) == std::vector<std::uint32_t>{30146};
    }));
    // The stereo sink kept its own levels.
    EXPECT_EQ(SinkVolumes(server.Address(), QStringLiteral("test_null")), (std::vector<std::uint32_t>{30000, 50001}));
}

TEST_F(OwnPulseServer, WithoutAServerNothingIsReadAndTheServerIsFoundAgain)
{
    PulseSystemVolume volume(server.Address().toStdString());
    ASSERT_TRUE(readsAs(volume, 0xFFFFFFFFu));

    server.Stop();
    ASSERT_TRUE(PollUntil([&] { return !volume.Read().has_value(); }));
    volume.Write(wordFor(30)); // dropped: there is nobody to take it
    EXPECT_EQ(volume.Read(), std::nullopt);

    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(setSinkFromOutside(server.Address(), 12345, 12345));
    EXPECT_TRUE(readsAs(volume, 12345u | 12345u << 16));
    volume.Write(wordFor(30));
    EXPECT_TRUE(PollUntil([&] {
        const pa_volume_t v = LevelToPaVolume(VolumeLevel(30));
        return SinkVolumes(server.Address()) == std::vector<std::uint32_t>{v, v};
    }));
}

TEST_F(OwnPulseServer, AServerThatAppearsLaterIsPickedUp)
{
    server.Stop();
    PulseSystemVolume volume(server.Address().toStdString());
    // Retries go on in the client's own thread; reads stay empty meanwhile.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(volume.Read(), std::nullopt);
        PollUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(readsAs(volume, 0xFFFFFFFFu));
}

// The main window's tick against a real server: an outside change is
// followed once, and the program's own write then stays put.
class MainWindowVolume : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        form->Timer1->stop(); // the test ticks by hand
    }
    void TearDown() override
    {
        form.reset();
        if (previous)
            SetSystemVolume(std::move(*previous));
    }
    CountingVolume &useVolume(std::unique_ptr<SystemVolume> real)
    {
        auto counting = std::make_unique<CountingVolume>(std::move(real));
        CountingVolume &ref = *counting;
        previous = SetSystemVolume(std::move(counting));
        return ref;
    }
    std::unique_ptr<TForm1> form;
    std::optional<std::unique_ptr<SystemVolume>> previous;
};

TEST_F(MainWindowVolume, OutsideChangeBringsBothSlidersTo46InOneTick)
{
    const QString server = qEnvironmentVariable("PULSE_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "needs the test sound server (scripts/test-services.sh)";
    // The program's own volume, on the desktop's (here: the test's) server.
    CountingVolume &volume = useVolume(std::make_unique<PulseSystemVolume>());
    ASSERT_TRUE(PollUntil([&] { return volume.Read().has_value(); }));

    // Moving a slider sets the sink.
    form->TrackBar3->setValue(20);
    const pa_volume_t at20 = LevelToPaVolume(VolumeLevel(20));
    EXPECT_TRUE(PollUntil([&] { return SinkVolumes(server) == std::vector<std::uint32_t>{at20, at20}; }));
    EXPECT_EQ(form->TrackBar1->value(), 20);

    ASSERT_TRUE(setSinkFromOutside(server, 30000, 50000));
    ASSERT_TRUE(readsAs(volume, Left30000Right50000));
    volume.writes = 0;
    form->Timer1Timer();
    EXPECT_EQ(form->TrackBar1->value(), 46);
    EXPECT_EQ(form->TrackBar3->value(), 46);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Volume: 46"));
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("Volume: 46"));
    EXPECT_GT(volume.writes, 0);
    EXPECT_TRUE(PollUntil([&] { return SinkVolumes(server) == std::vector<std::uint32_t>{30146, 30146}; }));
    ASSERT_TRUE(readsAs(volume, wordFor(46)));

    const int writesAfterFollowing = volume.writes;
    for (int tick = 0; tick < 5; ++tick) {
        form->Timer1Timer();
        PollUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    EXPECT_EQ(volume.writes, writesAfterFollowing);
    EXPECT_EQ(SinkVolumes(server), (std::vector<std::uint32_t>{30146, 30146}));
}

TEST_F(MainWindowVolume, TicksSkipQuietlyWithoutAServerAndFollowItWhenItReturns)
{
    PulseTestServer own;
    ASSERT_TRUE(own.Start());
    CountingVolume &volume = useVolume(std::make_unique<PulseSystemVolume>(own.Address().toStdString()));
    ASSERT_TRUE(setSinkFromOutside(own.Address(), VolumeLevel(60), VolumeLevel(60)));
    ASSERT_TRUE(readsAs(volume, wordFor(60)));
    form->Timer1Timer();
    ASSERT_EQ(form->TrackBar1->value(), 60);

    own.Stop();
    ASSERT_TRUE(PollUntil([&] { return !volume.Read().has_value(); }));
    volume.writes = 0;
    QElapsedTimer clock;
    clock.start();
    for (int tick = 0; tick < 10; ++tick)
        form->Timer1Timer();
    EXPECT_EQ(volume.writes, 0);
    EXPECT_EQ(form->TrackBar1->value(), 60);
    // The sliders still work; their writes go nowhere.
    form->TrackBar1->setValue(25);
    EXPECT_EQ(form->TrackBar3->value(), 25);
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral("Volume: 25"));
    form->Timer1Timer();
    EXPECT_EQ(form->TrackBar1->value(), 25);
    // A hang guard, far above any real cost: nothing here waits for a server.
    EXPECT_LT(clock.elapsed(), 10000);

    ASSERT_TRUE(own.Start());
    ASSERT_TRUE(setSinkFromOutside(own.Address(), VolumeLevel(80), VolumeLevel(80)));
    ASSERT_TRUE(readsAs(volume, wordFor(80)));
    form->Timer1Timer();
    EXPECT_EQ(form->TrackBar1->value(), 80);
    EXPECT_EQ(form->TrackBar3->value(), 80);
}

TEST(DefaultSystemVolume, IsTheDesktopsSoundServer)
{
    std::unique_ptr<SystemVolume> previous = SetSystemVolume(nullptr);
    SystemVolume &volume = CurrentSystemVolume();
    EXPECT_NE(dynamic_cast<PulseSystemVolume *>(&volume), nullptr);
    if (!qEnvironmentVariable("PULSE_SERVER").isEmpty()) {
        EXPECT_TRUE(PollUntil([&] { return volume.Read().has_value(); }));
    }
    SetSystemVolume(std::move(previous));
}
