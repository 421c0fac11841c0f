// A still picture that shows whether it is shown right: black, with a white
// square whose side is half the picture's shorter side, an eighth of that
// side in from the top left. Shown in its display aspect and upright, the
// square is square and lies in the top left quarter.
#pragma once

#include "tests/support/MediaClips.h"

#include <QImage>
#include <QRect>
#include <QString>

// A lavfi source of the picture at the size it is shown at, `seconds` long.
QString MarkedPictureSource(int shownWidth, int shownHeight, int fps, double seconds);

// A phone's clip of the picture, 180 x 320 upright: stored on its side
// (320 x 180) and marked with the display rotation that shows it upright,
// 270 degrees as phones held upright write it.
ClipRecipe PhoneRotatedMp4Recipe();

// The white square's bounding box inside `area` of the image; empty when
// there is none.
QRect WhiteSquareIn(const QImage &image, const QRect &area);

// Whether `square` is square within `tolerance` (width / height) and lies in
// the top left quarter of `area`.
bool IsUprightSquare(const QRect &square, const QRect &area, double tolerance);
