// The About box's figure: a friendly head with headphones that turns its head
// and gaze toward one of nine directions. Drawn at start-up, no image files.
#pragma once

#include <QImage>

// Picture 1..9 of the 3 x 3 arrangement read row by row: 1 up-left, 2 up,
// 3 up-right, 4 left, 5 straight at the viewer, 6 right, 7 down-left,
// 8 down, 9 down-right. 100 x 100 pixels with an alpha channel; numbers
// outside 1..9 give picture 5.
QImage DrawAboutFigure(int picture);
