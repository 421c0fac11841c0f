/*
 * A frame number makes a round trip through the picture: the filter expression paints its bits as
 * bars while the clip is encoded, and the reader samples the middle of each bar and puts the bits
 * together again. Both ends must be given the same bar count, or the samples fall on the wrong
 * bars.
 */
#include "tests/support/TimeCodeFrames.h"

namespace TimeCode {

namespace {

QPoint barMiddle(const QRect &rect, int bar, int bits)
{
    // Of 10 bars across 640 pixels, bar 0 is sampled at 32 and bar 9 at 608, measured from the
    // rectangle's left edge.
    return QPoint(rect.left() + (2 * bar + 1) * rect.width() / (2 * bits), rect.top() + rect.height() / 2);
}

} // namespace

int BitsFor(int frames)
{
    int bits = 1;
    // The count itself must fit, not just the last number: 100 frames give 7 bits, and 64 frames
    // give 7 too, although 63 needs only 6.
    while ((1 << bits) <= frames)
        ++bits;
    return bits;
}

QString BarsFilter(int bits)
{
    return QStringLiteral("geq=lum='if(mod(floor(N/pow(2,floor(X*%1/W))),2),235,16)':cb=128:cr=128").arg(bits);
}

ClipRecipe WithBars(ClipRecipe recipe, int bits)
{
    recipe.videoFilters = {BarsFilter(bits)};
    return recipe;
}

ClipRecipe WithBarsFirst(ClipRecipe recipe, int bits)
{
    recipe.videoFilters.prepend(BarsFilter(bits));
    recipe.fileName.prepend(QStringLiteral("timecode_"));
    return recipe;
}

ClipRecipe Recipe(int fps, int seconds, int keyframeInterval)
{
    ClipRecipe r = H264AacMp4Recipe();
    r.fileName = QStringLiteral("timecode_%1fps_%2s_g%3.mp4").arg(fps).arg(seconds).arg(keyframeInterval);
    r.fps = fps;
    r.seconds = seconds;
    r.keyframeInterval = keyframeInterval;
    return WithBars(r, BitsFor(fps * seconds));
}

int ReadFrameNumber(const QImage &image, const QRect &rect, int bits)
{
    int n = 0;
    for (int b = 0; b < bits; ++b) {
        if (qGray(image.pixel(barMiddle(rect, b, bits))) > 128)
            n |= 1 << b;
    }
    return n;
}

bool BarsAreClean(const QImage &image, const QRect &rect, int bits)
{
    for (int b = 0; b < bits; ++b) {
        const int level = qGray(image.pixel(barMiddle(rect, b, bits)));
        // ReadFrameNumber would still turn such a grey into a bit, so its number alone does not
        // show that the picture was damaged.
        if (level > 60 && level < 190)
            return false;
    }
    return true;
}

} // namespace TimeCode
