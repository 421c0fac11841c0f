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

// The offset into every cell's segment that a point x of the table's bar
// stands for: x / width of one segment, duration / items long. 0 without
// cells.
double TableOffsetAt(int x, int width, double durationSec, int items);

// The moment of the film that a point x of the single view's bar stands for.
double FilmTimeAt(int x, int width, double durationSec);

// Where a keyboard seek of step seconds from now lands: never before 0 nor
// past limit, and 0 when now or the limit is no number.
double KeyboardSeekTarget(double nowSec, double stepSec, double limitSec);

// The single view's bar at film time pos: thousandths of the film, 0 for a
// film shorter than a second (nothing to divide by).
double FilmThousandths(double posSec, double durationSec);
