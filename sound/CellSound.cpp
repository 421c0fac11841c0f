#include "sound/CellSound.h"

#include <cmath>

namespace {

// How far below one cell alone the sum of every cell stays, in hundredths
// of a decibel. The sum of many film sounds is close to a normal
// distribution: with each cell at -11 dBFS RMS, 1.5 dB below that sum a
// sample reaches full scale about once in forty thousand, and the sum is
// still as loud as one cell, near enough.
constexpr long EveryCellHeadroom = 150;

} // namespace

long EveryCellVolume(int items)
{
    if (items <= 1)
        return FullVolume;
    const double share = -1000.0 * std::log10(static_cast<double>(items)); // 10 log10(1 / items) dB
    return static_cast<long>(std::lround(share)) - EveryCellHeadroom;
}

int HeardCell(int chosen, int items)
{
    return chosen >= 0 && chosen < items ? chosen : 0;
}

long CellVolume(SoundFrom from, int cell, int chosen, int items)
{
    switch (from) {
    case SoundFrom::EveryCell:
        return EveryCellVolume(items);
    case SoundFrom::ChosenCell:
        return cell == HeardCell(chosen, items) ? FullVolume : SilentVolume;
    case SoundFrom::NoCell:
        break;
    }
    return SilentVolume;
}

double VolumeGain(long volume)
{
    if (volume <= SilentVolume)
        return 0.0;
    if (volume >= FullVolume)
        return 1.0;
    return std::pow(10.0, static_cast<double>(volume) / 2000.0);
}

QString SoundFromText(SoundFrom from)
{
    switch (from) {
    case SoundFrom::ChosenCell:
        return QStringLiteral("chosen-cell");
    case SoundFrom::NoCell:
        return QStringLiteral("no-cell");
    case SoundFrom::EveryCell:
        break;
    }
    return QStringLiteral("every-cell");
}

SoundFrom SoundFromOfText(const QString &text)
{
    for (const SoundFrom from : {SoundFrom::EveryCell, SoundFrom::ChosenCell, SoundFrom::NoCell})
        if (text == SoundFromText(from))
            return from;
    return SoundFrom::EveryCell;
}
