/*
 * Sorts each cursor coordinate into before, inside or after the picture and combines the two
 * results like base-3 digits.
 */
#include "app/CursorGaze.h"

namespace {

// 0 before [first, end), 1 inside, 2 after; end = first + length.
int band(int v, int first, int length)
{
    if (v < first)
        return 0;
    // Widened first, so that far-apart coordinates cannot overflow the subtraction.
    if (static_cast<long long>(v) - first < length)
        return 1;
    return 2;
}

} // namespace

int PictureTowardCursor(QPoint cursor, QRect picture)
{
    const int column = band(cursor.x(), picture.left(), picture.width());
    const int row = band(cursor.y(), picture.top(), picture.height());
    return 3 * row + column + 1;
}
