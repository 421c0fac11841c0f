/*
 * Turns playing times and click positions into progress figures, giving 0 where the divisor is
 * zero or negative.
 */
#include "table/ProgressFigures.h"

#include <cmath>

double TableProgressThousandths(int items, double elapsedSec, double durationSec)
{
    if (!(durationSec > 0.0))
        return 0.0;
    return items * (elapsedSec * 1000) / durationSec;
}

double ProgressPercent(double thousandths)
{
    // 123.2 thousandths round up to 124 and show as 12.4.
    return std::ceil(thousandths) / 10;
}

int BarPositionForClick(int max, int x, int width)
{
    if (width <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(max) * x / width);
}

double ClickedFraction(int x, int width)
{
    if (width <= 0)
        return 0.0;
    return static_cast<double>(x) / width;
}
