// Where in the film each cell of a table, or of a contact sheet made like
// one, stands: cell i of `items` at i x D / items seconds, D the film's
// duration in whole seconds. The table seeks its cells there; the contact
// sheet shows the frames found there, so a sheet matches a table's offsets.
#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

// The start offset of cell `cell` in seconds: (cell x durationSec) / items,
// the product first; 0 for cell 0 and for a table without cells.
double CellStartOffset(int cell, double durationSec, int items);

// The duration as the table counts it: whole seconds of the media
// interfaces' 100 ns units, truncated; 0 for none.
double WholeSecondsOfUnits(std::int64_t units);

// Each of grid x grid cells' moment in nanoseconds into the film of that
// duration (nanoseconds), as exactly as a cell's seek gets there: its
// offset in 100 ns units, truncated, as the table seeks it.
std::vector<std::int64_t> SheetMomentsNs(std::int64_t durationNs, int grid);

// The size of one picture of a sheet of `grid` columns of a film shown at
// filmWidth x filmHeight: `width` wide when given (above 0), else the
// film's width / grid, at most 640; as high as the film's aspect makes it
// (rounded to the nearest pixel); never below 1 x 1. Empty for a film
// without a size or a grid below 1.
QSize SheetPictureSize(long filmWidth, long filmHeight, int grid, int width);

// The contact sheet's grid sizes.
inline constexpr int SmallestSheetGrid = 1;
inline constexpr int LargestSheetGrid = 12;
inline constexpr int DefaultSheetGrid = 3;
// A picture of the sheet is at most this wide by default.
inline constexpr int DefaultSheetPictureWidthLimit = 640;
// Widths one may ask for.
inline constexpr int LargestSheetPictureWidth = 4096;

// Where the pictures of a sheet lie: grid x grid pictures of one size, row
// by row as the table's cells, `Gap` pixels around and between them, below
// a header line `headerHeight` high (0: none).
struct SheetGeometry {
    static constexpr int Gap = 4;
    int grid = 0;
    QSize picture;
    int headerHeight = 0;

    QSize size() const;
    QRect pictureRect(int cell) const;
};
