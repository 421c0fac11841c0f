// The table as a user sees it, with the real filter graph: a clip whose every
// frame shows its own number as bars is opened as a 3 x 3 table; the picture
// in each cell is read back from the grabbed panel. Each cell must show its
// own start offset, the table must loop back to the offsets, and a middle
// click must open the clicked cell's moment in the single view.
#include "app/MessageBox.h"
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "table/MiddleButton.h"
#include "tests/support/MediaClips.h"
#include "tests/support/PollUntil.h"

#include <QImage>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int Fps = 10;
constexpr int Seconds = 36; // 3 x 3 cells: a segment of 4 s, offsets 0, 4, ... 32 s
constexpr int Bits = 10;    // frame numbers up to 1023
constexpr int Cells = 9;

// Bar b (of Bits across the picture) is white when bit b of the frame
// number is set.
ClipRecipe TimeCodeRecipe()
{
    ClipRecipe r = H264AacMp4Recipe();
    r.fileName = QStringLiteral("timecode.mp4");
    r.fps = Fps;
    r.seconds = Seconds;
    r.keyframeInterval = Fps;
    r.videoFilters = {QStringLiteral("geq=lum='if(mod(floor(N/pow(2,floor(X*%1/W))),2),235,16)':cb=128:cr=128")
                          .arg(Bits)};
    return r;
}

// The frame number shown in rect of a grabbed picture: the middle of each
// bar, along the rectangle's middle line.
int ReadFrameNumber(const QImage &image, const QRect &rect)
{
    int n = 0;
    const int y = rect.top() + rect.height() / 2;
    for (int b = 0; b < Bits; ++b) {
        const int x = rect.left() + (2 * b + 1) * rect.width() / (2 * Bits);
        if (qGray(image.pixel(x, y)) > 128)
            n |= 1 << b;
    }
    return n;
}

QRect CellRect(int i)
{
    return QRect(player._Left[i], player._Top[i], player._Width[i], player._Height[i]);
}

class TableTimeCode : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        clips = new MediaClips;
        clip = new QString(clips->make(TimeCodeRecipe()));
    }

    static void TearDownTestSuite()
    {
        delete clip;
        delete clips;
    }

    void SetUp() override
    {
        ASSERT_FALSE(clip->isEmpty()) << clips->lastError().toStdString();
        player = PlayerState{};
        SetMessageSink([this](const QString &text) { messages.push_back(text.toStdString()); });
        form = std::make_unique<TForm1>();
        form->Timer1->stop(); // ticks come from the test
        form->show();
        ASSERT_TRUE(PollUntil([&] { return form->isVisible(); }, 5s));
    }

    void TearDown() override
    {
        form->Stop1Click();
        form.reset();
        SetMessageSink({});
        SetPointerSource({});
    }

    void OpenClipAsTable()
    {
        form->ListBox1->addItem(*clip);
        form->ListBox1->setCurrentRow(0);
        form->ListBox1DblClick();
        ASSERT_TRUE(player.OPENED) << (messages.empty() ? "" : messages.front());
        ASSERT_EQ(player.DurationSec, Seconds);
    }

    // Frame numbers shown by the nine cells now.
    std::vector<int> ShownFrames() const
    {
        const QImage image = form->Panel1->grab().toImage();
        std::vector<int> frames;
        for (int i = 0; i < Cells; ++i)
            frames.push_back(ReadFrameNumber(image, CellRect(i)));
        return frames;
    }

    static int OffsetFrame(int cell) { return cell * Seconds / Cells * Fps; }

    static MediaClips *clips;
    static QString *clip;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> messages;
};

MediaClips *TableTimeCode::clips = nullptr;
QString *TableTimeCode::clip = nullptr;

TEST_F(TableTimeCode, EveryCellShowsItsOwnStartOffset)
{
    OpenClipAsTable();
    form->Pause1Click();
    form->Rewind1Click();

    std::vector<int> shown;
    const bool settled = PollUntil(
        [&] {
            shown = ShownFrames();
            for (int i = 0; i < Cells; ++i)
                if (std::abs(shown[i] - OffsetFrame(i)) > 1)
                    return false;
            return true;
        },
        30s);
    for (int i = 0; i < Cells; ++i)
        EXPECT_NEAR(shown[i], OffsetFrame(i), 1) << "cell " << i;
    EXPECT_TRUE(settled);
}

TEST_F(TableTimeCode, TheTableLoopsBackToTheOffsetsInStep)
{
    OpenClipAsTable();
    form->Timer1->start();

    // The last cell runs past its 4 s segment and the monitor rewinds all.
    const auto lastCellElapsed = [] {
        LONGLONG p = 0;
        player.g_pSeek[Cells - 1]->GetCurrentPosition(&p);
        return UnitsToSeconds(p) - player.POSITION[Cells - 1];
    };
    ASSERT_TRUE(PollUntil([&] { return lastCellElapsed() > 3.0; }, 30s));
    ASSERT_TRUE(PollUntil([&] { return lastCellElapsed() < 2.0; }, 15s)) << "the table did not loop";
    form->Timer1->stop();
    form->Pause1Click();

    // Paused just after the loop: every cell stands the same short way past
    // its own offset, within a few frames of the others. The rewinding seeks
    // may still be under way, and the frames from just before the loop stand
    // in step too, so wait for pictures near the offsets.
    const int nearOffset = 2 * Fps + 3;
    std::vector<int> past;
    PollUntil(
        [&] {
            const std::vector<int> shown = ShownFrames();
            past.clear();
            for (int i = 0; i < Cells; ++i)
                past.push_back(shown[i] - OffsetFrame(i));
            const auto [lo, hi] = std::minmax_element(past.begin(), past.end());
            return *lo >= 0 && *hi <= nearOffset && *hi - *lo <= 3;
        },
        15s);
    const auto [lo, hi] = std::minmax_element(past.begin(), past.end());
    EXPECT_GE(*lo, 0);
    EXPECT_LE(*hi, nearOffset) << "cells should be near their offsets right after the loop";
    EXPECT_LE(*hi - *lo, 3) << "cells drifted apart";
}

TEST_F(TableTimeCode, AMiddleClickOpensTheCellsMomentFullSize)
{
    OpenClipAsTable();
    form->Pause1Click();
    form->Rewind1Click();
    ASSERT_TRUE(PollUntil([&] { return std::abs(ShownFrames()[4] - OffsetFrame(4)) <= 1; }, 30s));

    const int picked = 4;
    bool pressed = true;
    SetPointerSource({[&] { return std::exchange(pressed, false); },
                      [&] { return form->Panel1->mapToGlobal(CellRect(picked).center()); }});
    form->PageControl1->setActivePageIndex(1);
    form->Timer1Timer();

    ASSERT_EQ(form->PageControl1->activePageIndex(), 2);
    ASSERT_TRUE(player.OPENED1) << (messages.empty() ? "" : messages.front());
    EXPECT_NEAR(player.CurrentSec, picked * Seconds / Cells, 0.15);

    form->Pauseone1Click();
    LONGLONG p = 0;
    player.g_pSeek1->GetCurrentPosition(&p);
    const int expected = TruncToInt(UnitsToSeconds(p) * Fps);
    int shown = -1;
    PollUntil(
        [&] {
            const QImage image = form->Panel3->grab().toImage();
            shown = ReadFrameNumber(image, image.rect());
            return std::abs(shown - expected) <= 1;
        },
        30s);
    EXPECT_NEAR(shown, expected, 1);
    EXPECT_NEAR(shown, picked * Seconds / Cells * Fps, Fps) << "the single view should start at the cell's moment";
}

} // namespace
