// Which cells of the table are heard: the "Sound from" choice of the Table
// menu, remembered between runs, and the cell that follows the pointer and
// the keyboard's focus frame. The other cells play on in step, silent: only
// their graphs' own levels change, never their run state or position.
#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "engine/VideoSlots.h"
#include "sound/CellSound.h"
#include "sound/CellUnderPointer.h"
#include "sound/SoundFromSetting.h"
#include "table/CellLayout.h"

#include <QAction>

namespace {

void setCellVolume(int cell)
{
    const PlayerState &s = player;
    SetGraphVolume(s.pGraph[cell], CellVolume(s.SoundSource, cell, s.SoundCell, s.ITEMS));
}

// Every open cell at its level of the current choice.
void setCellVolumes()
{
    const PlayerState &s = player;
    if (!s.OPENED)
        return;
    for (int i = 0; i < s.ITEMS; ++i)
        setCellVolume(i);
}

QAction *itemOf(const TForm1 &form, SoundFrom from)
{
    switch (from) {
    case SoundFrom::ChosenCell:
        return form.Chosencell1;
    case SoundFrom::NoCell:
        return form.Nocell1;
    case SoundFrom::EveryCell:
        break;
    }
    return form.Everycell1;
}

void chooseSoundFrom(const TForm1 &form, SoundFrom from)
{
    player.SoundSource = from;
    itemOf(form, from)->setChecked(true);
    RememberSoundFrom(from);
    setCellVolumes();
}

} // namespace

void TForm1::ConnectCellSoundEvents()
{
    player.SoundSource = RememberedSoundFrom();
    itemOf(*this, player.SoundSource)->setChecked(true);
    connect(Everycell1, &QAction::triggered, this, &TForm1::Everycell1Click);
    connect(Chosencell1, &QAction::triggered, this, &TForm1::Chosencell1Click);
    connect(Nocell1, &QAction::triggered, this, &TForm1::Nocell1Click);
    new CellUnderPointer(Panel1, [this](QPoint at) {
        const PlayerState &s = player;
        const int cell = HitTestCells(s._Left, s._Top, s._Width, s._Height, s.ITEMS, at.x(), at.y());
        // Between the cells and off the table, the sound stays where it was.
        if (cell >= 0)
            SoundFollowsCell(cell);
    });
}

void TForm1::Everycell1Click() { chooseSoundFrom(*this, SoundFrom::EveryCell); }
void TForm1::Chosencell1Click() { chooseSoundFrom(*this, SoundFrom::ChosenCell); }
void TForm1::Nocell1Click() { chooseSoundFrom(*this, SoundFrom::NoCell); }

void TForm1::SoundFollowsCell(int cell)
{
    PlayerState &s = player;
    if (cell < 0 || cell >= s.ITEMS || cell == s.SoundCell)
        return;
    const int before = HeardCell(s.SoundCell, s.ITEMS);
    s.SoundCell = cell;
    if (!s.OPENED || s.SoundSource != SoundFrom::ChosenCell || cell == before)
        return;
    // Only the two cells whose levels change: the pointer may cross cells
    // many times a second.
    setCellVolume(before);
    setCellVolume(cell);
}
