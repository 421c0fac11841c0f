// Which cells of a table are heard, and how loud: the levels a cell's graph
// is given, in hundredths of a decibel as the graph's sound level takes them
// (0 full, -10000 silence).
#pragma once

#include <QString>

// Where the table's sound comes from.
enum class SoundFrom {
    EveryCell,  // all cells at once, each at its share of the level
    ChosenCell, // the cell under the pointer or with the keyboard focus
    NoCell,     // silence; the cells play on
};

constexpr long FullVolume = 0;
constexpr long SilentVolume = -10000;

// The level of each cell when all `items` cells sound together. The cells
// play different moments, so their sounds add up in power, not in
// amplitude: each gets 1 / items of the power, and the sum is as loud as one
// cell alone, less a headroom that keeps the sum's rare peaks from
// clipping. Full for one cell or none.
long EveryCellVolume(int items);

// The cell heard in ChosenCell mode: `chosen`, or the first cell when
// chosen lies outside a table of `items` cells (a smaller table now).
int HeardCell(int chosen, int items);

// The level of `cell` of a table of `items` cells, with `chosen` the cell
// picked for ChosenCell mode.
long CellVolume(SoundFrom from, int cell, int chosen, int items);

// A level in hundredths of a decibel as a factor on the samples: 0 at
// -10000 and below, 1 at 0 and above.
double VolumeGain(long volume);

// The choice as it is kept in the settings, and back; an unknown text is
// every cell, the first run's choice.
QString SoundFromText(SoundFrom from);
SoundFrom SoundFromOfText(const QString &text);
