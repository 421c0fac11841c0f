/*
 * Turns cell numbers into film moments and into pixel rectangles on a sheet. Durations are cut to
 * whole seconds before they are shared among the cells, and the sheet's moments go through
 * CellStartOffset. The rectangles depend only on grid, picture size and header height.
 */
#include "table/CellMoments.h"

#include "engine/Truncate.h"

#include <algorithm>

double CellStartOffset(int cell, double durationSec, int items)
{
    if (cell == 0 || items <= 0)
        return 0.0;
    return (static_cast<double>(cell) * durationSec) / static_cast<double>(items);
}

double WholeSecondsOfUnits(std::int64_t units)
{
    constexpr std::int64_t UnitsPerSecond = 10000000;
    return static_cast<double>(units > 0 ? units / UnitsPerSecond : 0);
}

std::vector<std::int64_t> SheetMomentsNs(std::int64_t durationNs, int grid)
{
    constexpr std::int64_t NsPerUnit = 100;
    std::vector<std::int64_t> moments;
    if (grid < 1)
        return moments;
    const int items = grid * grid;
    const double durationSec = WholeSecondsOfUnits(durationNs > 0 ? durationNs / NsPerUnit : 0);
    moments.reserve(static_cast<std::size_t>(items));
    // A 100 s film on a grid of 3 puts cell 1 at 11.11 s, which is 111111111 units or 11111111100
    // ns.
    for (int i = 0; i < items; ++i)
        moments.push_back(SecondsToUnits(CellStartOffset(i, durationSec, items)) * NsPerUnit);
    return moments;
}

QSize SheetPictureSize(long filmWidth, long filmHeight, int grid, int width)
{
    if (filmWidth <= 0 || filmHeight <= 0 || grid < 1)
        return {};
    const long chosen = width > 0 ? width : std::min<long>(filmWidth / grid, DefaultSheetPictureWidthLimit);
    const int w = static_cast<int>(std::clamp<long>(chosen, 1, LargestSheetPictureWidth));
    // Adding 0.5 makes the later truncation round: 1920 x 1080 on a grid of 3 gives 640 wide,
    // 360.5, so 360 high.
    const double h = static_cast<double>(w) * static_cast<double>(filmHeight) / static_cast<double>(filmWidth) + 0.5;
    return {w, std::max(1, TruncToInt(h))};
}

QSize SheetGeometry::size() const
{
    if (grid < 1 || picture.isEmpty())
        return {};
    // One more gap than pictures: three 640 wide ones need 4 + 3 x 644 = 1936 pixels.
    return {Gap + grid * (picture.width() + Gap), headerHeight + Gap + grid * (picture.height() + Gap)};
}

QRect SheetGeometry::pictureRect(int cell) const
{
    if (grid < 1 || cell < 0)
        return {};
    const int row = cell / grid;
    const int column = cell - row * grid;
    return {Gap + column * (picture.width() + Gap), headerHeight + Gap + row * (picture.height() + Gap), picture.width(),
            picture.height()};
}
