#include "table/CellLayout.h"

#include "engine/Truncate.h"

CellRect ComputeCellRect(const GridLayoutInput &in, int index)
{
    const double colW = static_cast<double>(in.panelWidth) / static_cast<double>(in.cols);
    const double rowH = static_cast<double>(in.panelHeight) / static_cast<double>(in.rows);
    const double innerW = colW - 2.0;
    const double innerH = rowH - 2.0;
    const double aspect = static_cast<double>(in.videoWidth) / static_cast<double>(in.videoHeight);
    // Is the video wider than the inner cell? A cell with no inner height
    // has no ratio (0 / 0, or an infinite one): only a negative width, whose
    // ratio would be minus infinity, counts as narrower than every video.
    const bool videoIsWider = innerH != 0.0 ? aspect > innerW / innerH : innerW < 0.0;

    double fitW, fitH;
    if (videoIsWider) {
        fitW = innerW;
        fitH = innerW / aspect;
    } else {
        fitH = innerH;
        fitW = aspect * innerH;
    }
    const double offX = (innerW - fitW) * 0.5 + 2.0;
    const double offY = (innerH - fitH) * 0.5 + 2.0;

    const int row = index / in.cols;
    const int col = index - row * in.cols;
    CellRect r;
    r.left = TruncToInt(col * colW + offX);
    r.top = TruncToInt(row * rowH + offY);
    r.width = TruncToInt((col + 1) * colW - offX - r.left);
    r.height = TruncToInt((row + 1) * rowH - offY - r.top);
    return r;
}

int HitTestCells(const int *left, const int *top, const int *width, const int *height, int count, int x, int y)
{
    for (int i = 0; i < count; ++i) {
        // 64-bit sums: a rectangle near the int limits must not overflow.
        const long long right = static_cast<long long>(left[i]) + width[i];
        const long long bottom = static_cast<long long>(top[i]) + height[i];
        if (left[i] <= x && x < right && top[i] <= y && y < bottom)
            return i;
    }
    return -1;
}
