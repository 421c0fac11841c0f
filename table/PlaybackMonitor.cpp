// The 200 ms playback monitor: table progress and loop, the middle-button
// jump into the single view, then the single view's and the volume's
// sections; and the table's seek by a click on its progress bar.
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "app/widgets/TProgressBar.h"
#include "app/widgets/TStatusBar.h"
#include "engine/NumberText.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "table/CellLayout.h"
#include "table/CellTexts.h"
#include "table/MiddleButton.h"
#include "table/ProgressFigures.h"

#include <QPushButton>
#include <QAction>
#include <QTimer>

namespace {

constexpr int TablePage = 1;
constexpr int VideoPage = 2;

// The position of cell i in seconds. A failed query reads as the cell's
// start offset: the cell has played nothing of its segment as far as anyone
// can tell (position 0 would show a negative progress for every cell but 0).
double cellPosition(int i)
{
    const PlayerState &s = player;
    LONGLONG p = 0;
    if (FAILED(s.g_pSeek[i]->GetCurrentPosition(&p)))
        return s.POSITION[i];
    return UnitsToSeconds(p);
}

// Whether the last cell, short of being past its segment by no more than one
// 100 ns unit, stands at the very end of the film. A film of a whole number
// of seconds ends exactly where the last cell's segment ends, so that cell
// never gets past its segment and would hold the table still for good.
bool lastCellAtFilmEnd(int last, double elapsed, double segment)
{
    if (elapsed < segment - UnitsToSeconds(1))
        return false;
    IMediaSeeking *seek = player.g_pSeek[last];
    LONGLONG p = 0, d = 0;
    return SUCCEEDED(seek->GetCurrentPosition(&p)) && SUCCEEDED(seek->GetDuration(&d)) && d > 0 && p >= d;
}

} // namespace

void TForm1::ConnectTableEvents()
{
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(ProgressBar1, &TProgressBar::mouseDown, this, &TForm1::ProgressBar1MouseDown);
    connect(ProgressBar1, &TProgressBar::mouseMove, this, &TForm1::ProgressBar1MouseMove);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::Play1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::Pause1Click);
    connect(Play1, &QAction::triggered, this, &TForm1::Play1Click);
    connect(Pause1, &QAction::triggered, this, &TForm1::Pause1Click);
    connect(Stop1, &QAction::triggered, this, &TForm1::Stop1Click);
    connect(Open2, &QAction::triggered, this, &TForm1::Open2Click);
    connect(Rewind1, &QAction::triggered, this, &TForm1::Rewind1Click);
    connect(Getcoords1, &QAction::triggered, this, &TForm1::Getcoords1Click);
    connect(Setcoords1, &QAction::triggered, this, &TForm1::Setcoords1Click);
    connect(N2x21, &QAction::triggered, this, &TForm1::N2x21Click);
    connect(N3x31, &QAction::triggered, this, &TForm1::N3x31Click);
    connect(N4x41, &QAction::triggered, this, &TForm1::N4x41Click);
    connect(N5x51, &QAction::triggered, this, &TForm1::N5x51Click);
    connect(N6x61, &QAction::triggered, this, &TForm1::N6x61Click);
    InstallMiddleButtonLatch();
}

void TForm1::Timer1Timer()
{
    PlayerState &s = player;

    // The middle button is read first: a loop made in the same tick would
    // move the clicked cell back to its offset before the jump reads where
    // it stands, and the single view would open a moment the user never
    // saw. The loop waits for the next tick after the jump.
    int clicked = -1;
    if (s.OPENED && PollMiddleButton() && PageControl1->activePageIndex() == TablePage) {
        const QPoint at = Panel1->mapFromGlobal(CursorScreenPos());
        clicked = HitTestCells(s._Left, s._Top, s._Width, s._Height, s.ITEMS, at.x(), at.y());
    }

    // 1. Table progress and loop.
    if (s.OPENED && !s.PAUSED) {
        const int L = s.ITEMS - 1;
        double elapsed = cellPosition(L) - s.POSITION[L];
        const double segment = s.DurationSec / s.ITEMS;
        if (elapsed > segment || lastCellAtFilmEnd(L, elapsed, segment)) {
            if (clicked < 0) {
                Rewind1Click();
                elapsed = 0;
            } else {
                elapsed = segment;
            }
        }
        const double v = TableProgressThousandths(s.ITEMS, elapsed, s.DurationSec);
        StatusBar1->setPanelText(1, QStringLiteral("Table playing: ") + FloatToStr(ProgressPercent(v)) +
                                        QStringLiteral("%"));
        ProgressBar1->setPosition(TruncToInt(v));
    }

    // 2. Middle-button jump from a cell into the single view.
    if (clicked >= 0)
        JumpToCell(clicked);

    // 3. The single view's position, progress and loop.
    if (s.OPENED1 && !s.PAUSED1)
        SingleViewTick();

    // 4. The volume follows the system's.
    VolumeFollowUp();
}

void TForm1::JumpToCell(int i)
{
    PlayerState &s = player;
    if (!s.OPENED || i < 0 || i >= s.ITEMS)
        return;
    Pause1Click();
    PageControl1->setActivePageIndex(VideoPage);
    s.CurrentSec = cellPosition(i);
    Openone1Click();
    FormResize();
}

namespace {

// Every cell to its start offset plus the same offset, so the cells keep
// their distances: a click on the bar and the keyboard seek alike.
void seekEveryCell(double offset)
{
    const PlayerState &s = player;
    for (int i = 0; i < s.ITEMS; ++i) {
        LONGLONG p = SecondsToUnits(s.POSITION[i] + offset);
        s.g_pSeek[i]->SetPositions(&p, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
}

} // namespace

void TForm1::ProgressBar1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int)
{
    PlayerState &s = player;
    if (!s.OPENED)
        return;
    const int W = ProgressBar1->width();
    const double offset = TableOffsetAt(X, W, s.DurationSec, s.ITEMS);
    ProgressBar1->setPosition(BarPositionForClick(ProgressBar1->maximum(), X, W));
    seekEveryCell(offset);
}

void TForm1::ProgressBar1MouseMove(int X)
{
    const PlayerState &s = player;
    ProgressBar1->showUnderPointer(
        s.OPENED ? TableTimeUnderPointer(TableOffsetAt(X, ProgressBar1->width(), s.DurationSec, s.ITEMS)) : QString());
}

void TForm1::SeekTableBy(double seconds)
{
    PlayerState &s = player;
    if (!s.OPENED || s.ITEMS <= 0)
        return;
    // The table stands where its last cell stands in its segment, as its
    // progress shows.
    const int L = s.ITEMS - 1;
    const double segment = s.DurationSec / s.ITEMS;
    const double offset = KeyboardSeekTarget(cellPosition(L) - s.POSITION[L], seconds, segment);
    ProgressBar1->setPosition(TruncToInt(TableProgressThousandths(s.ITEMS, offset, s.DurationSec)));
    seekEveryCell(offset);
}
