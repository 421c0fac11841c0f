// The size a video picture is shown at, from the size it is stored at: its
// pixel aspect applied, then turned upright. Layout and letterboxing take
// their aspect from it, and every frame is scaled to a window of that shape.
#pragma once

struct DisplaySize {
    long width = 0;
    long height = 0;
};

// Pixels wider than high (pixelAspectNum / pixelAspectDen above 1) widen
// the picture, narrower ones make it higher, so no stored column or line is
// lost; the stretched side is rounded to the nearest pixel (halves up). A
// missing or senseless pixel aspect counts as square. A picture stored a
// quarter turn off upright swaps its sides. Sides saturate at the range of
// a 32-bit int; a stored side of 0 or less gives an empty size.
DisplaySize ComputeDisplaySize(long storedWidth, long storedHeight, int pixelAspectNum, int pixelAspectDen,
                               bool quarterTurned);
