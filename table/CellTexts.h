// What the table and the single view say about their moments: the time under
// the pointer on the seek bars and each cell's accessible name.
#pragma once

#include <QString>

// "+0:00:04 in every cell": where a click on the table's bar would move every
// cell, counted from each cell's start.
QString TableTimeUnderPointer(double offsetSec);

// "0:01:35": the film's moment under the pointer on the single view's bar.
QString FilmTimeUnderPointer(double filmSec);

// "Cell 5 of 9, 0:00:40": cell index (from 0) of items, and the moment it
// starts at.
QString CellName(int index, int items, double startSec);
