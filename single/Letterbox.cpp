/*
 * Compares the aspect ratios of video and page to decide which page side the picture fills, then
 * splits the space left over.
 */
#include "single/Letterbox.h"

#include "engine/Truncate.h"

LetterboxMargins ComputeLetterbox(int W, int H, int videoWidth, int videoHeight)
{
    int fw = 0, fh = 0;
    if (videoWidth != 0 && videoHeight != 0 && H != 0) {
        const double a = static_cast<double>(videoWidth) / static_cast<double>(videoHeight);
        // A 2000 x 1000 video in an 800 x 600 page has a = 2 > 1.33, so fw = 800, fh = 400 and the
        // margins are 100 and 0.
        if (a > static_cast<double>(W) / static_cast<double>(H)) {
            fw = W;
            fh = TruncToInt(W / a);
        } else {
            fh = H;
            fw = TruncToInt(H * a);
        }
    }
    return {(H - fh) / 2, (W - fw) / 2};
}
