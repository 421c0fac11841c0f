// The Table menu's "Sound from": which cells are heard, set through each
// cell graph's own level (IBasicAudio) before it runs and whenever the
// choice or the heard cell changes, never by pausing or seeking a cell; the
// cell under the pointer and the keyboard's focus pick the heard cell at
// once; the choice outlives the run.
#include "engine/PlayerState.h"
#include "filelist/LastFolder.h"
#include "sound/CellSound.h"
#include "tests/support/FormFixture.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

constexpr long EveryOfNine = -1104;

class SoundFrom_ : public FormFixture {
protected:
    // The pointer moves to p in Panel1's pixels, as the window delivers it.
    void PointerAt(QPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(form->Panel1->mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form->Panel1, &move);
    }

    QPoint CellCentre(int i) const
    {
        return QRect(player._Left[i], player._Top[i], player._Width[i], player._Height[i]).center();
    }

    std::vector<long> Levels() const
    {
        std::vector<long> out;
        for (int i = 0; i < player.ITEMS; ++i)
            out.push_back(CellGraph(i)->volume);
        return out;
    }

    static std::vector<long> OnlyHeard(int heard, int items = 9)
    {
        std::vector<long> out(static_cast<std::size_t>(items), SilentVolume);
        out[static_cast<std::size_t>(heard)] = FullVolume;
        return out;
    }

    Strings LevelCallsSince(std::size_t mark) const
    {
        Strings out;
        for (const std::string &call : CallsSince(mark))
            if (call.find("put_Volume") != std::string::npos)
                out.push_back(call);
        return out;
    }

    // What the program did to the cells since mark, apart from their levels.
    Strings OtherCallsSince(std::size_t mark) const
    {
        Strings out;
        for (const std::string &call : CallsSince(mark))
            if (call.find("IBasicAudio") == std::string::npos && call.find("put_Volume") == std::string::npos &&
                call.find("Release(audio)") == std::string::npos)
                out.push_back(call);
        return out;
    }
};

struct OpeningCase {
    const char *item; // the menu item chosen before the table opens
    int chosen;       // the cell picked before
    std::vector<long> levels;
};

class OpeningLevels : public SoundFrom_, public ::testing::WithParamInterface<OpeningCase> {};

// A silent cell is never heard, not even for the moment between its start
// and a later change: its level is set before it runs.
TEST_P(OpeningLevels, AreSetBeforeEachCellRuns)
{
    const OpeningCase &c = GetParam();
    form->findChild<QAction *>(QString::fromLatin1(c.item))->trigger();
    form->SoundFollowsCell(c.chosen);
    OpenTable();
    ASSERT_TRUE(player.OPENED);
    EXPECT_EQ(Levels(), c.levels);
    for (int i = 0; i < 9; ++i) {
        const Strings calls = graphs.callsStartingWith("g" + std::to_string(i) + ".");
        const auto run = std::find(calls.begin(), calls.end(), "g" + std::to_string(i) + ".Run");
        const auto level = std::find_if(calls.begin(), calls.end(),
                                        [](const std::string &call) { return call.find("put_Volume") != std::string::npos; });
        // A cell at full level needs no call: a new graph plays at full level.
        if (c.levels[static_cast<std::size_t>(i)] != FullVolume)
            EXPECT_LT(level, run) << "cell " << i;
        else
            EXPECT_EQ(level, calls.end()) << "cell " << i;
    }
    EXPECT_EQ(graphs.refsHeld(), 9 * 5);
}

INSTANTIATE_TEST_SUITE_P(Choices, OpeningLevels,
                         ::testing::Values(OpeningCase{"Everycell1", 0, std::vector<long>(9, EveryOfNine)},
                                           OpeningCase{"Chosencell1", 4, {-10000, -10000, -10000, -10000, 0, -10000,
                                                                          -10000, -10000, -10000}},
                                           OpeningCase{"Nocell1", 4, std::vector<long>(9, SilentVolume)}),
                         [](const ::testing::TestParamInfo<OpeningCase> &c) { return std::string(c.param.item); });

TEST_F(SoundFrom_, EveryCellIsTheFirstRunsChoiceOfThreeThatExcludeEachOther)
{
    for (QAction *item : {form->Everycell1, form->Chosencell1, form->Nocell1}) {
        EXPECT_TRUE(item->isCheckable()) << item->objectName().toStdString();
        EXPECT_EQ(item->isChecked(), item == form->Everycell1) << item->objectName().toStdString();
        ASSERT_NE(item->actionGroup(), nullptr);
        EXPECT_EQ(item->actionGroup(), form->Everycell1->actionGroup());
    }
    EXPECT_TRUE(form->Everycell1->actionGroup()->isExclusive());
    EXPECT_EQ(player.SoundSource, SoundFrom::EveryCell);
}

// The cells play on in step: a choice only changes their levels.
TEST_F(SoundFrom_, AChoiceOnAnOpenTableChangesOnlyTheLevels)
{
    OpenTable();
    form->Pause1Click();
    const struct {
        QAction *item;
        std::vector<long> levels;
    } steps[] = {{form->Chosencell1, OnlyHeard(0)},
                 {form->Nocell1, std::vector<long>(9, SilentVolume)},
                 {form->Everycell1, std::vector<long>(9, EveryOfNine)},
                 {form->Chosencell1, OnlyHeard(0)}};
    for (const auto &step : steps) {
        const std::size_t mark = Mark();
        step.item->trigger();
        EXPECT_TRUE(step.item->isChecked()) << step.item->objectName().toStdString();
        EXPECT_EQ(Levels(), step.levels) << step.item->objectName().toStdString();
        EXPECT_EQ(OtherCallsSince(mark), Strings{}) << step.item->objectName().toStdString();
    }
    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(graphs.refsHeld(), 9 * 5);
}

TEST_F(SoundFrom_, ThePointerCarriesTheSoundFromCellToCellAtOnce)
{
    form->Chosencell1->trigger();
    OpenTable();
    ASSERT_EQ(Levels(), OnlyHeard(0));

    // Straight from the move event: no tick in between.
    std::size_t mark = Mark();
    PointerAt(CellCentre(5));
    EXPECT_EQ(Levels(), OnlyHeard(5));
    // Two cells change, no more: cell 0 falls silent, cell 5 is heard.
    EXPECT_EQ(LevelCallsSince(mark), (Strings{"g0.put_Volume(-10000)", "g5.put_Volume(0)"}));
    EXPECT_EQ(OtherCallsSince(mark), Strings{});

    // Within the cell, between the cells and off the table nothing changes.
    mark = Mark();
    PointerAt(CellCentre(5) + QPoint(3, 3));
    PointerAt(QPoint(player._Left[5] - 1, player._Top[5]));            // the gap left of cell 5
    PointerAt(QPoint(form->Panel1->width() + 20, form->Panel1->height() / 2)); // beyond the panel
    EXPECT_EQ(CallsSince(mark), Strings{});
    EXPECT_EQ(Levels(), OnlyHeard(5));

    // The left and top edges belong to a cell.
    PointerAt(QPoint(player._Left[7], player._Top[7]));
    EXPECT_EQ(Levels(), OnlyHeard(7));
}

// The keyboard's focus frame moves the sound through the same hook.
TEST_F(SoundFrom_, TheFocusHookPicksTheHeardCell)
{
    form->Chosencell1->trigger();
    OpenTable();
    form->SoundFollowsCell(8);
    EXPECT_EQ(Levels(), OnlyHeard(8));
    const std::size_t mark = Mark();
    for (int outside : {-1, 9, 36})
        form->SoundFollowsCell(outside);
    form->SoundFollowsCell(8);
    EXPECT_EQ(CallsSince(mark), Strings{});
    EXPECT_EQ(Levels(), OnlyHeard(8));
}

// While every cell sounds the pointer changes nothing, but the cell it was
// last over is the one heard when the choice turns to one cell.
TEST_F(SoundFrom_, ThePointedCellWaitsForTheChoice)
{
    OpenTable();
    const std::size_t mark = Mark();
    PointerAt(CellCentre(3));
    EXPECT_EQ(CallsSince(mark), Strings{});
    EXPECT_EQ(Levels(), std::vector<long>(9, EveryOfNine));
    form->Chosencell1->trigger();
    EXPECT_EQ(Levels(), OnlyHeard(3));
}

// A cell picked in a bigger table lies outside a smaller one: its first
// cell is heard, rather than none.
TEST_F(SoundFrom_, ASmallerTableHearsItsFirstCellForACellItLacks)
{
    form->Chosencell1->trigger();
    form->N6x61Click();
    OpenTable();
    form->SoundFollowsCell(30);
    ASSERT_EQ(CellGraph(30)->volume, FullVolume);
    form->N3x31Click(); // reopens the table at 3 x 3
    ASSERT_TRUE(player.OPENED);
    ASSERT_EQ(player.ITEMS, 9);
    EXPECT_EQ(Levels(), OnlyHeard(0));
    // And the pointer takes it on from there.
    PointerAt(CellCentre(2));
    EXPECT_EQ(Levels(), OnlyHeard(2));
}

TEST_F(SoundFrom_, TheSingleViewIsAlwaysHeard)
{
    form->Nocell1->trigger();
    OpenTable();
    player.CurrentSec = 20.0;
    form->Openone1Click();
    ASSERT_TRUE(player.OPENED1);
    EXPECT_EQ(SingleGraph()->volume, FullVolume);
    EXPECT_EQ(graphs.callsContaining("g9.put_Volume"), Strings{});
}

TEST_F(SoundFrom_, TheChoiceIsRememberedForTheNextRun)
{
    const struct {
        QAction *TForm1::*item;
        SoundFrom from;
        const char *kept;
    } cases[] = {{&TForm1::Nocell1, SoundFrom::NoCell, "no-cell"},
                 {&TForm1::Chosencell1, SoundFrom::ChosenCell, "chosen-cell"},
                 {&TForm1::Everycell1, SoundFrom::EveryCell, "every-cell"}};
    for (const auto &c : cases) {
        ((*form).*c.item)->trigger();
        EXPECT_EQ(QSettings(SettingsFilePath(), QSettings::IniFormat).value(QStringLiteral("Table/SoundFrom")).toString(),
                  QString::fromLatin1(c.kept));
        // The next run.
        form.reset();
        player = PlayerState{};
        form = std::make_unique<TForm1>();
        form->Timer1->stop();
        EXPECT_EQ(player.SoundSource, c.from) << c.kept;
        EXPECT_TRUE(((*form).*c.item)->isChecked()) << c.kept;
    }
}

TEST_F(SoundFrom_, AnUnreadableChoiceStartsWithEveryCell)
{
    QSettings(SettingsFilePath(), QSettings::IniFormat).setValue(QStringLiteral("Table/SoundFrom"), QStringLiteral("loud"));
    form.reset();
    player = PlayerState{};
    form = std::make_unique<TForm1>();
    form->Timer1->stop();
    EXPECT_EQ(player.SoundSource, SoundFrom::EveryCell);
    EXPECT_TRUE(form->Everycell1->isChecked());
}

} // namespace
