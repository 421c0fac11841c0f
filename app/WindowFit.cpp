#include "app/WindowFit.h"

#include <algorithm>

QRect FitWindowToScreen(QSize wanted, QRect available, QMargins frame)
{
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    const int width = std::max(1, std::min(wanted.width(), roomWidth));
    const int height = std::max(1, std::min(wanted.height(), roomHeight));
    const int frameWidth = width + frame.left() + frame.right();
    const int frameHeight = height + frame.top() + frame.bottom();
    // Halves of a negative spare would push the frame off the area's top
    // left, where the menu is: a frame larger than the area starts there.
    const int x = available.x() + std::max(0, (available.width() - frameWidth) / 2) + frame.left();
    const int y = available.y() + std::max(0, (available.height() - frameHeight) / 2) + frame.top();
    return {x, y, width, height};
}
