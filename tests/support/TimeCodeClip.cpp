/*
 * Builds a clip recipe that draws frame numbers as bars, and reads such a number back from a
 * picture. Both sides derive the bar count from fps and seconds, so the reader must be given the
 * recipe's values.
 */
#include "tests/support/TimeCodeClip.h"

namespace {

// Enough bars for every frame number of the clip.
int barsFor(int fps, int seconds)
{
    // 25 fps for 10 seconds is 250 frames: 128 is too few, 256 is enough, so 8 bars.
    int bars = 1;
    while ((1 << bars) <= fps * seconds)
        ++bars;
    return bars;
}

} // namespace

ClipRecipe TimeCodeRecipe(int fps, int seconds, int keyframeInterval)
{
    ClipRecipe r = H264AacMp4Recipe();
    r.fileName = QStringLiteral("timecode_%1fps_%2s_g%3.mp4").arg(fps).arg(seconds).arg(keyframeInterval);
    r.fps = fps;
    r.seconds = seconds;
    r.keyframeInterval = keyframeInterval;
    r.videoFilters = {QStringLiteral("geq=lum='if(mod(floor(N/pow(2,floor(X*%1/W))),2),235,16)':cb=128:cr=128")
                          .arg(barsFor(fps, seconds))};
    return r;
}

int ReadFrameNumber(const QImage &image, const QRect &rect, int fps, int seconds)
{
    const int bars = barsFor(fps, seconds);
    int n = 0;
    const int y = rect.top() + rect.height() / 2;
    for (int b = 0; b < bars; ++b) {
        const int x = rect.left() + (2 * b + 1) * rect.width() / (2 * bars);
        if (qGray(image.pixel(x, y)) > 128)
            n |= 1 << b;
    }
    return n;
}
