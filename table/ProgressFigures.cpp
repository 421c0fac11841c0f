/*
 * Converts between seconds, bar pixels and thousandths without keeping any state; a divisor that
 * is zero or negative gives 0.
 */
#include "table/ProgressFigures.h"

#include <algorithm>
#include <cmath>

double TableProgressThousandths(int items, double elapsedSec, double durationSec)
{
    if (!(durationSec > 0.0))
        return 0.0;
    // With 9 cells, a film of 90 s and 5 s elapsed this is 9 x 5000 / 90 = 500, half a segment.
    return items * (elapsedSec * 1000) / durationSec;
}

double ProgressPercent(double thousandths)
{
    // 333.3 becomes 334 and shows as 33.4.
    return std::ceil(thousandths) / 10;
}

int BarPositionForClick(int max, int x, int width)
{
    if (width <= 0)
        return 0;
    // Multiplied first, in 64 bits: dividing first would give 0 all along the bar.
    return static_cast<int>(static_cast<long long>(max) * x / width);
}

double ClickedFraction(int x, int width)
{
    if (width <= 0)
        return 0.0;
    return static_cast<double>(x) / width;
}

double TableOffsetAt(int x, int width, double durationSec, int items)
{
    if (items <= 0)
        return 0.0;
    return ClickedFraction(x, width) * durationSec / items;
}

double FilmTimeAt(int x, int width, double durationSec)
{
    return ClickedFraction(x, width) * durationSec;
}

double KeyboardSeekTarget(double nowSec, double stepSec, double limitSec)
{
    if (!std::isfinite(limitSec) || !(limitSec > 0.0))
        return 0.0;
    const double target = nowSec + stepSec;
    // std::clamp would hand a NaN straight back.
    if (std::isnan(target))
        return 0.0;
    return std::clamp(target, 0.0, limitSec);
}

double FilmThousandths(double posSec, double durationSec)
{
    return durationSec > 0.0 ? posSec * 1000 / durationSec : 0.0;
}
