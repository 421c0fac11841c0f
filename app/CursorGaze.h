// Which of the About box's nine pictures looks toward the cursor.
#pragma once

#include <QPoint>
#include <QRect>

// 3 x row + column + 1, where column is 0 left of the picture, 1 over it and
// 2 right of it, and row likewise from top to bottom. The picture's left
// and top edges belong to it, its right and bottom edges do not.
int PictureTowardCursor(QPoint cursor, QRect picture);
