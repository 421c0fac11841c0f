// The one process-wide playback state. Every handler of the main window reads
// and writes this single instance, `player`; nothing else owns playback data.
#pragma once

#include "engine/media/com/MediaInterfaces.h"
#include "sound/CellSound.h"

#include <QString>

// Table cells that exist at most (a 6 x 6 grid).
constexpr int MAX_CELLS = 36;

struct PlayerState {
    // Table cells' slots: cell i is entry i of the five arrays.
    IGraphBuilder *pGraph[MAX_CELLS] = {};
    IMediaControl *pControl[MAX_CELLS] = {};
    IMediaEvent *pEvent[MAX_CELLS] = {};
    IMediaSeeking *g_pSeek[MAX_CELLS] = {};
    IVideoWindow *pVidWin[MAX_CELLS] = {};

    // The single view's slot.
    IGraphBuilder *pGraph1 = nullptr;
    IMediaControl *pControl1 = nullptr;
    IMediaEvent *pEvent1 = nullptr;
    IMediaSeeking *g_pSeek1 = nullptr;
    IVideoWindow *pVidWin1 = nullptr;

    // Cell 0's video format, held only while a table is being opened.
    IBasicVideo *bVideo = nullptr;

    HRESULT hr = 0;
    QString CurPath;
    QString PlayFile;

    // Cell rectangles in Panel1's client pixels.
    int _Left[MAX_CELLS] = {};
    int _Top[MAX_CELLS] = {};
    int _Width[MAX_CELLS] = {};
    int _Height[MAX_CELLS] = {};

    int COLS = 0;
    int ROWS = 0;
    int ITEMS = 0;

    double DurationSec = 0.0; // always whole seconds
    double CurrentSec = 0.0;  // where the single view starts
    double POSITION[MAX_CELLS] = {};

    bool OPENED = false;
    bool PAUSED = false;
    bool OPENED1 = false;
    bool PAUSED1 = false;

    int VIDEO_WIDTH = 640;
    int VIDEO_HEIGHT = 480;

    double Speed = 1.0;
    double Speed1 = 1.0;

    // Where the table's sound comes from, and the cell heard when it is one
    // cell: the last one under the pointer or with the keyboard focus.
    SoundFrom SoundSource = SoundFrom::EveryCell;
    int SoundCell = 0;
};

extern PlayerState player;
