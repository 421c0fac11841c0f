// Table playback: opening a file as an N x N table of cells, and its
// transport (play, pause, stop, rewind to the start offsets).
#include "app/MessageBox.h"
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "engine/TimeText.h"
#include "engine/Truncate.h"
#include "engine/VideoSlots.h"
#include "engine/media/com/Com.h"
#include "table/CellMoments.h"

#include <QListWidget>

namespace {

constexpr int TablePage = 1;

// "Video: 640x480@25.000". A frame time of 0 (variable or unknown rate)
// shows a rate of 0.000 rather than an infinite one.
QString videoFormatText(long width, long height, REFTIME timePerFrame)
{
    // A frame time of 0.04 s gives 25.000.
    const double fps = timePerFrame > 0.0 ? 1.0 / timePerFrame : 0.0;
    return QString::asprintf("Video: %ldx%ld@%.3f", width, height, fps);
}

} // namespace

void TForm1::ListBox1DblClick()
{
    const int current = ListBox1->currentRow();
    // The current row is -1 when nothing is selected.
    if (current < 0 || current >= ListBox1->count())
        return;
    player.PlayFile = ListBox1->item(current)->text();
    PageControl1->setActivePageIndex(TablePage);
    Open2Click();
    // OPENED is set only when every cell opened, so a file that failed is not remembered.
    if (player.OPENED)
        RememberRecentFile(player.PlayFile);
}

void TForm1::Open2Click()
{
    PlayerState &s = player;
    // Closes the old cells and balances their CoInitialize before a new one is made.
    if (s.OPENED)
        Stop1Click();

    if (FAILED(CoInitialize(nullptr))) {
        ShowMessage(QStringLiteral("zideza: CoInitialize() failure\n"));
        return;
    }

    // A provisional layout from the size known so far; it is computed again below once cell 0 has
    // given the real one.
    Getcoords1Click();
    s.POSITION[0] = 0.0;

    for (int i = 0; i < s.ITEMS; ++i) {
        if (PlayVideo(i) != 0) {
            // OPENED is still false here, so Stop1Click would skip these cells and the
            // CoUninitialize; both are done on the spot.
            for (int j = 0; j < i; ++j)
                CloseVideo(j);
            CoUninitialize();
            return;
        }
        if (i != 0)
            continue;

        // Cell 0 runs: now the offsets and the real video size are known,
        // so every later cell is built at its final place and offset.
        const int n = s.ITEMS;
        for (int j = 1; j < n; ++j)
            s.POSITION[j] = CellStartOffset(j, s.DurationSec, n);

        StatusBar1->setPanelText(2, QString());
        StatusBar1->setPanelText(3, QStringLiteral("Duration: ") + GetTimeForMovie(TruncToInt(s.DurationSec)));

        long width = 0, height = 0;
        REFTIME timePerFrame = 0.0;
        s.bVideo = nullptr;
        s.pGraph[0]->QueryInterface(IID_IBasicVideo, reinterpret_cast<void **>(&s.bVideo));
        if (s.bVideo) {
            s.bVideo->get_VideoWidth(&width);
            s.bVideo->get_VideoHeight(&height);
            s.bVideo->get_AvgTimePerFrame(&timePerFrame);
            s.bVideo->Release();
        }
        StatusBar1->setPanelText(4, videoFormatText(width, height, timePerFrame));

        // If the size is still 0, Getcoords1Click falls back to 640 x 480.
        s.VIDEO_WIDTH = static_cast<int>(width);
        s.VIDEO_HEIGHT = static_cast<int>(height);
        Getcoords1Click();
        // Cell 0 was started with the provisional rectangle and has to be moved; the later cells
        // start after the new layout.
        if (s.pVidWin[0])
            s.pVidWin[0]->SetWindowPosition(s._Left[0], s._Top[0], s._Width[0], s._Height[0]);
    }

    // Set last, because the timer, resize and transport handlers use every cell's interfaces on
    // the strength of this flag.
    s.OPENED = true;
    s.PAUSED = false;
    NameCells();
    PlaceCellFocusFrame();
}

void TForm1::Play1Click()
{
    PlayerState &s = player;
    if (!s.OPENED || !s.PAUSED)
        return;
    for (int i = 0; i < s.ITEMS; ++i)
        s.pControl[i]->Run();
    s.PAUSED = false;
}

void TForm1::Pause1Click()
{
    PlayerState &s = player;
    if (!s.OPENED || s.PAUSED)
        return;
    for (int i = 0; i < s.ITEMS; ++i)
        s.pControl[i]->Pause();
    s.PAUSED = true;
}

void TForm1::Stop1Click()
{
    PlayerState &s = player;
    if (s.OPENED) {
        // The cells are closed in the reverse of their opening order, and all of them before
        // CoUninitialize, since COM interfaces must be released while COM is still up.
        for (int k = s.ITEMS - 1; k >= 0; --k)
            CloseVideo(k);
        CoUninitialize();
        s.OPENED = false;
        PlaceCellFocusFrame();
    }
    StatusBar1->setPanelText(1, QString());
    StatusBar1->setPanelText(3, QString());
    // Outside the test for an open table, so Stop also closes a single view that is open on its
    // own.
    if (s.OPENED1)
        Closeone1Click();
}

void TForm1::Rewind1Click()
{
    PlayerState &s = player;
    if (!s.OPENED)
        return;
    for (int i = 0; i < s.ITEMS; ++i) {
        // The offset is in seconds and SetPositions takes units of 100 ns: 2.5 s goes in as
        // 25000000. Only the current position is set; the stop position stays as it is.
        LONGLONG p = SecondsToUnits(s.POSITION[i]);
        s.g_pSeek[i]->SetPositions(&p, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
}
