// The arithmetic of the table's cell rectangles, apart from any widget.
#pragma once

struct CellRect {
    int left, top, width, height;
};

struct GridLayoutInput {
    int panelWidth, panelHeight;
    int cols, rows;
    int videoWidth, videoHeight; // positive: the caller substitutes 640 x 480 for 0
};

// Rectangle of cell index: equal shares of the panel, the video fitted at its
// aspect into each share less 2 pixels, centred, then 2 pixels smaller again.
// Every double to int conversion truncates toward zero.
CellRect ComputeCellRect(const GridLayoutInput &in, int index);

// Index of the first cell whose rectangle holds (x, y); left and top edges
// inside, right and bottom outside. -1 when none does.
int HitTestCells(const int *left, const int *top, const int *width, const int *height, int count, int x, int y);
