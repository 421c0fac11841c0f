// Volume and speed sliders of both pages, their presets, and the volume's
// follow-up on every tick.
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"

#include <QAction>
#include <QGroupBox>
#include <QSlider>

namespace {

using Strings = std::vector<std::string>;
using Words = std::vector<std::uint32_t>;

// Packs one 16-bit level into both halves of the volume word, left in the low half and right in
// the high half. The level must not exceed 65535, or its upper bits would spill into the right
// channel.
std::uint32_t BothChannels(std::uint32_t level)
{
    return level | (level << 16);
}

class Sound : public FormFixture {
protected:
    std::string Title(QGroupBox *box) const { return box->title().toStdString(); }
    // The volume is shared by both pages, so both sliders and both captions must agree after any
    // change.
    void ExpectVolumeShown(int p)
    {
        EXPECT_EQ(form->TrackBar1->value(), p);
        EXPECT_EQ(form->TrackBar3->value(), p);
        EXPECT_EQ(Title(form->GroupBox1), "Volume: " + std::to_string(p));
        EXPECT_EQ(Title(form->GroupBox3), "Volume: " + std::to_string(p));
    }
};

// The two positions must differ, because a slider reports only real changes and would write
// nothing otherwise.
struct VolumeCase {
    int from, to;
    std::uint32_t word;
};

class VolumeSlider : public Sound, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeSlider, WritesTheLevelOnBothChannelsAndMirrorsTheOtherSlider)
{
    const VolumeCase &c = GetParam();
    form->TrackBar1->setValue(c.from);
    // Drops the writes caused by moving to the starting position.
    volume->writes.clear();
    form->TrackBar1->setValue(c.to);
    // Once by the moved slider, once more by the mirrored one.
    EXPECT_EQ(volume->writes, (Words{c.word, c.word}));
    ExpectVolumeShown(c.to);
}

// The level is percent * 65535 / 100, cut: 1 gives 655 (0x028F), 50 gives 32767 (0x7FFF) and 99
// gives 64879 (0xFD6F).
INSTANTIATE_TEST_SUITE_P(Words, VolumeSlider,
                         ::testing::Values(VolumeCase{50, 0, 0x00000000u}, VolumeCase{0, 1, 0x028F028Fu},
                                           VolumeCase{0, 50, 0x7FFF7FFFu}, VolumeCase{0, 99, 0xFD6FFD6Fu},
                                           VolumeCase{0, 100, 0xFFFFFFFFu}));

TEST_F(Sound, MovingTheVideoPagesSliderMovesTheTablePagesToo)
{
    form->TrackBar3->setValue(30);
    ExpectVolumeShown(30);
    // 30 percent is 19660.5, cut to 19660.
    EXPECT_EQ(volume->word, BothChannels(19660));
}

TEST_F(Sound, EveryVolumeTheProgramWritesReadsBackWithoutAFurtherWrite)
{
    // Counting down from 100 makes the first step a real move, as the slider starts at 0.
    for (int p = 100; p >= 0; --p) {
        form->TrackBar1->setValue(p);
        volume->writes.clear();
        form->Timer1Timer();
        // Writing cuts, so reading has to round: 30 percent is written as 19660, which reads as
        // 29.999 and must become 30 again. A cut there would give 29, and the volume would creep
        // down tick by tick.
        EXPECT_TRUE(volume->writes.empty()) << "percent " << p;
        EXPECT_EQ(form->TrackBar1->value(), p);
    }
}

TEST_F(Sound, VolumePresetsSetTheTablePagesSlider)
{
    form->Maximum1->trigger();
    ExpectVolumeShown(100);
    form->Middle1->trigger();
    ExpectVolumeShown(50);
    EXPECT_EQ(volume->word, 0x7FFF7FFFu);
    form->Mute1->trigger();
    ExpectVolumeShown(0);
    EXPECT_EQ(volume->word, 0u);
}

TEST_F(Sound, APresetOnTheValueAlreadySetWritesNothing)
{
    form->Middle1->trigger();
    volume->writes.clear();
    form->PageControl1->setActivePageIndex(2); // the menu serves both pages
    // The slider already stands at 50, so it reports no change and nothing is written.
    form->Middle1->trigger();
    EXPECT_TRUE(volume->writes.empty());
    ExpectVolumeShown(50);
}

TEST_F(Sound, AnOutsideChangeIsFollowedOnceAndBalanceIsLost)
{
    // The two channels differ, as another program's mixer could leave them.
    volume->word = 30000u | (50000u << 16);
    form->Timer1Timer();
    ExpectVolumeShown(46);
    // Only the left channel is read: 30000 is 45.8 percent, rounded to 46, and 46 percent is
    // written back as 30146 on both channels. The second write comes from the mirrored slider.
    EXPECT_EQ(volume->writes, (Words{BothChannels(30146), BothChannels(30146)}));
    EXPECT_EQ(volume->word, BothChannels(30146));

    volume->writes.clear();
    for (int tick = 0; tick < 3; ++tick)
        form->Timer1Timer();
    // 30146 reads back as 46, so the sliders rest and the adjustment does not repeat.
    EXPECT_TRUE(volume->writes.empty());
}

TEST_F(Sound, ALeftChannelBelowHalfAPercentMovesNothing)
{
    // 327 of 65535 is 0.499 percent, which rounds to the 0 the sliders already show. The full
    // right channel plays no part.
    volume->word = 327u | (65535u << 16);
    form->Timer1Timer();
    EXPECT_TRUE(volume->writes.empty());
    EXPECT_EQ(form->TrackBar1->value(), 0);
    // The caption changes only when a slider moves, so the initial text is still there.
    EXPECT_EQ(Title(form->GroupBox1), "Sound:");
    EXPECT_EQ(Title(form->GroupBox3), "Sound:");
}

TEST_F(Sound, AFailedReadSkipsTheTickQuietly)
{
    volume->word = BothChannels(65535);
    volume->failReads = true;
    form->Timer1Timer();
    EXPECT_TRUE(volume->writes.empty());
    // A failed read must not be taken for volume 0 or for the new level; the next good tick
    // catches up.
    EXPECT_EQ(form->TrackBar1->value(), 0);
    EXPECT_TRUE(messages.empty());

    volume->failReads = false;
    form->Timer1Timer();
    ExpectVolumeShown(100);
}

TEST_F(Sound, ADeviceThatRefusesAVolumeBringsTheSlidersBack)
{
    form->TrackBar1->setValue(20);
    volume->refuseWrites = true;
    form->TrackBar3->setValue(80);
    // The sliders show the requested value at first even though the device refused it.
    ExpectVolumeShown(80);
    form->Timer1Timer();
    // The tick reads the level still in force, 20 percent, and moves both sliders back to it.
    ExpectVolumeShown(20);
}

// The rate is kept as text because it is compared with the logged call, which shows the full
// double.
struct SpeedCase {
    int position;
    const char *rate; // as the graph receives it
    const char *caption;
};

class SpeedSlider : public Sound, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedSlider, SetsTheRateAndTheCaptionOfItsPage)
{
    const SpeedCase &c = GetParam();
    OpenTable();
    player.CurrentSec = 1.0;
    form->Openone1Click();
    ASSERT_TRUE(player.OPENED1);
    const int other = c.position == 0 ? 3 : 0; // start elsewhere, so the slider really moves
    form->TrackBar2->setValue(other);
    form->TrackBar4->setValue(other);

    auto mark = Mark();
    form->TrackBar2->setValue(c.position);
    EXPECT_EQ(Title(form->GroupBox2), c.caption);
    // Below 0 a step is worth 0.1, above it 0.5, so -5 gives 0.5 and 3 gives 2.5. The comparison
    // is exact, which requires the same arithmetic as in the handler.
    EXPECT_EQ(player.Speed, 1.0 + (c.position < 0 ? 0.1 : 0.5) * c.position);
    Strings tableRates;
    for (int i = 0; i < 9; ++i)
        tableRates.push_back("g" + std::to_string(i) + ".SetRate(" + c.rate + ")");
    EXPECT_EQ(CallsSince(mark), tableRates);

    // A fresh mark separates the pages: the second slider may reach graph 9 only.
    mark = Mark();
    form->TrackBar4->setValue(c.position);
    EXPECT_EQ(Title(form->GroupBox4), c.caption);
    EXPECT_EQ(player.Speed1, player.Speed);
    EXPECT_EQ(CallsSince(mark), Strings{std::string("g9.SetRate(") + c.rate + ")"});
}

// The graph gets the unrounded rate while the caption shows it shortened: at -9 that is
// 0.09999999999999998 against "Speed: 0.1".
INSTANTIATE_TEST_SUITE_P(
    SixteenPositions, SpeedSlider,
    ::testing::Values(SpeedCase{-9, "0.09999999999999998", "Speed: 0.1"}, SpeedCase{-8, "0.19999999999999996", "Speed: 0.2"},
                      SpeedCase{-7, "0.29999999999999993", "Speed: 0.3"}, SpeedCase{-6, "0.3999999999999999", "Speed: 0.4"},
                      SpeedCase{-5, "0.5", "Speed: 0.5"}, SpeedCase{-4, "0.6", "Speed: 0.6"},
                      SpeedCase{-3, "0.7", "Speed: 0.7"}, SpeedCase{-2, "0.8", "Speed: 0.8"},
                      SpeedCase{-1, "0.9", "Speed: 0.9"}, SpeedCase{0, "1", "Speed: 1"},
                      SpeedCase{1, "1.5", "Speed: 1.5"}, SpeedCase{2, "2", "Speed: 2"},
                      SpeedCase{3, "2.5", "Speed: 2.5"}, SpeedCase{4, "3", "Speed: 3"},
                      SpeedCase{5, "3.5", "Speed: 3.5"}, SpeedCase{6, "4", "Speed: 4"}));

TEST_F(Sound, APausedTableGetsTheNewRateOnEveryCell)
{
    OpenTable();
    form->Pause1Click();
    const auto mark = Mark();
    form->Maximum2->trigger();
    Strings expected;
    for (int i = 0; i < 9; ++i)
        expected.push_back("g" + std::to_string(i) + ".SetRate(4)");
    // The rate is sent to paused cells as well, and no Run may slip in with it.
    EXPECT_EQ(CallsSince(mark), expected);
    EXPECT_TRUE(player.PAUSED);
}

TEST_F(Sound, WithNothingOpenTheRateWaitsForTheNextOpening)
{
    form->Minimum1->trigger();
    form->Maximum3->trigger();
    // With no graph to receive them, the rates are only stored, separately for table and single
    // view.
    EXPECT_TRUE(graphs.calls.empty());
    EXPECT_EQ(player.Speed, 0.09999999999999998);
    EXPECT_EQ(player.Speed1, 4.0);
    EXPECT_EQ(Title(form->GroupBox2), "Speed: 0.1");
    EXPECT_EQ(Title(form->GroupBox4), "Speed: 4");

    OpenTable();
    // One call per cell, made by the opening itself from the stored rate.
    EXPECT_EQ(graphs.callsContaining("SetRate").size(), 9u);
    EXPECT_EQ(graphs.callsContaining("g8.SetRate"), Strings{"g8.SetRate(0.09999999999999998)"});
    player.CurrentSec = 0.0;
    form->Openone1Click();
    EXPECT_EQ(graphs.callsContaining("g9.SetRate"), Strings{"g9.SetRate(4)"});
}

TEST_F(Sound, ClosingKeepsTheRatesAndTheSliders)
{
    OpenTable();
    form->TrackBar2->setValue(2);
    form->Stop1Click();
    // The rate belongs to the page and not to the graphs, so closing them leaves it for the next
    // table.
    EXPECT_EQ(player.Speed, 2.0);
    EXPECT_EQ(form->TrackBar2->value(), 2);
    EXPECT_EQ(Title(form->GroupBox2), "Speed: 2");
}

TEST_F(Sound, EachPagesSpeedSliderTouchesOnlyItsOwnGraphs)
{
    OpenTable();
    form->TrackBar4->setValue(-5); // no single view: no graph at all
    EXPECT_TRUE(graphs.callsContaining("SetRate(0.5)").empty());

    player.CurrentSec = 1.0;
    form->Openone1Click();
    auto mark = Mark();
    // The slider moves from -5 to -9, a real change; the preset serves the single view and must
    // leave the table's rate alone.
    form->Minimum2->trigger();
    EXPECT_EQ(CallsSince(mark), Strings{"g9.SetRate(0.09999999999999998)"});
    EXPECT_EQ(player.Speed, 1.0);

    mark = Mark();
    form->Maximum2->trigger();
    // rfind with position 0 tests for a prefix, so the loop fails on any call made to the single
    // view's graph.
    for (const std::string &call : CallsSince(mark))
        EXPECT_EQ(call.rfind("g9.", 0), std::string::npos) << call;
    EXPECT_EQ(player.Speed1, 0.09999999999999998);
}

TEST_F(Sound, NormalBringsBackTheDesignCaption)
{
    // Moves the slider away first, since the return to 0 is noticed only as a change.
    form->Maximum2->trigger();
    form->Normal1->trigger();
    EXPECT_EQ(player.Speed, 1.0);
    EXPECT_EQ(Title(form->GroupBox2), "Speed: 1");
    form->Normal2->trigger(); // already at 0: nothing happens
    EXPECT_EQ(Title(form->GroupBox4), "Speed: 1");
}

} // namespace
