// A phone's clip, stored on its side, opened in the program's window with
// the real filter graph: the status bar gives the size the picture is shown
// at, the table's cells take its portrait shape, and every cell and the
// single view show the picture upright, read back from the screen.
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "table/MiddleButton.h"
#include "tests/support/MarkedPicture.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RealWindowFixture.h"

#include <QImage>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int Cells = 9;
// Cells are scaled pictures a few dozen pixels wide: a little more room
// than for a full-size picture.
constexpr double SquareTolerance = 0.08;

QRect cellRect(int i)
{
    return QRect(player._Left[i], player._Top[i], player._Width[i], player._Height[i]);
}

class UprightPicture : public RealWindowFixture {
protected:
    void SetUp() override
    {
        clip = clips.make(PhoneRotatedMp4Recipe());
        ASSERT_FALSE(clip.isEmpty()) << clips.lastError().toStdString();
        RealWindowFixture::SetUp();
    }

    MediaClips clips;
    QString clip;
};

TEST_F(UprightPicture, APhoneClipStandsUprightInTheTableAndTheSingleView)
{
    OpenFromList(clip);
    ASSERT_TRUE(player.OPENED) << FirstMessage();
    EXPECT_EQ(180, player.VIDEO_WIDTH);
    EXPECT_EQ(320, player.VIDEO_HEIGHT);
    EXPECT_EQ(QStringLiteral("Video: 180x320@25.000"), form->StatusBar1->panelText(4));
    for (int i = 0; i < Cells; ++i)
        EXPECT_LT(player._Width[i], player._Height[i]) << "cell " << i << " should be portrait";

    // Paused and rewound, every cell shows its offset's frame at its size.
    form->Pause1Click();
    form->Rewind1Click();
    int wrong = Cells;
    PollUntil(
        [&] {
            const QImage image = form->Panel1->grab().toImage();
            wrong = 0;
            for (int i = 0; i < Cells; ++i)
                wrong += !IsUprightSquare(WhiteSquareIn(image, cellRect(i)), cellRect(i), SquareTolerance);
            return wrong == 0;
        },
        30s);
    EXPECT_EQ(0, wrong) << "cells not showing the picture upright";

    // A middle click on a cell opens its moment in the single view, which is
    // letterboxed to the portrait shape.
    const int picked = 4;
    bool pressed = true;
    SetPointerSource({[&] { return std::exchange(pressed, false); },
                      [&] { return form->Panel1->mapToGlobal(cellRect(picked).center()); }});
    form->PageControl1->setActivePageIndex(1);
    form->Timer1Timer();
    ASSERT_TRUE(player.OPENED1) << (messages.empty() ? "" : messages.front());
    form->Pauseone1Click();
    EXPECT_LT(form->Panel3->width(), form->Panel3->height());
    QRect square;
    const bool upright = PollUntil(
        [&] {
            const QImage image = form->Panel3->grab().toImage();
            square = WhiteSquareIn(image, image.rect());
            return IsUprightSquare(square, image.rect(), SquareTolerance);
        },
        30s);
    EXPECT_TRUE(upright) << square.width() << "x" << square.height() << " at " << square.x() << "," << square.y()
                         << " in " << form->Panel3->width() << "x" << form->Panel3->height();
}

} // namespace
