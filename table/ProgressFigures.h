// The arithmetic of the table's progress display and its seek bar.
#pragma once

#include <cstdint>

// Progress in thousandths of one segment: ITEMS x (elapsed x 1000) / duration.
// 0 when the duration is 0, where the formula would divide by zero.
double TableProgressThousandths(int items, double elapsedSec, double durationSec);

// The percent shown: the thousandths rounded up, as tenths of a percent.
double ProgressPercent(double thousandths);

// A click at x on a bar of width pixels, as a bar position of max: max x x / width
// in integer arithmetic; 0 for a bar without width.
int BarPositionForClick(int max, int x, int width);

// The clicked fraction x / width of a bar (double division); 0 for a bar
// without width.
double ClickedFraction(int x, int width);
