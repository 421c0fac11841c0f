// The single view on the "Video" page: one large video with its own graph,
// transport, seek bar, position text, loop and letterbox.
#include "app/TForm1.h"
#include "app/widgets/TProgressBar.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "engine/TimeText.h"
#include "engine/Truncate.h"
#include "engine/VideoSlots.h"
#include "single/Letterbox.h"
#include "table/CellTexts.h"
#include "table/ProgressFigures.h"

#include <QPushButton>
#include <QAction>
#include <QLayout>

void TForm1::ConnectSingleViewEvents()
{
    // Buttons and menu items share their handlers, so the checks of OPENED1 and PAUSED1 sit in the
    // handlers and hold for both.
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::Playone1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::Pauseone1Click);
    connect(ProgressBar2, &TProgressBar::mouseDown, this, &TForm1::ProgressBar2MouseDown);
    connect(ProgressBar2, &TProgressBar::mouseMove, this, &TForm1::ProgressBar2MouseMove);
    connect(Playone1, &QAction::triggered, this, &TForm1::Playone1Click);
    connect(Pauseone1, &QAction::triggered, this, &TForm1::Pauseone1Click);
    connect(Openone1, &QAction::triggered, this, &TForm1::Openone1Click);
    connect(Closeone1, &QAction::triggered, this, &TForm1::Closeone1Click);
    connect(Rewindone1, &QAction::triggered, this, &TForm1::Rewindone1Click);
}

void TForm1::Openone1Click()
{
    PlayerState &s = player;
    // Releases the graph of an earlier opening before the slot is built again; with nothing open
    // it does nothing.
    Closeone1Click();
    const SlotPlacement place{Panel3, 0, 0, Panel3->width(), Panel3->height(), s.Speed1, s.CurrentSec};
    // A nonzero result returns before OPENED1 is set, so play, pause, rewind and seeking keep
    // ignoring the view.
    if (BuildVideoSlot(SingleViewSlot(), s.PlayFile, place, ReleaseOrder::SeekingBeforeControl) != 0)
        return;
    // A newly built graph counts as running: Pause works at once, while Play does nothing until a
    // pause.
    s.OPENED1 = true;
    s.PAUSED1 = false;
}

void TForm1::Closeone1Click()
{
    PlayerState &s = player;
    if (!s.OPENED1)
        return;
    ReleaseVideoSlot(SingleViewSlot(), ReleaseOrder::SeekingBeforeControl);
    s.OPENED1 = false;
    // Clears the position text the tick wrote, which would otherwise stay in the status bar after
    // the film is closed.
    StatusBar1->setPanelText(2, QString());
}

void TForm1::Playone1Click()
{
    PlayerState &s = player;
    if (!s.OPENED1 || !s.PAUSED1)
        return;
    s.pControl1->Run();
    s.PAUSED1 = false;
}

void TForm1::Pauseone1Click()
{
    PlayerState &s = player;
    if (!s.OPENED1 || s.PAUSED1)
        return;
    s.pControl1->Pause();
    s.PAUSED1 = true;
}

void TForm1::Rewindone1Click()
{
    PlayerState &s = player;
    if (!s.OPENED1)
        return;
    LONGLONG start = 0;
    // Only the current position is set; the stop position and PAUSED1 are left alone, so a paused
    // film stays paused at its start.
    s.g_pSeek1->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

void TForm1::ProgressBar2MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int)
{
    PlayerState &s = player;
    if (!s.OPENED1)
        return;
    const int W = ProgressBar2->width();
    LONGLONG t = SecondsToUnits(FilmTimeAt(X, W, s.DurationSec));
    s.g_pSeek1->SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    // Moves the bar at once instead of leaving it at the old place until the next tick reads the
    // position.
    ProgressBar2->setPosition(BarPositionForClick(ProgressBar2->maximum(), X, W));
}

void TForm1::ProgressBar2MouseMove(int X)
{
    const PlayerState &s = player;
    ProgressBar2->showUnderPointer(
        s.OPENED1 ? FilmTimeUnderPointer(FilmTimeAt(X, ProgressBar2->width(), s.DurationSec)) : QString());
}

void TForm1::SeekSingleViewBy(double seconds)
{
    PlayerState &s = player;
    if (!s.OPENED1)
        return;
    LONGLONG now = 0;
    // The step counts from the graph's own position, not from the bar, which may be as old as the
    // last tick.
    if (FAILED(s.g_pSeek1->GetCurrentPosition(&now)))
        return; // nowhere known to step from
    const double target = KeyboardSeekTarget(UnitsToSeconds(now), seconds, s.DurationSec);
    LONGLONG t = SecondsToUnits(target);
    s.g_pSeek1->SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    ProgressBar2->setPosition(TruncToInt(FilmThousandths(target, s.DurationSec)));
}

// Call it only while the single view has its graph: unlike the handlers above, it uses g_pSeek1
// without looking at OPENED1.
void TForm1::SingleViewTick()
{
    PlayerState &s = player;
    LONGLONG p = 0;
    if (FAILED(s.g_pSeek1->GetCurrentPosition(&p)))
        p = 0; // a failed query reads as the start
    double pos = UnitsToSeconds(p);
    // This makes the film loop. The position is not queried again after the rewind, so pos is set
    // to 0 by hand for the text and the bar below to show the start in this same tick.
    if (pos >= s.DurationSec) {
        Rewindone1Click();
        pos = 0;
    }
    StatusBar1->setPanelText(2, QStringLiteral("Position: ") + GetTimeForMovie(TruncToInt(pos)));
    ProgressBar2->setPosition(TruncToInt(FilmThousandths(pos, s.DurationSec)));
}

void TForm1::LetterboxSingleView()
{
    PlayerState &s = player;
    if (!s.OPENED1)
        return;
    const int W = Panel6->width();
    const int H = Panel6->height();
    // For example, a 1600 x 900 video in an 800 x 600 page fills the width and is 450 high, which
    // leaves margins of 75 above and below and puts Panel3 at 0, 75.
    const LetterboxMargins m = ComputeLetterbox(W, H, s.VIDEO_WIDTH, s.VIDEO_HEIGHT);
    Panel6->layout()->setContentsMargins(m.horizontal, m.vertical, m.horizontal, m.vertical);
    // Realign at once, not at the layout's next pass: the window below must
    // get the new size.
    Panel3->setGeometry(m.horizontal, m.vertical, W - 2 * m.horizontal, H - 2 * m.vertical);
    // The offset is 0, 0 because Panel3 already stands inside the margins; adding them here would
    // shift the picture twice.
    if (s.pVidWin1)
        s.pVidWin1->SetWindowPosition(0, 0, Panel3->width(), Panel3->height());
}
