#include "tests/support/TimeCodeFrames.h"

namespace TimeCode {

namespace {

QPoint barMiddle(const QRect &rect, int bar)
{
    return QPoint(rect.left() + (2 * bar + 1) * rect.width() / (2 * Bits), rect.top() + rect.height() / 2);
}

} // namespace

QString BarsFilter()
{
    return QStringLiteral("geq=lum='if(mod(floor(N/pow(2,floor(X*%1/W))),2),235,16)':cb=128:cr=128").arg(Bits);
}

ClipRecipe WithBars(ClipRecipe recipe)
{
    recipe.videoFilters = {BarsFilter()};
    return recipe;
}

int ReadFrameNumber(const QImage &image, const QRect &rect)
{
    int n = 0;
    for (int b = 0; b < Bits; ++b) {
        if (qGray(image.pixel(barMiddle(rect, b))) > 128)
            n |= 1 << b;
    }
    return n;
}

bool BarsAreClean(const QImage &image, const QRect &rect)
{
    for (int b = 0; b < Bits; ++b) {
        const int level = qGray(image.pixel(barMiddle(rect, b)));
        if (level > 60 && level < 190)
            return false;
    }
    return true;
}

} // namespace TimeCode
