// The sound of the cell under the pointer, in the real window on the X
// display: the pointer is moved by the X server, as a mouse moves it, and
// the sound server is asked which of the table's streams is heard. Each
// move over another cell makes that cell's stream the one heard, and the
// others stay silent; the time until the server has it is printed.
#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "tests/support/MediaClips.h"
#include "tests/support/PollUntil.h"
#include "tests/support/PulseTestServer.h"
#include "tests/support/RealWindowFixture.h"

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Each stream's index and whether it is heard (its volume above silence).
std::optional<std::map<int, bool>> HeardStreams(const QString &server)
{
    const std::optional<QString> out = Pactl(server, {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!out)
        return std::nullopt;
    static const QRegularExpression stream(
        QStringLiteral("Sink Input #(\\d+).*?Volume: [^:]+:\\s*(\\d+)\\s*/"),
        QRegularExpression::DotMatchesEverythingOption);
    std::map<int, bool> heard;
    for (auto it = stream.globalMatch(*out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        heard[m.captured(1).toInt()] = m.captured(2).toUInt() > 0;
    }
    return heard;
}

// The streams heard, once there are at least `streams`. A table may hold
// a spare stream besides its cells' (it waits to take a cell's place at
// the loop), silent like every cell but the chosen one.
std::optional<std::set<int>> LoudStreams(const QString &server, std::size_t streams)
{
    const std::optional<std::map<int, bool>> heard = HeardStreams(server);
    if (!heard || heard->size() < streams)
        return std::nullopt;
    std::set<int> loud;
    for (const auto &[index, isLoud] : *heard)
        if (isLoud)
            loud.insert(index);
    return loud;
}

// One stream fell silent and another was heard instead.
bool OneTookOver(const std::set<int> &before, const std::set<int> &after)
{
    std::vector<int> gone, come;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(come));
    return gone.size() == 1 && come.size() == 1;
}

class SoundFollowsPointer : public RealWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Start());
        qputenv("PULSE_SERVER", server_.Address().toUtf8());
        qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
        RealWindowFixture::SetUp();
    }

    QPoint CellOnScreen(int i) const
    {
        const QRect cell(player._Left[i], player._Top[i], player._Width[i], player._Height[i]);
        return form->Panel1->mapToGlobal(cell.center());
    }

    PulseTestServer server_;
    QTemporaryDir configHome_;
    MediaClips clips_;
};

TEST_F(SoundFollowsPointer, FromCellToCellAsThePointerMoves)
{
    const QString film = clips_.make(MusicLevelMkvRecipe(180.0));
    ASSERT_FALSE(film.isEmpty()) << clips_.lastError().toStdString();
    form->Chosencell1->trigger();
    form->activateWindow();
    OpenFromList(film);
    ASSERT_TRUE(player.OPENED) << FirstMessage();
    const std::size_t cells = static_cast<std::size_t>(player.ITEMS);
    QCursor::setPos(CellOnScreen(0));

    std::optional<std::set<int>> loud;
    ASSERT_TRUE(PollUntil([&] { return (loud = LoudStreams(server_.Address(), cells)) && loud->size() == 1; }))
        << (loud ? loud->size() : 0) << " streams heard among " << cells << ", not one";

    for (int cell : {4, 8, 2, 6, 0}) {
        const std::set<int> before = *loud;
        QElapsedTimer taken;
        taken.start();
        QCursor::setPos(CellOnScreen(cell));
        EXPECT_TRUE(PollUntil(
            [&] {
                loud = LoudStreams(server_.Address(), cells);
                return loud && OneTookOver(before, *loud);
            },
            10s))
            << "cell " << cell << " did not take the sound over";
        std::cout << "cell " << cell << " heard at the server " << taken.elapsed() << " ms after the pointer moved\n";
        EXPECT_EQ(loud ? loud->size() : 0, 1u) << "streams heard with the pointer on cell " << cell;
        EXPECT_EQ(player.SoundCell, cell);
        if (!loud)
            loud = before;
    }
    // The table played on throughout.
    EXPECT_TRUE(player.OPENED);
    EXPECT_FALSE(player.PAUSED);
}

} // namespace
