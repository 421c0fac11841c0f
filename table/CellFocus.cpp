// The cells within reach of the keyboard and of assistive technology: Ctrl
// with the arrow keys moves a frame from cell to cell, Return on the framed
// cell makes the middle-click jump, and each cell's picture is named by its
// number and its moment.
#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "table/CellFocusFrame.h"
#include "table/CellTexts.h"

#include <algorithm>

void TForm1::NameCells()
{
    const PlayerState &s = player;
    if (!s.OPENED)
        return;
    for (int i = 0; i < s.ITEMS; ++i)
        s.pVidWin[i]->put_Caption(CellName(i, s.ITEMS, s.POSITION[i]).toStdU16String().c_str());
}

void TForm1::MoveCellFocus(int columns, int rows)
{
    const PlayerState &s = player;
    if (!s.OPENED || s.COLS <= 0 || s.ROWS <= 0)
        return;
    if (FramedCell < 0 || FramedCell >= s.ITEMS) {
        FramedCell = 0;
    } else {
        const int column = std::clamp(FramedCell % s.COLS + columns, 0, s.COLS - 1);
        const int row = std::clamp(FramedCell / s.COLS + rows, 0, s.ROWS - 1);
        FramedCell = row * s.COLS + column;
    }
    PlaceCellFocusFrame();
    // "The cell under the pointer or in focus" is heard from the framed one.
    SoundFollowsCell(FramedCell);
}

void TForm1::PlaceCellFocusFrame()
{
    const PlayerState &s = player;
    if (!s.OPENED || FramedCell < 0 || FramedCell >= s.ITEMS) {
        FramedCell = -1;
        CellFrame->surround({});
        Panel1->setAccessibleDescription(QString());
        return;
    }
    const int i = FramedCell;
    CellFrame->surround(QRect(s._Left[i], s._Top[i], s._Width[i], s._Height[i]));
    Panel1->setAccessibleDescription(CellName(i, s.ITEMS, s.POSITION[i]));
}

void TForm1::JumpToFramedCell()
{
    if (FramedCell >= 0)
        JumpToCell(FramedCell);
}
