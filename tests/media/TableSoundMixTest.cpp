// What a listener hears of a real table: the mix of its cells on a sound
// server's null sink, read back from the sink's monitor. At full system
// volume, with a music-level film (-11 dBFS RMS), no choice of "Sound from"
// may clip the mix, and every cell together must sound about as loud as one
// cell alone. The film's sound differs from moment to moment, as a film's
// does, so the cells' sounds add up as a real table's do.
#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "engine/VideoSlots.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/PulseTestServer.h"
#include "tests/support/RealWindowFixture.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Long enough that a 6 x 6 table's cells play 10 s each between loops:
// one listening window fits inside a stretch.
constexpr double FilmSeconds = 360.0;
constexpr int MonitorRate = 44100;
constexpr std::int32_t FullScale = 32767;

struct Heard {
    double clippedShare = 0.0; // of all samples, 0..1
    double rmsDbfs = -200.0;   // a full-scale square wave is 0
    double peakDbfs = -200.0;
    std::size_t samples = 0;
};

// The sink's mix over `span`, after the recorder's own start is dropped:
// its first `settle`, and the digital silence a monitor that was idle gives
// first (0.9 s of it, seen on a loaded machine). A mix silent throughout is
// silent over all of it.
Heard ListenToSink(const QString &server, std::chrono::milliseconds span, std::chrono::milliseconds settle = 400ms)
{
    QProcess parec;
    parec.start(QStringLiteral("parec"),
                {QStringLiteral("--server=") + server, QStringLiteral("--device=test_null.monitor"),
                 QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                 QStringLiteral("--rate=%1").arg(MonitorRate), QStringLiteral("--channels=2"),
                 QStringLiteral("--latency-msec=50")});
    if (!parec.waitForStarted(10000))
        return {};
    ProcessEventsFor(span + settle); // the table plays and loops meanwhile
    parec.terminate();
    parec.waitForFinished(10000);
    const QByteArray raw = parec.readAllStandardOutput();

    constexpr std::size_t FrameBytes = 2 * 2;
    const std::size_t settleBytes = static_cast<std::size_t>(MonitorRate) * FrameBytes * settle.count() / 1000;
    std::size_t dropped = 0;
    while (dropped + 1 < static_cast<std::size_t>(raw.size()) && raw[dropped] == 0 && raw[dropped + 1] == 0)
        dropped += 2;
    dropped = dropped + 1 >= static_cast<std::size_t>(raw.size()) ? settleBytes
                                                                   : std::max(settleBytes, dropped / FrameBytes * FrameBytes);
    Heard heard;
    if (static_cast<std::size_t>(raw.size()) <= dropped)
        return heard;
    const std::size_t count = (static_cast<std::size_t>(raw.size()) - dropped) / 2;
    std::size_t clipped = 0;
    double power = 0.0;
    std::int32_t peak = 0;
    for (std::size_t k = 0; k < count; ++k) {
        std::int16_t sample = 0;
        std::memcpy(&sample, raw.constData() + dropped + 2 * k, 2);
        const std::int32_t value = sample;
        peak = std::max(peak, std::abs(value));
        if (std::abs(value) >= FullScale)
            ++clipped;
        const double x = value / 32768.0;
        power += x * x;
    }
    heard.samples = count;
    heard.clippedShare = static_cast<double>(clipped) / static_cast<double>(count);
    const double rms = std::sqrt(power / static_cast<double>(count));
    heard.rmsDbfs = rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
    heard.peakDbfs = peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -200.0;
    return heard;
}

class TableSoundMix : public RealWindowFixture {
protected:
    static void SetUpTestSuite()
    {
        server_ = new PulseTestServer;
        ASSERT_TRUE(server_->Start());
        // Every graph's sound goes to this server alone: nothing else plays
        // on its sink.
        qputenv("PULSE_SERVER", server_->Address().toUtf8());
        ASSERT_TRUE(Pactl(server_->Address(), {QStringLiteral("set-sink-volume"), QStringLiteral("test_null"),
                                               QStringLiteral("100%")}));
    }

    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        // The choice the test makes is remembered; not in the user's settings.
        qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
        RealWindowFixture::SetUp();
    }

    void OpenTable(int side, const ClipRecipe &recipe = MusicLevelMkvRecipe(FilmSeconds))
    {
        const QString film = ClipPath(recipe);
        ASSERT_FALSE(film.isEmpty());
        QAction *sizes[] = {form->N2x21, form->N3x31, form->N4x41, form->N5x51, form->N6x61};
        sizes[side - 2]->trigger();
        OpenFromList(film);
        ASSERT_TRUE(player.OPENED) << FirstMessage();
        ASSERT_EQ(side * side, player.ITEMS);
        form->Timer1->start();
    }

    Heard Listen(const char *what, std::chrono::milliseconds span = 4s)
    {
        // What the server held from before the change has played out.
        ProcessEventsFor(600ms);
        const Heard heard = ListenToSink(server_->Address(), span);
        std::cout << player.COLS << "x" << player.ROWS << " " << what << ": " << heard.clippedShare * 100.0
                  << " % clipped, " << heard.rmsDbfs << " dBFS RMS, peak " << heard.peakDbfs << " dBFS, over "
                  << heard.samples << " samples\n";
        return heard;
    }

    // The table's mix, heard within one stretch of its cells. At a loop a
    // slow table's cells wait silent at their stops until the last has come
    // (seconds, on two loaded cores, as at the opening), so a window across
    // a loop or the opening measures that wait and not the mix.
    Heard ListenWithinAStretch(const char *what, std::chrono::milliseconds span = 4s)
    {
        constexpr auto Drain = 600ms, Settle = 400ms, Margin = 500ms;
        const auto room = Drain + Settle + span + Margin;
        EXPECT_TRUE(WaitUntilPlayingWithRoomAhead(room))
            << "the table never played with " << room.count() << " ms of its stretch ahead";
        return Listen(what, span);
    }

    // Cell 0 moves and its stretch has `room` ahead; every cell runs on one
    // time line, so the others stand as far into theirs.
    static bool WaitUntilPlayingWithRoomAhead(std::chrono::milliseconds room)
    {
        const PlayerState &s = player;
        const double stretch = s.POSITION[1] - s.POSITION[0];
        const double needed = std::chrono::duration<double>(room).count();
        // A cell between two of its pipelines may have no position: it reads
        // as standing.
        const auto position = [&s] {
            LONGLONG units = -1;
            return SUCCEEDED(s.g_pSeek[0]->GetCurrentPosition(&units)) ? UnitsToSeconds(units) : -1.0;
        };
        double before = position();
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (std::chrono::steady_clock::now() < deadline) {
            ProcessEventsFor(100ms);
            const double now = position();
            const bool moving = before >= 0.0 && now > before;
            before = now;
            if (moving && s.POSITION[0] + stretch - now >= needed)
                return true;
        }
        return false;
    }

    static PulseTestServer *server_;
    QTemporaryDir configHome_;
};

PulseTestServer *TableSoundMix::server_ = nullptr;

class TableSoundMixAtSize : public TableSoundMix, public ::testing::WithParamInterface<int> {};

// 0.01 %: at most one sample in ten thousand at full scale.
constexpr double MostClipped = 0.0001;

TEST_P(TableSoundMixAtSize, NoChoiceClipsAndEveryCellIsAsLoudAsOneCell)
{
    OpenTable(GetParam());
    ASSERT_FALSE(HasFatalFailure());

    form->Chosencell1->trigger();
    const Heard one = ListenWithinAStretch("one cell");
    ASSERT_GT(one.samples, 0u) << "the monitor gave nothing";
    EXPECT_LE(one.clippedShare, MostClipped);
    // One cell is the film at its own level.
    EXPECT_NEAR(one.rmsDbfs, -11.0, 1.5);

    form->Everycell1->trigger();
    const Heard every = ListenWithinAStretch("every cell");
    EXPECT_LE(every.clippedShare, MostClipped);
    EXPECT_NEAR(every.rmsDbfs, one.rmsDbfs, 3.0);

    form->Nocell1->trigger();
    const Heard none = ListenWithinAStretch("no cell");
    EXPECT_LE(none.clippedShare, MostClipped);
    EXPECT_LT(none.rmsDbfs, -60.0);
    // Silent, not stopped: the table plays on.
    EXPECT_TRUE(player.OPENED);
    EXPECT_FALSE(player.PAUSED);

    // The fault the shares prevent, and that this listener hears: every
    // cell at full level.
    for (int i = 0; i < player.ITEMS; ++i)
        SetGraphVolume(player.pGraph[i], FullVolume);
    const Heard full = ListenWithinAStretch("every cell at full level");
    EXPECT_GT(full.clippedShare, 100 * MostClipped);
}

INSTANTIATE_TEST_SUITE_P(Sides, TableSoundMixAtSize, ::testing::Values(3, 6),
                         [](const ::testing::TestParamInfo<int> &side) {
                             return std::to_string(side.param) + "x" + std::to_string(side.param);
                         });

// At each loop a cell's graph may take over the pipeline of the cell
// before it (that one stands where it begins): the level stays with the
// cell, not with the pipeline. Only the last cell's stretch of this film
// has sound, so a level gone along with its pipeline is heard as sound
// where there should be none, or as silence.
TEST_F(TableSoundMix, TheHeardCellStaysHeardAcrossTheLoops)
{
    OpenTable(2, MusicLevelMkvRecipe(8.0, 6.0)); // 2 s a cell, sound from 6 s on
    ASSERT_FALSE(HasFatalFailure());
    form->Chosencell1->trigger();
    form->SoundFollowsCell(3);
    const Heard last = Listen("the last of 2x2, over three loops", 6s);
    EXPECT_LE(last.clippedShare, MostClipped);
    EXPECT_GT(last.rmsDbfs, -14.0);

    form->SoundFollowsCell(0);
    EXPECT_LT(Listen("the first of 2x2, silent, over three loops", 6s).rmsDbfs, -60.0);
}

} // namespace
