// The nine 16 x 16 pictures of the buttons and menu items, indexed from 0:
// 0 plus on a window, 1 page with minus, 2 manual, 3 page with link, 4 cross
// in a circle, 5 door with arrow, 6 "i" in a circle, 7 pause, 8 play.
#pragma once

#include <QPixmap>
#include <QVector>

// Takes the desktop theme's icon where it has one, else draws our own.
QVector<QPixmap> MakeImageList();
