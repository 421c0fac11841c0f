/*
 * Describes a white square on black as an ffmpeg source, and measures that square in an image of
 * what was shown. The source sizes the square by the picture's shorter side, WhiteSquareIn returns
 * its bounding box, and IsUprightSquare judges the box's shape and place within the area.
 */
#include "tests/support/MarkedPicture.h"

#include <algorithm>
#include <cmath>

QString MarkedPictureSource(int shownWidth, int shownHeight, int fps, double seconds)
{
    const int shorter = std::min(shownWidth, shownHeight);
    // For 180 x 320 the shorter side is 180, so the square starts 180 / 8 = 22 pixels in and
    // measures 180 / 2 = 90. %5 and %6 each fill two places.
    return QStringLiteral("color=black:size=%1x%2:rate=%3:duration=%4,drawbox=x=%5:y=%5:w=%6:h=%6:color=white:t=fill")
        .arg(shownWidth)
        .arg(shownHeight)
        .arg(fps)
        .arg(seconds)
        .arg(shorter / 8)
        .arg(shorter / 2);
}

ClipRecipe PhoneRotatedMp4Recipe()
{
    ClipRecipe r{.fileName = QStringLiteral("phone_rotated.mp4"),
                 .videoCodec = QStringLiteral("libx264"),
                 .audioCodec = QStringLiteral("aac"),
                 .seconds = 2.0,
                 .keyframeInterval = 12,
                 .videoFilters = {QStringLiteral("transpose=cclock")},
                 .displayRotation = 270};
    r.videoSource = MarkedPictureSource(180, 320, r.fps, r.seconds);
    return r;
}

QRect WhiteSquareIn(const QImage &image, const QRect &area)
{
    const QRect inside = area.intersected(image.rect());
    // The edges start outside the area, so the first white pixel sets all four; right stays -1
    // when there is none.
    int left = inside.right() + 1, top = inside.bottom() + 1, right = -1, bottom = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool IsUprightSquare(const QRect &square, const QRect &area, double tolerance)
{
    if (square.isEmpty())
        return false;
    const double ratio = static_cast<double>(square.width()) / square.height();
    const QPoint middle = square.center() - area.topLeft();
    return std::abs(ratio - 1.0) <= tolerance && middle.x() < area.width() / 2 && middle.y() < area.height() / 2;
}
