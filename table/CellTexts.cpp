/*
 * Words moments for display, cutting seconds toward zero before ClockText formats them, so 4.9 s
 * shows as 4; CellName counts cells from 1.
 */
#include "table/CellTexts.h"

#include "engine/TimeText.h"
#include "engine/Truncate.h"

QString TableTimeUnderPointer(double offsetSec)
{
    return QLatin1Char('+') + ClockText(TruncToInt(offsetSec)) + QLatin1String(" in every cell");
}

QString FilmTimeUnderPointer(double filmSec)
{
    return ClockText(TruncToInt(filmSec));
}

QString CellName(int index, int items, double startSec)
{
    return QStringLiteral("Cell %1 of %2, %3").arg(index + 1).arg(items).arg(ClockText(TruncToInt(startSec)));
}
